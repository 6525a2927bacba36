// Chinese typed as a form opens, on a real display with a real input method: ibus and its pinyin
// engine on the test's own session bus, the app's keys going to it first as a person's do. The
// pinyin of 你好中文 is typed with the click that opens a form, in the same go or a moment after
// it, while the form is on its way or its page still loads; the form is then sent. The verdict is
// what the forum receives: the Chinese the engine composes, whole, with no Latin letter left over.
// Each case launches the app, sees the engine compose in a settled field first, and logs in with
// the input method switched to Latin letters, as a person types a user name.
#include "AppSteps.h"

using namespace DesktopTyping;
using AccessibleTree::Element;

namespace {

const QString Pinyin = QStringLiteral("nihao zhongwen ");
const QString Chinese = QStringLiteral("你好中文");

} // namespace

class TestAppDesktopPinyin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_desktop.start();
        if (!QTest::currentTestFailed())
            m_desktop.startInputMethod();
    }
    void init() { m_steps.beginCase(); }
    void cleanup() { m_steps.endCase(); }

    void typedWithTheClick_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("afterMs");
        const std::pair<const char *, Form> forms[] = {{"web_reply", Form::WebReply},
                                                       {"reply_composer", Form::ReplyComposer},
                                                       {"new_thread", Form::NewThread},
                                                       {"report", Form::Report}};
        // At once, and at moments when the form is still on its way or its page still loads.
        const std::pair<const char *, int> delays[] = {{"at_once", 0}, {"0.3s", 300}, {"1.2s", 1200}, {"1.5s", 1500}};
        for (const auto &[formName, form] : forms) {
            for (const auto &[delayName, ms] : delays)
                QTest::addRow("%s_%s", formName, delayName) << form << ms;
        }
    }
    // The pinyin typed with the click that opens the form, or `afterMs` after it, in one go.
    void typedWithTheClick()
    {
        QFETCH(Form, form);
        QFETCH(int, afterMs);
        QVERIFY(m_steps.startAfresh());
        QVERIFY(composesInASettledField());
        QVERIFY(loggedInTypingLatin());

        const Element opener = m_steps.openerOf(form);
        QVERIFY2(!opener.node.isNull(), qPrintable(m_desktop.describeWindow()));
        QVERIFY(m_desktop.perform(Desktop::clicking(m_desktop.centreOf(opener)) + Desktop::pausing(afterMs)
                                  + Desktop::pressing(Desktop::keysOf(Pinyin))));
        const Element field = m_steps.fieldOf(form);
        QVERIFY2(!field.node.isNull(), qPrintable(m_desktop.describeWindow()));
        const QString expected = AppSteps::startOf(form) + Chinese;
        // Sent whatever it holds: the forum's copy is the verdict.
        if (m_desktop.waitText(field, expected, 30000))
            m_desktop.shot(QStringLiteral("pinyin-%1").arg(QLatin1String(QTest::currentDataTag())));
        else
            qWarning().noquote() << "the field holds" << m_desktop.textOf(field);
        if (form == Form::NewThread) {
            // Its text too, in its second field.
            const QList<Element> fields = m_desktop.textFields();
            QCOMPARE(fields.size(), 2);
            QVERIFY(m_desktop.click(fields.last()) && m_desktop.waitFocused(fields.last()) && m_desktop.type(Pinyin));
            QVERIFY2(m_desktop.waitText(fields.last(), Chinese), qPrintable(m_desktop.textOf(fields.last())));
        }
        const QString received = m_steps.sent(form);
        QVERIFY2(received == expected, qPrintable(describedReceived(received)));
        QVERIFY(m_steps.formClosed());
        QVERIFY(m_steps.endApp());
    }

private:
    // The lists' search field, settled, composes "nihao zhongwen " into 你好中文 (and shows the
    // engine's candidates meanwhile); the field is emptied again and the lists left on 热帖.
    bool composesInASettledField()
    {
        if (!m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("搜索"), 120000)))
            return false;
        const QList<Element> fields = m_desktop.waitTextFields(1);
        if (fields.isEmpty() || !m_desktop.click(fields.first()) || !m_desktop.waitFocused(fields.first())
            || !m_desktop.type(Pinyin.trimmed()))
            return false;
        if (!m_desktop.waitCandidates()) {
            qWarning("the input method shows no candidates (its panel %s)",
                     m_desktop.inputMethod()->panelUp() ? "is up" : "has gone");
            return false;
        }
        m_desktop.shot(QStringLiteral("pinyin-settled-composing"));
        if (!m_desktop.type(QStringLiteral(" ")))
            return false;
        if (!m_desktop.waitText(fields.first(), Chinese)) {
            qWarning().noquote() << "the input method composed" << m_desktop.textOf(fields.first()) << "in a settled field";
            return false;
        }
        return m_desktop.type(QString(), {QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")})
               && m_desktop.waitText(fields.first(), QString())
               && m_desktop.click(m_desktop.waitForNamed(QStringLiteral("push button"), QStringLiteral("热帖")));
    }
    // The hot thread read and the user logged in from its reply (whose form is left), typed with
    // the input method switched to Latin letters and back to pinyin after. The login is typed a
    // field at a time: its keys typed at once are the plain typing tests' matter.
    bool loggedInTypingLatin()
    {
        PinyinInputMethod *inputMethod = m_desktop.inputMethod();
        return inputMethod->use(PinyinInputMethod::Latin, m_desktop.within(60000)) && m_steps.openThread(HotThread)
               && m_steps.loggedInWithItsReplyForm(false) && inputMethod->use(PinyinInputMethod::Pinyin, m_desktop.within(60000));
    }
    Desktop m_desktop;
    AppSteps m_steps{m_desktop};
};

int main(int argc, char **argv)
{
    return DesktopTyping::runOnPrivateBus<TestAppDesktopPinyin>(argc, argv);
}
#include "DesktopPinyinTest.moc"
