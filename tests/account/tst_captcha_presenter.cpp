// A login's code wait goes through the registered CaptchaPresenter: the panel it presents is
// started, polled, given up on and taken away in that order; with no presenter the wait ends as
// cancelled; the screens' presenter puts the real panel over the window and passes its questions
// back to the login.
#include "MolanTest.h"

#include "services/BBSUser.h"
#include "services/CaptchaPanelDelegate.h"
#include "services/CaptchaPresenter.h"
#include "screens/account/VLAscCaptchaPanel.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "screens/account/VLAscView.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString kReferer = QStringLiteral("http://passport.molan.test/login.jsp");

enum class Outcome { Typed, Cancelled, Gone };

// A panel that ends the wait the moment it is started, and writes down what it is asked to do.
class ScriptedPanel : public CaptchaPanel {
public:
    ScriptedPanel(QStringList &log, Outcome outcome) : m_log(log), m_outcome(outcome) {}

    bool exists() const override { return !m_gone; }
    bool isShowing() const override { return !m_gone; }
    void start(const QString &referer, CaptchaPanelDelegate *delegate) override
    {
        m_log << QStringLiteral("start ") + referer;
        // The login answers the panel's two questions itself.
        m_log << QStringLiteral("new picture after a rejected code: %1, check by request: %2")
                     .arg(delegate->VLAscViewAutoGetCode(this))
                     .arg(delegate->VLAscViewNeedSubmit(this));
        m_succeeded = m_outcome == Outcome::Typed;
        m_cancelled = m_outcome == Outcome::Cancelled;
        m_gone = m_outcome == Outcome::Gone;
    }
    bool isVeritySuccess() const override { return m_succeeded; }
    bool isCancel() const override { return m_cancelled; }
    QString userInputMessage() const override { return m_succeeded ? QStringLiteral("8042") : QString(); }
    void cancel() override { m_log << QStringLiteral("cancel"); }
    bool loadVerityImageData(const QByteArray &) override { return false; }
    void remove() override { m_log << QStringLiteral("remove"); }

private:
    QStringList &m_log;
    Outcome m_outcome;
    bool m_succeeded = false;
    bool m_cancelled = false;
    bool m_gone = false;
};

class ScriptedPresenter : public CaptchaPresenter {
public:
    QStringList log;
    Outcome outcome = Outcome::Typed;

    std::unique_ptr<CaptchaPanel> present(const QString &initCode) override
    {
        log << QStringLiteral("present ") + initCode;
        return std::make_unique<ScriptedPanel>(log, outcome);
    }
};

// Answers the real panel's questions with nothing, and notes which panel asked.
class Asked : public CaptchaPanelDelegate {
public:
    QList<CaptchaPanel *> askers;

    HttpRequest *VLAscViewStartHttpRequestEvent(CaptchaPanel *panel, int event) override
    {
        if (event == CaptchaPanel::GetCodeEvent)
            askers << panel;
        return nullptr;
    }
    bool VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *, HttpRequest *) override { return false; }
    bool VLAscViewHandleSubmitVerityCodeRequest(CaptchaPanel *, HttpRequest *) override { return false; }
    bool VLAscViewAutoGetCode(CaptchaPanel *) override { return false; }
    bool VLAscViewNeedSubmit(CaptchaPanel *) override { return true; }
};

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestCaptchaPresenter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { CaptchaPresenter::setShared(nullptr); }

    void aCodeWaitRunsOnThePresentedPanel_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("afterStart");
        const QStringList givenUp{QStringLiteral("cancel"), QStringLiteral("remove")};
        QTest::newRow("a code is typed") << Outcome::Typed << QStringLiteral("8042") << givenUp;
        QTest::newRow("the panel is cancelled") << Outcome::Cancelled << QString() << givenUp;
        // Nothing is left to cancel; the holder is still let go.
        QTest::newRow("the panel goes with its window") << Outcome::Gone << QString() << QStringList{QStringLiteral("remove")};
    }
    void aCodeWaitRunsOnThePresentedPanel()
    {
        QFETCH(Outcome, outcome);
        QFETCH(QString, code);
        QFETCH(QStringList, afterStart);
        ScriptedPresenter presenter;
        presenter.outcome = outcome;
        CaptchaPresenter::setShared(&presenter);
        auto user = std::make_shared<BBSUser>();

        bool cancelled = false;
        const QString answer = user->CheckValideCode(&cancelled, kReferer, QStringLiteral("4321"));

        QCOMPARE(answer, code);
        QCOMPARE(cancelled, code.isNull());
        QCOMPARE(user->checkVCString(), code);
        const QStringList expected = QStringList{QStringLiteral("present 4321"), QStringLiteral("start ") + kReferer,
                                                 QStringLiteral("new picture after a rejected code: 1, check by request: 0")}
            + afterStart;
        QCOMPARE(presenter.log, expected);
        QVERIFY(!user->valideCodeShow());
        QVERIFY(!user->topView());
    }

    void withoutAPresenterTheWaitEndsCancelled()
    {
        auto user = std::make_shared<BBSUser>();
        bool cancelled = false;
        QVERIFY(user->CheckValideCode(&cancelled, kReferer, QString()).isNull());
        QVERIFY(cancelled);
        QVERIFY(!user->valideCodeShow());
    }

    void theScreensPanelStandsOverTheWindowAndAsksTheLogin()
    {
        QWidget window;
        window.resize(800, 600);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        std::unique_ptr<CaptchaPanel> panel = VLAscCaptchaPresenter::shared().present(QStringLiteral("12ab"));
        QVERIFY(panel);
        QPointer<VLAscView> view = VLAscCaptchaPanel::viewOf(panel.get());
        QVERIFY(view);
        QCOMPARE(view->window(), &window);
        QVERIFY(view->isVisible());
        QVERIFY(panel->isShowing());
        QCOMPARE(view->mInitCode(), QStringLiteral("12ab"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(view->mTextField()));

        Asked login;
        panel->start(kReferer, &login);
        QCOMPARE(view->requestReferer(), kReferer);
        // The login hears the panel's question from the panel it holds, not from the widget.
        QCOMPARE(login.askers, QList<CaptchaPanel *>{panel.get()});
        view->mTextField()->setText(QStringLiteral(" 8042\n"));
        QCOMPARE(panel->userInputMessage(), QStringLiteral("8042"));

        panel->remove();
        QVERIFY(!panel->exists());
        QVERIFY(!panel->isShowing());
        QVERIFY(!view || !view->isVisible());
        QTRY_VERIFY(!view);
    }

    // A user dropped while its panel stands takes the panel with it.
    void aPanelLetGoWhileStandingGoesToo()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        std::unique_ptr<CaptchaPanel> panel = VLAscCaptchaPresenter::shared().present(QString());
        QPointer<VLAscView> view = VLAscCaptchaPanel::viewOf(panel.get());
        QVERIFY(view);
        panel.reset();
        QVERIFY(!view || !view->delegate());
        QTRY_VERIFY(!view);
    }
};

MOLAN_TEST_MAIN(TestCaptchaPresenter)
#include "tst_captcha_presenter.moc"
