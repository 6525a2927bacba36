// The sample forum as the app meets it: reached through the desktop proxy setting, routing by host
// name, serving GBK pages, parsing forms, keeping its log and answering its fault modes.
#include "MolanTest.h"
#include "SampleForum.h"

#include <QEventLoop>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Drives the sample forum over real HTTP and checks both ends of each exchange: what the client
// gets back and what the forum logged about the request. A test sends a request through its own
// QNetworkAccessManager, run() turns the asynchronous reply into a plain Fetched value, and
// requestsTo() then shows the request as the server saw it. The forum instance is shared by the
// tests, so its log and faults are cleared before each one. Checks on the log come after the reply
// has been waited for.
struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QByteArray contentType;
};

// Blocks in a local event loop until the reply finishes or the time is up, then copies out what
// the tests need. Call it straight after starting the request: a reply that has already emitted
// finished() would not end the loop, which would then run for the full timeout.
Fetched run(QNetworkAccessManager &nam, QNetworkReply *reply, int timeoutMs = 10000)
{
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    Fetched f;
    // Aborting before error() is read makes a timed-out request show up as an error instead of
    // NoError.
    if (!reply->isFinished())
        reply->abort();
    f.error = reply->error();
    // Without a response head the attribute is an invalid QVariant and toInt() gives 0, the status
    // the dropped and stalled rows expect.
    f.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    f.body = reply->readAll();
    f.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The reply is released here, so callers must not touch it after run() returns.
    reply->deleteLater();
    Q_UNUSED(nam);
    return f;
}

Fetched get(QNetworkAccessManager &nam, const QString &url, int timeoutMs = 10000)
{
    QNetworkRequest request{QUrl(url)};
    request.setTransferTimeout(timeoutMs);
    // The loop waits two seconds longer than the transfer timeout, so a silent server is normally
    // ended by the request's own timeout: with 1500 ms the guard in run() fires only at 3500 ms.
    return run(nam, nam.get(request), timeoutMs + 2000);
}

} // namespace

