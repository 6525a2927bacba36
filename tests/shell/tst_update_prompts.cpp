// The update prompts against the sample maker's server and store: the promoted-apps list, its
// five-day refresh, the store lookups, the prompt for a newer version of this app and what ends
// it, and the "PH" file.
#include "screens/shell/AppPrompt.h"
#include "screens/shell/AppPromptCenter.h"
#include "DesktopFakes.h"
#include "platform/DialogTestHook.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "SampleForum.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"

#include <QFile>
#include <QThreadPool>

namespace {

// Each call goes to the one forum the test environment holds, so its request log carries over from
// test to test until init() clears it.
SampleForum &forum() { return TestEnvironment::forum(); }
AppPromptCenter *center() { return AppPromptCenter::sharedAppPromptCenter(); }

// Counts since the last clearLog(). As init() clears the log, a value of 1 means one fetch within
// the running test, however many starts it made.
int listFetches() { return int(forum().requestsTo(QStringLiteral("apps.velmora.test"), QStringLiteral("/download/push_apps.txt")).size()); }

// True as soon as the request is in the log, which says nothing about its answer having been
// handled; lookupSettled() adds that.
bool lookedUp(const QString &id)
{
    for (const SampleRequest &request : forum().requestsTo(QStringLiteral("itunes.store.test"), QStringLiteral("/lookup")))
        if (request.queryValue(QStringLiteral("id")) == id)
            return true;
    return false;
}

// Waits until the entry's lookup has been answered and handled.
// Every worker of the centre has left and what they handed to the main thread has run: a prompt
// that was to come has come.
bool workersDone()
{
    // The order matters: a worker may hand something to the main thread just before it leaves, so
    // the pool is seen empty first and the pending steps are run after. No pool counts as no
    // workers. On a timeout the second half is skipped and the result is false.
    return QTest::qWaitFor([] {
        const QThreadPool *workers = center()->findChild<QThreadPool *>();
        return !workers || workers->activeThreadCount() == 0;
    }, 30000) && PendingSteps::settle(center());
}

bool lookupSettled(const QString &id)
{
    // An entry is also not updating before its lookup begins, so the logged request has to be seen
    // too. The entry is fetched anew on each poll because there may be none yet under this id.
    return QTest::qWaitFor([id] {
        const auto app = center()->appWithID(id);
        return lookedUp(id) && app && !app->updating();
    }, 15000);
}

} // namespace

// All tests share one centre, one list file and one stored date, so each starts from what init()
// resets. m_presenter is only a plain object to hand to start().
class TestUpdatePrompts : public QObject {
    Q_OBJECT
    QObject m_presenter;

private Q_SLOTS:
    void initTestCase() { forum(); }
    void init()
    {
        // The centre is ended before the wait for writes, and the file is removed only after both,
        // so that nothing running can save the list again.
        center()->end();
        // A save of the last test still on its way would bring the list back.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        QFile::remove(AppPromptCenter::listFilePath());
        // The date of the last fetch is cleared in the settings and, on the next line, in the
        // centre itself. A date less than five days old left in place would keep start() from
        // fetching the list, and the tests that wait for a fetch would time out.
        UserDefaults::standard().removeObjectForKey(QStringLiteral("push_apps_lastUpdateDate"));
        center()->setLastUpdateDate(QDateTime());
        // Some tests shorten the wait to a few hundred milliseconds; the next one must not inherit
        // that.
        center()->setPromptTiming(AppPromptCenter::kPromptWaitMs, AppPromptCenter::kPromptPollMs);
        forum().clearLog();
        DialogTestHook::clearShownDialogs();
        DesktopFakes::setSchemeHandlers({});
    }
    // Qt Test runs this after a failed test as well, so a check that returns early leaves neither
    // a running centre nor its answerer behind.
    void cleanup()
    {
        center()->end();
        DialogTestHook::setAnswerer(nullptr);
    }

