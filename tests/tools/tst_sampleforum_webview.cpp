// A web view reaches the sample forum through the desktop proxy setting, as the app's web views do.
#include "MolanTest.h"
#include "SampleForum.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineView>

class TestSampleForumWebView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }

    void pageLoadsThroughTheProxyAndAnswersScript()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.clearLog();
        QWebEngineView view;
        view.resize(800, 600);
        view.show();
        QSignalSpy loaded(view.page(), &QWebEnginePage::loadFinished);
        view.load(QUrl(QStringLiteral("http://bbs.molan.test/")));
        QVERIFY(loaded.wait(30000));
        QCOMPARE(loaded.first().first().toBool(), true);

        QString title;
        bool answered = false;
        view.page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant &v) {
            title = v.toString();
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
        QCOMPARE(title, QStringLiteral("墨岚社区"));

        // The page came through our proxy: the forum saw an absolute-form request for it.
        const auto seen = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QVERIFY(!seen.isEmpty());
        QVERIFY(seen.first().viaProxy);
    }
};

MOLAN_TEST_MAIN(TestSampleForumWebView)
#include "tst_sampleforum_webview.moc"
