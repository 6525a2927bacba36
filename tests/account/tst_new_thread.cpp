// The native new-thread composers against the sample forum, with the application delegate as
// both of their delegates: the poster row with its board buttons, the board group and board
// choice, the forum's board, the checks before a send, the send and its answers (server log,
// alerts, pasteboard, draft), pictures, leaving and closing.
#include "AppDelegate.h"
#include "BBSLoginCenter.h"
#include "BBSUser.h"
#include "BBSUserRunThreads.h"
#include "CookieStore.h"
#include "DialogTestHook.h"
#include "HttpRequest.h"
#include "MolanTest.h"
#include "NewThreadComposerScreen.h"
#include "OwnerAndTopicCell.h"
#include "SampleForum.h"
#include "Settings.h"
#include "bbsOwnerAndTopicCell.h"
#include "morlanBBSUser.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }
std::shared_ptr<BBSUser> currentUser() { return BBSLoginCenter::loginCenter()->currentUser(); }

bool logIn()
{
    Error error;
    if (!currentUser()->startLoginUser(QStringLiteral("plain"), QStringLiteral("pass1234"), &error, nullptr))
        return false;
    return QTest::qWaitFor([] { return currentUser()->logined() && !currentUser()->isLogining(); }, 30000);
}

QColor textColor(QLabel *label) { return label->palette().color(QPalette::WindowText); }
QColor textColor(QAbstractButton *button) { return button->palette().color(QPalette::ButtonText); }

class TitleOnly : public NewThreadComposerScreen {
public:
    QString title;
    QString selectAreaStr() const override { return QStringLiteral("free"); }
    QString postTitle() const override { return title; }
};

} // namespace

class TestNewThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { forum(); }
    void init()
    {
        forum().clearLog();
        forum().clearFaults();
        CookieStore::shared().clear();
        BBSLoginCenter::loginCenter()->logOut();
        DialogTestHook::clearShownDialogs();
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        Settings::defaultSetting()->setNight(false);
    }
    void cleanup()
    {
        QVERIFY(BBSUserRunThreads::shared().stopAll(15000));
        DialogTestHook::setAnswerer(nullptr);
        Settings::defaultSetting()->setNight(false);
    }

    void posterRowCells_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("areaArrow");
        QTest::addColumn<bool>("hasTopicButton");
        QTest::newRow("group and board") << QStringLiteral("OwnerAndTopicCell") << true << true;
        QTest::newRow("the forum's board") << QStringLiteral("bbsOwnerAndTopicCell") << false << false;
    }
    void posterRowCells()
    {
        QFETCH(QString, className);
        QFETCH(bool, areaArrow);
        QFETCH(bool, hasTopicButton);
        std::unique_ptr<OwnerAndTopicCell> cell(OwnerAndTopicCell::cellFromNib(className));
        QVERIFY(cell);
        QCOMPARE(QString::fromLatin1(cell->metaObject()->className()), className);
        QCOMPARE(cell->reuseIdentifier(), className);
        QVERIFY(cell->ownerLabel() && cell->ownerHeaderLabel() && cell->rightNameLabel() && cell->areaBtn()
                && cell->rightImageView());
        QCOMPARE(cell->topicBtn() != nullptr, hasTopicButton);
        QCOMPARE(!cell->areaBtn()->icon().isNull(), areaArrow);
        if (hasTopicButton)
            QVERIFY(!cell->topicBtn()->icon().isNull());

        // Grey texts by day, and again after the theme changed.
        for (bool night : {false, true}) {
            Settings::defaultSetting()->setNight(night);
            cell->updateBackground();
            const QColor gray = Settings::defaultSetting()->frontGrayColor();
            QCOMPARE(textColor(cell->ownerLabel()), gray);
            QCOMPARE(textColor(cell->ownerHeaderLabel()), gray);
            QCOMPARE(textColor(cell->rightNameLabel()), gray);
            QCOMPARE(textColor(cell->areaBtn()), gray);
            if (hasTopicButton)
                QCOMPARE(textColor(cell->topicBtn()), gray);
        }
        QVERIFY(Settings::defaultSetting()->frontGrayColor() != QColor());
    }

    // A failure the forum gives without a message leaves the message to the composer.
    void refusalWithoutMessage()
    {
        QVERIFY(logIn());
        AppDelegate app;
        TitleOnly composer;
        composer.title = QStringLiteral("refused 标题");
        int result = 1;
        QString description;
        std::unique_ptr<HttpRequest> request(app.PostNewThreadRequestMessageWithDescriptionAndError(&composer, QStringLiteral("正文"), description, result));
        QVERIFY(request);
        morlanBBSUser::runExchange(*request);
        QVERIFY(app.PostNewThreadHandleResultResult(&composer, request.get(), result).isNull());
        QCOMPARE(result, -1);
        QCOMPARE(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).size(), 1);
    }
};

MOLAN_TEST_MAIN(TestNewThread)
#include "tst_new_thread.moc"