    void serverListRecords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("ids");
        // Six fields are enough for a record. The blanks must be gone from the id, since it is
        // compared exactly.
        QTest::newRow("control characters and blanks around")
            << QStringLiteral("\r\n\t 810000001|a://|-|2.1|甲|提示\r\n ") << QStringList{QStringLiteral("810000001")};
        // The semicolon parts two records: the first has five fields and goes, the second has
        // seven and stays, giving just "2". That one-character id passes here, so the parsing does
        // not judge an id's length; short ids are turned away later, when the centre fills its
        // entries.
        QTest::newRow("five fields are dropped, seven kept")
            << QStringLiteral("1|a://|-|1.0|五段;2|b://|-|1.0|七段|提示|2") << QStringList{QStringLiteral("2")};
        QTest::newRow("a record without a bar") << QStringLiteral("nothing here;;") << QStringList();
    }
    void serverListRecords()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, ids);
        QStringList read;
        // The first field is the id, and the ids are compared in the order of the text.
        for (const QStringList &fields : AppPromptCenter::appsFromConfigureContent(text))
            read << fields.first();
        QCOMPARE(read, ids);
    }

    void serverListFillsTheEntries()
    {
        // The store has only an equal version for this id, so the app's own entry brings no prompt
        // into this test.
        center()->start(&m_presenter, QStringLiteral("900000002"));
        QTRY_COMPARE_WITH_TIMEOUT(listFetches(), 1, 15000);
        // The id comes from the fetched list, so its settled lookup also shows that the list has
        // been read into entries.
        QVERIFY(lookupSettled(QStringLiteral("810000001")));
        QStringList ids;
        for (const auto &app : center()->appList())
            ids << app->appid();
        // The two-character id and the five-field record are not taken.
        QCOMPARE(ids, (QStringList{QStringLiteral("900000002"), QStringLiteral("810000001"), QStringLiteral("810000003")}));
        const auto weather = center()->appWithID(QStringLiteral("810000001"));
        QCOMPARE(weather->promptType(), 0);
        QCOMPARE(weather->appName(), QStringLiteral("墨岚天气"));
        QCOMPARE(weather->appPushVersion(), QStringLiteral("2.1"));
        QCOMPARE(weather->inURLSchemes(), QStringLiteral("molanweather://"));
        QCOMPARE(weather->prompDeviceTtype(), 0);
        QCOMPARE(center()->appWithID(QStringLiteral("810000003"))->prompDeviceTtype(), 2);
        // Promoted apps are looked up (a newer version is known) but never prompted.
        QVERIFY(weather->isChanged());
        QCOMPARE(weather->getAppVersion(), QStringLiteral("3.0"));
        QVERIFY(!weather->canPrompt());

        // A second start within five days does not fetch the list again.
        center()->end();
        center()->start(&m_presenter, QStringLiteral("900000002"));
        // A fetch that should not happen can only be ruled out once the network is quiet; checked
        // right after start(), the count would still be 1 whatever followed.
        QVERIFY(AppNetwork::settle(center()));
        QCOMPARE(listFetches(), 1);
        QCOMPARE(center()->count(), 3);  // read back from "PH"
    }

    void installedPromotedAppIsNotLookedUp()
    {
        DesktopFakes::setSchemeHandlers({QStringLiteral("molanweather")});
        center()->start(&m_presenter, QStringLiteral("900000002"));
        // The other promoted app's lookup proves that the list was taken in. After the network has
        // settled, a lookup of the installed app would be in the log, so its absence means
        // something.
        QVERIFY(lookupSettled(QStringLiteral("810000003")));
        QVERIFY(AppNetwork::settle(center()));
        QVERIFY(!lookedUp(QStringLiteral("810000001")));
    }

    void storeAnswers_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("changed");
        QTest::newRow("an equal version") << "900000002" << false;
        QTest::newRow("an older version") << "900000003" << false;
        QTest::newRow("no JSON") << "900000004" << false;
        QTest::newRow("a server error") << "900000005" << false;
        QTest::newRow("a newer version") << "900000001" << true;
    }
    void storeAnswers()
    {
        QFETCH(QString, id);
        QFETCH(bool, changed);
        center()->start(&m_presenter, id);
        QVERIFY(lookupSettled(id));
        const auto own = center()->appWithID(id);
        QCOMPARE(own->promptType(), 1);
        QCOMPARE(own->isChanged(), changed);
        // Only a newer version starts the two-day pause of lookups.
        QCOMPARE(own->lastUpdateDate().isValid(), changed);
        // 4.2 stays for an equal, older, unreadable or failed answer, so an older store version
        // does not replace it. Only the newer one is taken: 900000001 gives 9.9 and a valid date,
        // 900000003 gives 4.2 and none.
        QCOMPARE(own->getAppVersion(), changed ? QStringLiteral("9.9") : QStringLiteral("4.2"));
    }

    void newerVersionIsPrompted_data()
    {
        QTest::addColumn<int>("answer");
        // The answer is the index of the button: 0 is 稍后提醒 and 1 is 升级, in the order of the
        // alert's buttonTitles checked below.
        QTest::newRow("升级") << 1;
        QTest::newRow("稍后提醒") << 0;
    }
    void newerVersionIsPrompted()
    {
        QFETCH(int, answer);
        center()->setPromptTiming(300, 50);
        // In place before the start, so that the store link is caught and recorded here instead of
        // reaching a browser.
        UrlOpenCatcher catcher({QStringLiteral("http")});
        // The answer is captured by value: the answerer stays set until cleanup(), after this
        // method's locals are gone.
        DialogTestHook::setAnswerer([answer](const DialogRecord &) -> std::optional<int> { return answer; });
        center()->start(&m_presenter, QStringLiteral("900000001"));
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 15000);
        const DialogRecord alert = DialogTestHook::shownDialogs().first();
        QCOMPARE(alert.title, QStringLiteral("温馨提示"));
        QCOMPARE(alert.message, QStringLiteral("墨岚(V9.9)新版本发布了，是否要去更新？"));
        QCOMPARE(alert.buttonTitles, (QStringList{QStringLiteral("稍后提醒"), QStringLiteral("升级")}));
        const auto own = center()->appWithID(QStringLiteral("900000001"));
        // The dialog is recorded before its answer has been dealt with, so the entry's state is
        // waited for; the plain comparisons below rely on that wait.
        QTRY_VERIFY(own->lastPromptDate().isValid());
        QTRY_VERIFY(!own->canPrompt());
        QCOMPARE(center()->prompted(), answer == 1);
        QCOMPARE(catcher.opened, answer == 1 ? QList<QUrl>{QUrl(QStringLiteral("http://itunes.store.test/app/id900000001"))}
                                             : QList<QUrl>{});
        // One prompt per start: the entry can be prompted no more, and once the start has ended
        // its worker has left, having handed over all it ever would.
        QVERIFY(!own->canPrompt());
        center()->end();
        QVERIFY(workersDone());
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
    }

    void endingDuringTheWaitPreventsThePrompt()
    {
        // Long enough for the lookup to settle while the prompt is still being waited for, so that
        // end() falls within the wait.
        center()->setPromptTiming(1500, 50);
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        center()->start(&m_presenter, QStringLiteral("900000001"));
        QVERIFY(lookupSettled(QStringLiteral("900000001")));
        // Shows that a prompt was really due; without a newer version the empty dialog list would
        // prove nothing.
        QVERIFY(center()->appWithID(QStringLiteral("900000001"))->isChanged());
        center()->end();
        QVERIFY(workersDone());
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
    }

    void aRestartLeavesNoWorkerOfTheEndedStart()
    {
        // The first start waits 800 ms, so its worker is still waiting when end() comes. The
        // second gets 300 ms, set between end() and start() so that it applies to the new start
        // only.
        center()->setPromptTiming(800, 50);
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        center()->start(&m_presenter, QStringLiteral("900000001"));
        QVERIFY(lookupSettled(QStringLiteral("900000001")));
        center()->end();
        center()->setPromptTiming(300, 50);
        forum().clearLog();
        center()->start(&m_presenter, QStringLiteral("900000001"));
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 15000);
        // The prompt is the running start's: its entry was prompted.
        QTRY_VERIFY(center()->appWithID(QStringLiteral("900000001"))->lastPromptDate().isValid());
        // The workers share one thread: the running start's worker runs only once the ended
        // start's has left, and whatever that one handed over has run by now.
        QVERIFY(PendingSteps::settle(center()));
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
    }

    void archiveRoundTrip()
    {
        AppPrompt app;
        app.setAppid(QStringLiteral("810000009"));
        app.setAppName(QStringLiteral("墨岚相册"));
        app.setAppPushVersion(QStringLiteral("3.0"));
        app.setInURLSchemes(QStringLiteral("molanphoto://"));
        app.setPromptMessage(QStringLiteral("看图更方便"));
        app.setPromptType(0);
        app.setPrompDeviceTtype(2);
        app.setAppVersion(QStringLiteral("3.1"));
        app.setAppLastPromptVersion(QStringLiteral("3.0"));
        app.setCanPrompt(false);
        // Whole seconds, so the date read back can be compared exactly with no fraction to lose.
        const QDateTime prompted = QDateTime::fromSecsSinceEpoch(1700000000);
        app.setLastPromptDate(prompted);
        QList<std::shared_ptr<AppPrompt>> list;
        // The entry lives on the stack, so the pointer gets a deleter that does nothing; the
        // default one would delete an object that was never allocated with new.
        list.append(std::shared_ptr<AppPrompt>(&app, [](AppPrompt *) {}));
        QString error;
        const QByteArray data = KeyedArchiver::archivedData(list, &error);
        QVERIFY2(!data.isEmpty(), qPrintable(error));
        const auto read = KeyedUnarchiver::unarchiveObjects<AppPrompt>(data, &error);
        // Must hold before first() is called, which needs a list that is not empty.
        QCOMPARE(read.size(), 1);
        const auto &back = read.first();
        QCOMPARE(back->appid(), app.appid());
        QCOMPARE(back->appName(), app.appName());
        QCOMPARE(back->inURLSchemes(), app.inURLSchemes());
        QCOMPARE(back->prompDeviceTtype(), 2);
        QCOMPARE(back->getAppVersion(), QStringLiteral("3.1"));
        QCOMPARE(back->appLastPromptVersion(), QStringLiteral("3.0"));
        QCOMPARE(back->canPrompt(), false);
        QCOMPARE(back->lastPromptDate(), prompted);
        // A date that was never set comes back invalid, and its key is left out of the archive
        // altogether, as the search of the raw bytes below shows; the date that was set has its
        // key there.
        QVERIFY(!back->lastUpdateDate().isValid());
        QVERIFY(data.contains("lastPromptDate"));
        QVERIFY(!data.contains("lastUpdateDate"));
    }
};

MOLAN_TEST_MAIN(TestUpdatePrompts)
#include "tst_update_prompts.moc"
