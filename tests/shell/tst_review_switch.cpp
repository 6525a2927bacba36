// The review switch against the sample forum's maker's server: review on for the running
// version, off, on for another version, a list without "review_v", and the server down.
#include "MolanTest.h"
#include "AppNetwork.h"

#include "foundation/Common/AppInfo.h"
#include "platform/NotificationCenter.h"
#include "services/ReviewSwitch.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"
#include "foundation/Common/Utility.h"

namespace {
const QString kHost = QStringLiteral("apps.velmora.test");

// Route, fault and request count all use this one path, built from the running app's own bundle
// identifier, so they meet the address the switch asks.
QString confPath()
{
    return QStringLiteral("/apps/%1/conf.plist").arg(AppInfo::bundleIdentifier());
}

// The entries go into the dictionary as they are, so they must be well-formed key and value pairs:
// "<key>review</key><false/>" gives a list with review alone.
QByteArray confPlist(const QByteArray &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>\n";
}

// Counts since the log was last cleared, which init() does before each test or data row.
int confRequests()
{
    return TestEnvironment::forum().requestsTo(kHost, confPath()).size();
}
} // namespace

class TestReviewSwitch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void serverAnswer_data();
    void serverAnswer();
    void otherVersionRulesOutLaterRequests();
    void serverDownKeepsReviewOn_data();
    void serverDownKeepsReviewOn();
    void askedOncePerForegroundPeriod();
    // Stays free of ReviewSwitch::shared() calls before it: Qt Test runs the slots in the order
    // declared, and this one starts by checking the state before the shared switch exists.
    void foundationReviewChecksAskTheSharedSwitch();

private:
    // Counts "APP_REVIEW_CHANGE" while a test runs.
    int m_changes = 0;
    // Lives as long as the test object, so cleanup() has to take its registration back; otherwise
    // each init() would add another and one notification could count twice.
    QObject m_observer;
};

void TestReviewSwitch::init()
{
    SampleForum &forum = TestEnvironment::forum();
    // cleanup() puts back the route but not the faults, so a fault set by one row would otherwise
    // reach the next.
    forum.clearFaults();
    forum.clearLog();
    m_changes = 0;
    NotificationCenter::defaultCenter().addObserver(&m_observer, QStringLiteral("APP_REVIEW_CHANGE"),
                                                    [this](const Notification &) { ++m_changes; });
}

void TestReviewSwitch::cleanup()
{
    NotificationCenter::defaultCenter().removeObserver(&m_observer);
    // The sample forum's own answer (review off) for the next test.
    TestEnvironment::forum().addRoute(kHost, confPath(), [](const SampleRequest &) {
        // askedOncePerForegroundPeriod() and the shared switch's test set no route of their own
        // and count on this answer.
        return SampleResponse::bytes(confPlist("<key>review</key><false/><key>review_v</key><string>4.2</string>"),
                                     "application/x-plist");
    });
}

void TestReviewSwitch::serverAnswer_data()
{
    QTest::addColumn<QByteArray>("entries");
    QTest::addColumn<bool>("review");
    QTest::addColumn<QString>("serverVersion");
    // Read at run time, so the first two rows keep matching whichever version is built.
    const QByteArray running = AppInfo::version().toUtf8();
    QTest::newRow("on for the running version")
        << "<key>review</key><true/><key>review_v</key><string>" + running + "</string>" << true << QString::fromUtf8(running);
    QTest::newRow("off for the running version")
        << "<key>review</key><false/><key>review_v</key><string>" + running + "</string>" << false << QString::fromUtf8(running);
    // The server says review is on, yet false is expected: the flag counts for the version named
    // beside it, and 0.9 is not the running one.
    QTest::newRow("on for another version")
        << QByteArray("<key>review</key><true/><key>review_v</key><string>0.9</string>") << false << QStringLiteral("0.9");
}

void TestReviewSwitch::serverAnswer()
{
    QFETCH(QByteArray, entries);
    QFETCH(bool, review);
    QFETCH(QString, serverVersion);
    // The entries are captured by value because the route outlives this function; it stays in
    // place until cleanup() replaces it.
    TestEnvironment::forum().addRoute(kHost, confPath(), [entries](const SampleRequest &) {
        return SampleResponse::bytes(confPlist(entries), "application/x-plist");
    });

    // A switch of its own for each row, so no earlier answer or version is remembered.
    ReviewSwitch reviewSwitch;
    // Until the server answers, review mode is on.
    QCOMPARE(reviewSwitch.isInReview(), true);
    QVERIFY(RunLoopWait::waitUntil([this] { return m_changes > 0; }, 5000));
    // One notification per answer, even in the first row, where review is on before and after and
    // the value does not change.
    QCOMPARE(m_changes, 1);
    QCOMPARE(reviewSwitch.isInReview(), review);
    QCOMPARE(reviewSwitch.serverVersion(), serverVersion);
    // The second isInReview() above must not have sent another request.
    QCOMPARE(confRequests(), 1);
}