class TestSampleForum : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
    }

    void forumPageIsGbkThroughTheProxy()
    {
        QNetworkAccessManager nam;
        const Fetched f = get(nam, QStringLiteral("http://bbs.molan.test/"));
        QCOMPARE(f.error, QNetworkReply::NoError);
        QCOMPARE(f.status, 200);
        QVERIFY(f.contentType.contains("GBK"));
        // The bytes are GBK, not UTF-8: "墨岚" is C4 AB E1 B0 in GBK.
        QVERIFY(f.body.contains(QByteArray::fromHex("c4abe1b0")));
        QVERIFY(!f.body.contains(QStringLiteral("墨岚").toUtf8()));
        QVERIFY(SampleEncoding::fromGbk(f.body).contains(QStringLiteral("欢迎来到墨岚，一起聊聊生活。")));

        const auto log = TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        // Exactly one entry, which relies on init() having emptied the log.
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().viaProxy);
        QCOMPARE(log.first().method, QByteArray("GET"));
    }

    void routesByHostAndKeepsTheQuery()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.addRoute(QStringLiteral("echo.molan.test"), QStringLiteral("/echo*"), [](const SampleRequest &r) {
            // The three-string arg() substitutes in one pass, so a percent sign inside a value is
            // not taken for a place marker.
            return SampleResponse::json(QStringLiteral("{\"host\":\"%1\",\"path\":\"%2\",\"q\":\"%3\"}")
                                            .arg(r.host, r.path, r.queryValue(QStringLiteral("q")))
                                            .toUtf8());
        });
        QNetworkAccessManager nam;
        // The encoded %26 belongs to the value: q must arrive as "墨&B", not be cut at the
        // ampersand into "墨" and a second field. The path /echo/x also exercises the wildcard of
        // the route.
        const Fetched f = get(nam, QStringLiteral("http://echo.molan.test/echo/x?q=%E5%A2%A8%26B"));
        QCOMPARE(f.status, 200);
        QCOMPARE(QString::fromUtf8(f.body),
                 QStringLiteral("{\"host\":\"echo.molan.test\",\"path\":\"/echo/x\",\"q\":\"墨&B\"}"));
        // The path /echo fits the pattern added above, but the host differs, so the route must not
        // answer.
        QCOMPARE(get(nam, QStringLiteral("http://nowhere.molan.test/echo")).status, 404);
        // A path climbing above the root must end in 404, not in the contents of a file.
        QCOMPARE(get(nam, QStringLiteral("http://bbs.molan.test/../../etc/passwd")).status, 404);
    }

    void parsesFormAndMultipartBodies()
    {
        SampleForum &forum = TestEnvironment::forum();
        QNetworkAccessManager nam;
        QNetworkRequest form{QUrl(QStringLiteral("http://bbs.molan.test/form"))};
        form.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The answer is ignored; the test is about the body the forum recorded. In "A%26B+C" the
        // %26 becomes an ampersand inside the value and the plus a space, giving "A&B C".
        run(nam, nam.post(form, QByteArray("name=%E5%A2%A8&text=A%26B+C&empty=")));
        auto seen = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/form"));
        QCOMPARE(seen.size(), 1);
        const auto fields = seen.first().formFields();
        QCOMPARE(fields.value(QStringLiteral("name")), QStringLiteral("墨"));
        QCOMPARE(fields.value(QStringLiteral("text")), QStringLiteral("A&B C"));
        // Asks for the key itself, because value() would give an empty string for a missing field
        // too.
        QVERIFY(fields.contains(QStringLiteral("empty")));

        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart text;
        text.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"title\"");
        text.setBody("hello");
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader, "form-data; name=\"pic\"; filename=\"a.png\"");
        file.setHeader(QNetworkRequest::ContentTypeHeader, "image/png");
        // The length is given because the data holds a NUL byte, where the one-argument
        // constructor would stop: 8 bytes up to the last line feed plus 3 make 11. The line breaks
        // inside also check that the parser does not split a part there.
        file.setBody(QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11));
        multi->append(text);
        multi->append(file);
        QNetworkRequest upload{QUrl(QStringLiteral("http://photo.molan.test/photo"))};
        QNetworkReply *reply = nam.post(upload, multi);
        // post() does not take ownership of the multipart, which must live until the upload ends.
        // As a child of the reply it is deleted along with it, after run().
        multi->setParent(reply);
        run(nam, reply);
        seen = forum.requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/photo"));
        QCOMPARE(seen.size(), 1);
        const auto parts = seen.first().multipartParts();
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[0].name, QStringLiteral("title"));
        QCOMPARE(parts[0].data, QByteArray("hello"));
        QCOMPARE(parts[1].fileName, QStringLiteral("a.png"));
        QCOMPARE(parts[1].contentType, QByteArray("image/png"));
        QCOMPARE(parts[1].data, QByteArray("\x89PNG\r\n\x1a\n\0\1\2", 11));
    }

    void faultModes_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<bool>("expectError");
        QTest::addColumn<QString>("bodyContains");
        QTest::newRow("server error") << int(SampleForum::Fault::ServerError) << 500 << true << QString();
        QTest::newRow("dropped") << int(SampleForum::Fault::Drop) << 0 << true << QString();
        QTest::newRow("stalled") << int(SampleForum::Fault::Stall) << 0 << true << QString();
        // This page and the script page arrive as ordinary 200 answers without a network error, so
        // only their body tells them from the real page.
        QTest::newRow("cache server page") << int(SampleForum::Fault::CacheServerPage) << 200 << false
                                           << QStringLiteral("Morlan Cache Meditation:");
        QTest::newRow("script page") << int(SampleForum::Fault::ScriptPage) << 200 << false
                                     << QStringLiteral("window.setInterval('window.status=location.href'");
    }

    void faultModes()
    {
        QFETCH(int, fault);
        QFETCH(int, expectedStatus);
        QFETCH(bool, expectError);
        QFETCH(QString, bodyContains);
        SampleForum &forum = TestEnvironment::forum();
        // Until cleared: the network layer retries a GET once on a dropped keep-alive connection.
        forum.setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/"), SampleForum::Fault(fault));
        QNetworkAccessManager nam;
        // The short limit matters for the stalled row, which ends only when this timeout aborts
        // it.
        const Fetched f = get(nam, QStringLiteral("http://bbs.molan.test/"), 1500);
        forum.clearFaults();
        QCOMPARE(f.error != QNetworkReply::NoError, expectError);
        QCOMPARE(f.status, expectedStatus);
        // Error rows have no text to look for. The others are searched both decoded from GBK and
        // as raw UTF-8 bytes, so either encoding passes.
        if (!bodyContains.isEmpty())
            QVERIFY(SampleEncoding::fromGbk(f.body).contains(bodyContains) || f.body.contains(bodyContains.toUtf8()));
        // Once cleared, the page comes back.
        const Fetched again = get(nam, QStringLiteral("http://bbs.molan.test/"));
        QCOMPARE(again.status, 200);
        QVERIFY(SampleEncoding::fromGbk(again.body).contains(QStringLiteral("墨岚社区")));
    }

    // A cookie the passport sets for the whole forum domain goes to the forum's other hosts, and
    // to no host of another domain.
    void domainCookieStaysInItsDomain()
    {
        SampleForum &forum = TestEnvironment::forum();
        forum.addRoute(QStringLiteral("passport.molan.test"), QStringLiteral("/login"), [](const SampleRequest &) {
            SampleResponse r = SampleResponse::html(QStringLiteral("ok"));
            r.addCookie("sso=token123; Domain=.molan.test; Path=/");
            // With no Domain attribute this cookie belongs to passport.molan.test alone, so
            // bbs.molan.test must not receive it.
            r.addCookie("local=only; Path=/");
            return r;
        });
        // One manager serves all the requests, since its cookie jar is what carries the cookies
        // from the login to the later hosts.
        QNetworkAccessManager nam;
        QCOMPARE(get(nam, QStringLiteral("http://passport.molan.test/login")).status, 200);
        get(nam, QStringLiteral("http://bbs.molan.test/"));
        get(nam, QStringLiteral("http://evilmolan.test/"));
        get(nam, QStringLiteral("http://molan.test.evil.test/"));

        const auto bbs = forum.requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QCOMPARE(bbs.size(), 1);
        QCOMPARE(bbs.first().cookies.value(QStringLiteral("sso")), QStringLiteral("token123"));
        QVERIFY(!bbs.first().cookies.contains(QStringLiteral("local")));
        // The first host ends in the letters "molan.test" without a dot before them, and the
        // second has the domain at its front; a plain suffix or substring match would wrongly
        // accept one or the other.
        for (const QString host : {QStringLiteral("evilmolan.test"), QStringLiteral("molan.test.evil.test")}) {
            const auto other = forum.requestsTo(host);
            // Proves the request arrived, so that the missing Cookie header means something and
            // first() has an entry to read.
            QCOMPARE(other.size(), 1);
            QVERIFY2(other.first().header("Cookie").isEmpty(), qPrintable(host));
        }
    }
};

MOLAN_TEST_MAIN(TestSampleForum)
#include "tst_sampleforum.moc"
