// The web user-agent probe: it answers the User-Agent the app's web views really send, and the
// probe address is never fetched.
#include "MolanTest.h"
#include "SampleForum.h"

#include "platform/RunLoopWait.h"
#include "foundation/Common/VLWebViewUserAgent.h"

#include <QWebEnginePage>
#include <QWebEngineProfile>

// Asks the probe for its User-Agent, then loads a real page from the sample forum and compares the
// header that arrived there with the probe's answer. The forum's request log is the evidence for
// both halves.
class TestNetAddressUserAgent : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }

    void answersWhatTheWebViewsSend()
    {
        SampleForum &forum = TestEnvironment::forum();
        // An empty log makes both later lookups speak only for this test's own requests.
        forum.clearLog();
        VLWebViewUserAgent probe;
        const QString caught = probe.userAgentString();
        QVERIFY(!caught.isEmpty());
        QCOMPARE(probe.userAgent(), caught);
        QVERIFY(forum.requestsTo(QStringLiteral("probe.velmora.test")).isEmpty());

        QWebEnginePage page(QWebEngineProfile::defaultProfile());
        bool loaded = false;
        connect(&page, &QWebEnginePage::loadFinished, this, [&] { loaded = true; });
        page.load(QUrl(QStringLiteral("http://bbs.molan.test/")));
        // Loading is asynchronous, so the loop must run until loadFinished; the flag is set
        // whether or not the load succeeded.
        QVERIFY(RunLoopWait::waitUntil([&] { return loaded; }, 20000));
        const auto seen = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QVERIFY(!seen.isEmpty());
        QCOMPARE(QString::fromUtf8(seen.first().header("User-Agent")), caught);
    }
};

MOLAN_TEST_MAIN(TestNetAddressUserAgent)
#include "tst_netaddress_useragent.moc"