void TestReviewSwitch::otherVersionRulesOutLaterRequests()
{
    TestEnvironment::forum().addRoute(kHost, confPath(), [](const SampleRequest &) {
        return SampleResponse::bytes(confPlist("<key>review</key><true/><key>review_v</key><string>0.9</string>"),
                                     "application/x-plist");
    });
    ReviewSwitch reviewSwitch;
    // Called for its effect: the question starts the request, and the value is not needed here.
    reviewSwitch.isInReview();
    QVERIFY(RunLoopWait::waitUntil([this] { return m_changes > 0; }, 5000));

    // Background, then foreground: the known server version rules the running one out at once.
    reviewSwitch.resetConf();
    // The reset turns the raw flag back on, while isInReview() also weighs the remembered version
    // 0.9 and so says off without a new request.
    QCOMPARE(reviewSwitch.reviewFlag(), true);
    QCOMPARE(reviewSwitch.isInReview(), false);
    QCOMPARE(reviewSwitch.isAsked(), false);
    // Lets a request sent by mistake reach the forum's log before the count; the one expected is
    // from before the reset.
    QVERIFY(AppNetwork::settle(&reviewSwitch));
    QCOMPARE(confRequests(), 1);
}

// The first two rows fail before any list arrives, so their body is empty. The other three get an
// answer that cannot be used: no list at all, or a list with one of its two keys missing.
void TestReviewSwitch::serverDownKeepsReviewOn_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("server error") << int(SampleForum::Fault::ServerError) << QByteArray();
    QTest::newRow("dropped connection") << int(SampleForum::Fault::Drop) << QByteArray();
    QTest::newRow("not a property list") << int(SampleForum::Fault::None) << QByteArray("<html>maintenance</html>");
    // Review off is not believed without the version it is meant for.
    QTest::newRow("no review_v") << int(SampleForum::Fault::None) << confPlist("<key>review</key><false/>");
    QTest::newRow("no review") << int(SampleForum::Fault::None) << confPlist("<key>review_v</key><string>4.2</string>");
}

void TestReviewSwitch::serverDownKeepsReviewOn()
{
    QFETCH(int, fault);
    QFETCH(QByteArray, body);
    SampleForum &forum = TestEnvironment::forum();
    if (fault != int(SampleForum::Fault::None))
        forum.setFault(kHost, confPath(), SampleForum::Fault(fault));
    else
        forum.addRoute(kHost, confPath(), [body](const SampleRequest &) { return SampleResponse::bytes(body, "text/html"); });

    ReviewSwitch reviewSwitch;
    QCOMPARE(reviewSwitch.isInReview(), true);
    // Waits for the request and not for a notification, since a failed answer posts none.
    QVERIFY(RunLoopWait::waitUntil([] { return confRequests() > 0; }, 5000));
    // Its answer (or failure) has come and been read.
    QVERIFY(AppNetwork::settle(&reviewSwitch));
    QCOMPARE(m_changes, 0);
    QCOMPARE(reviewSwitch.isInReview(), true);
    // In the "no review" row the server did name 4.2, and still no version is kept: an incomplete
    // list is dropped as a whole.
    QVERIFY(reviewSwitch.serverVersion().isNull());
}

void TestReviewSwitch::askedOncePerForegroundPeriod()
{
    ReviewSwitch reviewSwitch;
    reviewSwitch.isInReview();
    // Asked again while the first request is still under way; the count of 1 below shows that it
    // starts no second one.
    reviewSwitch.isInReview();
    QVERIFY(RunLoopWait::waitUntil([this] { return m_changes > 0; }, 5000));
    QCOMPARE(reviewSwitch.isInReview(), false);  // the sample forum: review off
    QCOMPARE(confRequests(), 1);

    // A new foreground period asks again; until then review mode is back on.
    reviewSwitch.resetConf();
    // Unlike after version 0.9, the remembered 4.2 does not rule the running version out, so
    // review is on again and a second request goes out.
    QCOMPARE(reviewSwitch.isInReview(), true);
    // The counter is not set back between the periods, so the second answer is the one that takes
    // it past 1.
    QVERIFY(RunLoopWait::waitUntil([this] { return m_changes > 1; }, 5000));
    QCOMPARE(reviewSwitch.isInReview(), false);
    QCOMPARE(confRequests(), 2);
}

void TestReviewSwitch::foundationReviewChecksAskTheSharedSwitch()
{
    // Before the shell's switch exists, review mode is on and nothing is asked.
    QCOMPARE(Utility::isInReview(), true);
    // Utility must answer by itself here, without creating the switch or sending anything.
    QCOMPARE(confRequests(), 0);
    ReviewSwitch::shared();
    QCOMPARE(Utility::isInReview(), true);  // asks the server; on until it answers
    QVERIFY(RunLoopWait::waitUntil([this] { return m_changes > 0; }, 5000));
    QCOMPARE(Utility::isInReview(), false);
    QCOMPARE(confRequests(), 1);
    // The path comes from AppInfo; this checks that Utility reports the same identifier.
    QVERIFY(confPath().contains(Utility::appBundleIdentifier()));

    // Back from the background: review mode on again until the server answers anew.
    Utility::resetConf();
    // Read straight from the shared switch to show that Utility's reset reached it, before the
    // next isInReview() asks anew.
    QVERIFY(!ReviewSwitch::shared()->isAsked());
    QCOMPARE(ReviewSwitch::shared()->reviewFlag(), true);
    QCOMPARE(Utility::isInReview(), true);
    QVERIFY(RunLoopWait::waitUntil([this] { return m_changes > 1; }, 5000));
    QCOMPARE(Utility::isInReview(), false);
    QCOMPARE(confRequests(), 2);
}

MOLAN_TEST_MAIN(TestReviewSwitch)
#include "tst_review_switch.moc"
