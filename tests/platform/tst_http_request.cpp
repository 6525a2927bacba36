// The request object against the sample forum: what goes out (method, headers, forms, cookies,
// User-Agent), what comes back (status, body, text, cookies), and how a run ends (finished,
// failed for a status outside 2xx, a dropped connection or a stall, cancelled), asynchronously
// and synchronously, with every signal on the main thread.
#include "MolanTest.h"
#include "PendingSteps.h"
#include "AppNetwork.h"
#include "SampleForum.h"

#include "platform/CookieStore.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/RunLoopWait.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString kHost = QStringLiteral("http.molan.test");

// The path is joined as text and then parsed, so it must begin with a slash. Queries are added
// afterwards with setQuery(), already percent-encoded where they hold reserved characters.
QUrl httpUrl(const QString &path)
{
    return QUrl(QStringLiteral("http://http.molan.test") + path);
}

// Records how one request ends and on which thread each signal came.
struct Outcome {
    int started = 0;
    int finished = 0;
    int failed = 0;
    bool allOnMainThread = true;
    // The last value received, not a sum, because downloadProgress carries a running total.
    qint64 downloaded = 0;

    void watch(HttpRequest *request)
    {
        // Captured by value below, since this local is gone when watch() returns. The copies still
        // write to this Outcome, which must therefore outlive the signals of the request it
        // watches.
        auto mark = [this] {
            if (QThread::currentThread() != qApp->thread())
                allOnMainThread = false;
        };
        QObject::connect(request, &HttpRequest::started, qApp, [this, mark] { mark(); ++started; });
        QObject::connect(request, &HttpRequest::finished, qApp, [this, mark] { mark(); ++finished; });
        QObject::connect(request, &HttpRequest::failed, qApp, [this, mark] { mark(); ++failed; });
        QObject::connect(request, &HttpRequest::downloadProgress, qApp,
                         [this, mark](HttpRequest *, qint64 received, qint64) { mark(); downloaded = received; });
    }
    int ends() const { return finished + failed; }
};

// Watches before starting, because started is emitted inside startAsynchronous(). True means the
// request ended in time, whether it finished or failed, so callers must check the outcome as well.
// Use a new Outcome for each request, or the counts add up.
bool runAsync(HttpRequest &request, Outcome &outcome, int limitMs = 10000)
{
    outcome.watch(&request);
    request.startAsynchronous();
    return RunLoopWait::waitUntil([&] { return outcome.ends() > 0; }, limitMs);
}

// The newest request logged for the path, or a default one if there was none. An empty method
// therefore means that nothing reached the server.
SampleRequest lastRequestTo(const QString &path)
{
    const auto seen = TestEnvironment::forum().requestsTo(kHost, path);
    return seen.isEmpty() ? SampleRequest() : seen.last();
}

} // namespace

class TestHttpRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        // Four things outlive a single test: the forum's log, its faults, the shared cookie store
        // and the default User-Agent. Each is reset here so that tests and data rows do not depend
        // on their order.
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
        CookieStore::shared().clear();
        HttpRequest::setDefaultUserAgent(QString());
    }

    void getDeliversBodyAndText()
    {
        HttpRequest request(QUrl(QStringLiteral("http://bbs.molan.test/")));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.started, 1);
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(outcome.failed, 0);
        QVERIFY(outcome.allOnMainThread);
        QVERIFY(request.error().isNull());
        QCOMPARE(request.responseStatusCode(), 200);
        QVERIFY(request.isFinished());
        QVERIFY(!request.isExecuting());
        // The page is GBK and says so; the text comes out right.
        QVERIFY(request.responseString().contains(QStringLiteral("欢迎来到墨岚")));
        QVERIFY(request.responseHeader("content-type").contains("GBK"));
    }

    // The answer's text: the charset it declares, read as GB 18030 when it names the GBK family
    // (pages that say GBK or gb2312 carry GB 18030 characters too); undeclared, UTF-8 when the
    // bytes are UTF-8, else GB 18030; a bad sequence costs one replacement character, not the rest.
    void responseTextFollowsTheDeclaredCharset_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        // Six bytes for two characters: two for the first and four for the second. A decoder
        // limited to the two-byte codes of GBK would get the second one wrong.
        const QByteArray gb18030 = QByteArray::fromHex("c4ab9534b235");   // 墨𠮷
        QTest::newRow("GBK declared, four-byte character") << gb18030 << QByteArray("text/html; charset=GBK")
                                                           << QStringLiteral("墨𠮷");
        // Here the declared name is narrower than the content, so taking gb2312 literally would
        // lose the character.
        QTest::newRow("gb2312 declared, GBK character") << QByteArray::fromHex("e946") << QByteArray("text/html; charset=gb2312")
                                                        << QStringLiteral("镕");
        // Covers two things at once: an alias of the charset name, and quotes that have to come
        // off before the name is looked up.
        QTest::newRow("x-gbk alias, quoted") << gb18030 << QByteArray("text/plain; charset=\"x-gbk\"") << QStringLiteral("墨𠮷");
        // The first two bytes, c4ab, would pass as UTF-8, but 95 cannot begin a UTF-8 character.
        // The check has to cover the whole body before UTF-8 is chosen, not just its beginning.
        QTest::newRow("undeclared GB 18030") << gb18030 << QByteArray("text/html") << QStringLiteral("墨𠮷");
        QTest::newRow("undeclared UTF-8") << QStringLiteral("墨岚").toUtf8() << QByteArray("text/html") << QStringLiteral("墨岚");
        // Each ff byte becomes one U+FFFD, and decoding picks up again at the next byte, so the
        // character after the bad pair survives.
        QTest::newRow("bad sequence in the middle") << QByteArray::fromHex("c7b0ffffbaf3") << QByteArray("text/html; charset=GBK")
                                                    << QStringLiteral("前\uFFFD\uFFFD后");
    }

    void responseTextFollowsTheDeclaredCharset()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        // Each row registers the same path again, and the new handler has to replace the last one
        // for the row to see its own body. The captures are copies, so the handler does not depend
        // on this function's locals.
        TestEnvironment::forum().addRoute(kHost, QStringLiteral("/charset"), [body, contentType](const SampleRequest &) {
            return SampleResponse::bytes(body, contentType);
        });
        HttpRequest request(httpUrl(QStringLiteral("/charset")));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.finished, 1);
        // The raw bytes stay as they were received; decoding happens only for responseString().
        QCOMPARE(request.responseData(), body);
        QCOMPARE(request.responseString(), text);
    }

    void statusOutsideSuccessIsAFailure_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("204 succeeds") << 204;
        QTest::newRow("404") << 404;
        QTest::newRow("500") << 500;
        QTest::newRow("503") << 503;
    }
    void statusOutsideSuccessIsAFailure()
    {
        QFETCH(int, status);
        HttpRequest request(httpUrl(QStringLiteral("/status/%1").arg(status)));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(request.responseStatusCode(), status);
        if (status < 300) {
            QCOMPARE(outcome.finished, 1);
            QVERIFY(request.error().isNull());
            // A 204 has no body, yet a success gives an empty array that is not null. Null is what
            // a dropped or stalled request gives, so callers can tell the two apart.
            QVERIFY(!request.responseDataOrDownloadedFile().isNull());
            return;
        }
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(outcome.finished, 0);
        QCOMPARE(request.error().domain, HttpError::domain());
        QCOMPARE(request.error().code, qint64(HttpError::HttpStatus));
        // The status can be read back from the error alone, without the request. The queue test
        // relies on this when it looks at errors it has put aside.
        QCOMPARE(HttpError::statusOf(request.error()), status);
        QVERIFY(request.error().localizedDescription().contains(QString::number(status)));
        // The error page's body is kept for whoever wants to look at it.
        QCOMPARE(request.responseData(), QByteArray("status ") + QByteArray::number(status));
    }

    void droppedConnectionAndStallFail_data()
    {
        // The fault goes through the table as an int, which needs no metatype registration, and is
        // cast back to the enum before use.
        QTest::addColumn<int>("fault");
        QTest::addColumn<qint64>("code");
        QTest::newRow("dropped") << int(SampleForum::Fault::Drop) << qint64(HttpError::ConnectionFailure);
        QTest::newRow("stalled") << int(SampleForum::Fault::Stall) << qint64(HttpError::TimedOut);
    }
    void droppedConnectionAndStallFail()
    {
        QFETCH(int, fault);
        QFETCH(qint64, code);
        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/fault"), SampleForum::Fault(fault));
        HttpRequest request(httpUrl(QStringLiteral("/ok/fault")));
        // This is what ends the stalled row, after about half a second. The 5 second check below
        // then shows that the request's own limit worked, well before the 8 seconds runAsync()
        // would wait.
        request.setTimeoutSeconds(0.5);
        Outcome outcome;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runAsync(request, outcome, 8000));
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(request.error().domain, HttpError::domain());
        QCOMPARE(request.error().code, code);
        QVERIFY(request.responseDataOrDownloadedFile().isNull());
        QVERIFY(clock.elapsed() < 5000);
    }

    void timeoutIsAlwaysSet_data()
    {
        QTest::addColumn<double>("given");
        QTest::addColumn<double>("kept");
        QTest::newRow("positive") << 2.5 << 2.5;
        QTest::newRow("zero") << 0.0 << HttpRequest::DefaultTimeoutSeconds;
        QTest::newRow("negative") << -3.0 << HttpRequest::DefaultTimeoutSeconds;
        QTest::newRow("nan") << std::nan("") << HttpRequest::DefaultTimeoutSeconds;
        // A finite value that is too large is cut to the maximum: 1.0e7 seconds is about 116 days.
        // Infinity is not treated as a large number; like zero, negative values and NaN, it falls
        // back to the default.
        QTest::newRow("beyond a day") << 1.0e7 << HttpRequest::MaximumTimeoutSeconds;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << HttpRequest::DefaultTimeoutSeconds;
    }
    void timeoutIsAlwaysSet()
    {
        QFETCH(double, given);
        QFETCH(double, kept);
        HttpRequest request(httpUrl(QStringLiteral("/ok/timeout")));
        request.setTimeoutSeconds(given);
        QCOMPARE(request.timeoutSeconds(), kept);
        // Whatever was given, the limits derived from it work (a synchronous run sets one more).
        QVERIFY(request.startSynchronous());
    }

    void headersGoOutAsGiven()
    {
        HttpRequest::setDefaultUserAgent(QStringLiteral("Molan-Default/1.0"));
        HttpRequest plain(httpUrl(QStringLiteral("/ok/plain")));
        Outcome o1;
        QVERIFY(runAsync(plain, o1));
        SampleRequest seen = lastRequestTo(QStringLiteral("/ok/plain"));
        QCOMPARE(seen.header("User-Agent"), QByteArray("Molan-Default/1.0"));
        QVERIFY(!seen.hasHeader("Referer"));
        QVERIFY(!seen.hasHeader("Cookie"));

        // The default User-Agent is still set here, so this request shows that a header of its own
        // takes precedence over it.
        HttpRequest custom(httpUrl(QStringLiteral("/ok/custom")));
        custom.setRequestHeader("User-Agent", "Own/2.0");
        custom.setRequestHeader("Referer", "http://bbs.molan.test/page");
        custom.setRequestHeader("referer", "http://bbs.molan.test/other");  // same header, replaced
        custom.setAllowCompressedResponse(false);
        Outcome o2;
        QVERIFY(runAsync(custom, o2));
        seen = lastRequestTo(QStringLiteral("/ok/custom"));
        QCOMPARE(seen.header("User-Agent"), QByteArray("Own/2.0"));
        QCOMPARE(seen.header("Referer"), QByteArray("http://bbs.molan.test/other"));
        // Refusing compression has to be said on the wire as identity; leaving the header out
        // would not pass.
        QCOMPARE(seen.header("Accept-Encoding"), QByteArray("identity"));
        QCOMPARE(seen.method, QByteArray("GET"));
    }

    void formBodies_data()
    {
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("utf-8") << QByteArray("UTF-8");
        QTest::newRow("gbk") << QByteArray("GBK");
    }
    void formBodies()
    {
        QFETCH(QByteArray, charset);
        HttpRequest request(httpUrl(QStringLiteral("/ok/form")));
        request.setPostStringEncoding(charset);
        // The value holds Chinese text, spaces and an ampersand. Unescaped, the ampersand would
        // split the field in two, and the text encodes to different bytes in each charset.
        request.addPostValue(QStringLiteral("title"), QStringLiteral("墨岚 & 朋友"));
        request.addPostValue(QStringLiteral("text"), QStringLiteral("a=b+c 100%"));
        // addPostValue() appends, while setPostValue() replaces what the key had. That is why two
        // fields arrive and not three.
        request.setPostValue(QStringLiteral("text"), QStringLiteral("replaced"));
        // Adding post values is enough to turn the request into a POST; nothing here sets the
        // method.
        QCOMPARE(request.requestMethod(), QByteArray("POST"));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.finished, 1);
        const SampleRequest seen = lastRequestTo(QStringLiteral("/ok/form"));
        QCOMPARE(seen.method, QByteArray("POST"));
        QVERIFY(seen.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        // The server side has to decode with the charset of the row, because GBK bytes read as
        // UTF-8 would not give the title back.
        const auto fields = charset == "GBK" ? seen.formFieldsGbk() : seen.formFields();
        QCOMPARE(fields.value(QStringLiteral("title")), QStringLiteral("墨岚 & 朋友"));
        QCOMPARE(fields.value(QStringLiteral("text")), QStringLiteral("replaced"));
        QCOMPARE(fields.size(), 2);
    }

    void multipartBodyWithDataAndFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pic.png"));
        // The length is given because the data holds a zero byte, where a plain literal would end.
        // The count is 12: eight bytes before the zero, the zero itself and three after it.
        const QByteArray fileBytes("\x89PNG\r\n\x1a\n\0\1\2\3", 12);
        {
            // The inner scope closes the file, which writes out its buffer, before the request
            // reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(fileBytes);
        }
        HttpRequest request(httpUrl(QStringLiteral("/ok/upload")));
        request.addPostValue(QStringLiteral("title"), QStringLiteral("图"));
        // Again an explicit length, 9, to keep the zero byte in the middle. With the 131072 filler
        // bytes the part is 131081 bytes long, and it must come back identical.
        const QByteArray blob = QByteArray("raw\0bytes", 9) + QByteArray(128 * 1024, 'b');
        request.addData(blob, QStringLiteral("a.bin"), "application/octet-stream", QStringLiteral("blob"));
        // With an empty file name, the name sent is the last part of the path, pic.png.
        request.addFile(path, QString(), "image/png", QStringLiteral("pic"));
        qint64 lastSent = 0;
        connect(&request, &HttpRequest::uploadProgress, this, [&](HttpRequest *, qint64 sent, qint64) { lastSent = sent; });
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.finished, 1);
        const auto parts = lastRequestTo(QStringLiteral("/ok/upload")).multipartParts();
        // The parts are read by position below: value, data, file, in the order they were added.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].name, QStringLiteral("title"));
        QCOMPARE(QString::fromUtf8(parts[0].data), QStringLiteral("图"));
        QCOMPARE(parts[1].fileName, QStringLiteral("a.bin"));
        QCOMPARE(parts[1].data, blob);
        QCOMPARE(parts[2].fileName, QStringLiteral("pic.png"));
        QCOMPARE(parts[2].contentType, QByteArray("image/png"));
        QCOMPARE(parts[2].data, fileBytes);
        QVERIFY(lastSent > 0);
    }

    void unreadableUploadFileFailsWithoutSending()
    {
        HttpRequest request(httpUrl(QStringLiteral("/ok/nofile")));
        // addFile() reports nothing about a missing file. The failure comes when the request is
        // run, through the same failed signal as a network error.
        request.addFile(QStringLiteral("/nonexistent/file.png"), QString(), "image/png", QStringLiteral("pic"));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(request.error().code, qint64(HttpError::UnableToCreateRequest));
        QVERIFY(lastRequestTo(QStringLiteral("/ok/nofile")).method.isEmpty());
    }

    void cookiesFromTheStoreGoOnlyWhereTheyMatch()
    {
        // The server sets a domain cookie and a host-only one; the store keeps both.
        QUrl setUrl = httpUrl(QStringLiteral("/set-cookie"));
        QUrlQuery q;
        // Each c parameter carries one Set-Cookie line. It is percent-encoded because the line has
        // its own equals signs, semicolons and spaces, which must reach the server as part of the
        // value.
        q.addQueryItem(QStringLiteral("c"), QString::fromLatin1(QByteArray("sso=s1; Domain=.molan.test; Path=/").toPercentEncoding()));
        q.addQueryItem(QStringLiteral("c"), QString::fromLatin1(QByteArray("host=h1; Path=/").toPercentEncoding()));
        setUrl.setQuery(q);
        HttpRequest set(setUrl);
        Outcome o1;
        QVERIFY(runAsync(set, o1));
        QCOMPARE(set.responseCookies().size(), 2);
        QCOMPARE(CookieStore::shared().cookies().size(), 2);

        HttpRequest sameHost(httpUrl(QStringLiteral("/ok/same")));
        Outcome o2;
        QVERIFY(runAsync(sameHost, o2));
        QCOMPARE(lastRequestTo(QStringLiteral("/ok/same")).cookies.value(QStringLiteral("sso")), QStringLiteral("s1"));
        QCOMPARE(lastRequestTo(QStringLiteral("/ok/same")).cookies.value(QStringLiteral("host")), QStringLiteral("h1"));

        // A sibling host under molan.test. The cookie with Domain=.molan.test matches it, while
        // the one set without a domain belongs to http.molan.test alone.
        HttpRequest otherHost(QUrl(QStringLiteral("http://bbs.molan.test/")));
        Outcome o3;
        QVERIFY(runAsync(otherHost, o3));
        const auto atForum = TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/"));
        QCOMPARE(atForum.last().cookies.value(QStringLiteral("sso")), QStringLiteral("s1"));
        QVERIFY(!atForum.last().cookies.contains(QStringLiteral("host")));

        // This host name ends in the letters "molan.test" but with no dot before them. A plain
        // suffix comparison would send the domain cookie here, so matching has to respect label
        // boundaries.
        HttpRequest evil(QUrl(QStringLiteral("http://evilmolan.test/")));
        Outcome o4;
        QVERIFY(runAsync(evil, o4));
        const auto atEvil = TestEnvironment::forum().requestsTo(QStringLiteral("evilmolan.test"));
        QCOMPARE(atEvil.size(), 1);
        QVERIFY(!atEvil.last().hasHeader("Cookie"));

        // With the store off, nothing is sent and nothing the answer sets is kept.
        HttpRequest off(setUrl);
        off.setUseCookieStore(false);
        // Emptied before the run, so that a cookie found in the store afterwards could only come
        // from this answer.
        CookieStore::shared().clear();
        Outcome o5;
        QVERIFY(runAsync(off, o5));
        QVERIFY(!lastRequestTo(QStringLiteral("/set-cookie")).hasHeader("Cookie"));
        // Switching the store off affects keeping and sending; the answer's cookies can still be
        // read from the request.
        QCOMPARE(off.responseCookies().size(), 2);
        QVERIFY(CookieStore::shared().cookies().isEmpty());
    }

    void ownCookiesFollowTheRulesOnEveryRedirect()
    {
        // Login cookies of the forum's domain; the redirect chain leaves the domain and comes back.
        QNetworkCookie sso("sso", "login");
        sso.setDomain(QStringLiteral(".molan.test"));
        sso.setPath(QStringLiteral("/"));
        QNetworkCookie deep("deep", "d");
        deep.setDomain(QStringLiteral("http.molan.test"));
        // The narrow path makes this cookie a probe: it fits the last address of the chain, but
        // not /redirect on the same host.
        deep.setPath(QStringLiteral("/ok/inner"));

        // The chain is built from its end backwards, each address percent-encoded into the "to"
        // parameter of the one before. A request goes start, away, back, /ok/inner/end, and each
        // hop decodes one layer to find the next address.
        QUrl back = httpUrl(QStringLiteral("/redirect"));
        back.setQuery(QStringLiteral("to=") + QString::fromLatin1(QByteArray("http://http.molan.test/ok/inner/end").toPercentEncoding()));
        QUrl away(QStringLiteral("http://evilmolan.test/redirect"));
        away.setQuery(QStringLiteral("to=") + QString::fromLatin1(back.toEncoded().toPercentEncoding()));
        TestEnvironment::forum().addRoute(QStringLiteral("evilmolan.test"), QStringLiteral("/redirect"), [](const SampleRequest &r) {
            return SampleResponse::redirect(r.queryValue(QStringLiteral("to")).toUtf8());
        });
        QUrl start = httpUrl(QStringLiteral("/redirect"));
        start.setQuery(QStringLiteral("to=") + QString::fromLatin1(away.toEncoded().toPercentEncoding()));

        HttpRequest request(start);
        // With the store off, the cookies seen by the server can come only from
        // setRequestCookies(), and the store must still be empty at the end.
        request.setUseCookieStore(false);
        request.setRequestCookies({sso, deep});
        request.setRequestMethod("POST");
        request.setPostBody("a=1", "application/x-www-form-urlencoded");
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(request.finalUrl(), httpUrl(QStringLiteral("/ok/inner/end")));
        QCOMPARE(request.responseData(), QByteArray("ok /ok/inner/end"));

        // /redirect on this host is hit twice, by the first request and on the way back from the
        // other domain. The log keeps them in order, so first() is the POST and last() the GET.
        const auto atStart = TestEnvironment::forum().requestsTo(kHost, QStringLiteral("/redirect"));
        QCOMPARE(atStart.size(), 2);
        const SampleRequest first = atStart.first();
        QCOMPARE(atStart.last().method, QByteArray("GET"));
        QCOMPARE(atStart.last().cookies.value(QStringLiteral("sso")), QStringLiteral("login"));
        QCOMPARE(first.method, QByteArray("POST"));
        QCOMPARE(first.cookies.value(QStringLiteral("sso")), QStringLiteral("login"));
        QVERIFY(!first.cookies.contains(QStringLiteral("deep")));
        const auto atEvil = TestEnvironment::forum().requestsTo(QStringLiteral("evilmolan.test"));
        QCOMPARE(atEvil.size(), 1);
        QVERIFY(!atEvil.first().hasHeader("Cookie"));
        QCOMPARE(atEvil.first().method, QByteArray("GET"));  // a 302 after POST goes on as GET
        const SampleRequest last = lastRequestTo(QStringLiteral("/ok/inner/end"));
        // Cookies are matched anew at each hop. The detour through a host that gets none does not
        // lose them, and the deep cookie appears once the path fits.
        QCOMPARE(last.cookies.value(QStringLiteral("sso")), QStringLiteral("login"));
        QCOMPARE(last.cookies.value(QStringLiteral("deep")), QStringLiteral("d"));
        QVERIFY(CookieStore::shared().cookies().isEmpty());
    }

    void cookiesOfAnAddressAreHostOnly_data()
    {
        QTest::addColumn<QString>("setCookie");
        QTest::addColumn<QString>("otherHost");
        QTest::newRow("domain one label up") << "ipc=1; Domain=20.30.40; Path=/" << "1.20.30.40";
        QTest::newRow("dotted domain one label up") << "ipc=1; Domain=.20.30.40; Path=/" << "1.20.30.40";
        QTest::newRow("domain of the address itself") << "ipc=1; Domain=10.20.30.40; Path=/" << "110.20.30.40";
        QTest::newRow("no domain") << "ipc=1; Path=/" << "1.20.30.40";
    }
    void cookiesOfAnAddressAreHostOnly()
    {
        // An address has no parent domain: what 10.20.30.40 sets goes back to it and nowhere else.
        QFETCH(QString, setCookie);
        QFETCH(QString, otherHost);
        SampleForum &forum = TestEnvironment::forum();
        const auto plain = [](const SampleRequest &r) { return SampleResponse::bytes("ok " + r.path.toUtf8(), "text/plain"); };
        forum.addRoute(QStringLiteral("10.20.30.40"), QStringLiteral("/set"), [](const SampleRequest &r) {
            return SampleResponse::bytes("set", "text/plain").addCookie(r.queryValue(QStringLiteral("c")).toUtf8());
        });
        forum.addRoute(QStringLiteral("10.20.30.40"), QStringLiteral("/again"), plain);
        forum.addRoute(otherHost, QStringLiteral("/other"), plain);
        // Runs the same check twice: once with the shared store choosing the cookies, and once
        // with the store off and the cookies handed over by the caller.
        for (const bool store : {true, false}) {
            // The store and the log start empty on each pass, so the counts of 1 below belong to
            // this pass alone and no cookie is left over from the one before.
            CookieStore::shared().clear();
            forum.clearLog();
            QUrl set(QStringLiteral("http://10.20.30.40/set"));
            set.setQuery(QStringLiteral("c=") + QString::fromLatin1(setCookie.toUtf8().toPercentEncoding()));
            HttpRequest first(set);
            first.setUseCookieStore(store);
            Outcome o1;
            QVERIFY(runAsync(first, o1));
            QCOMPARE(o1.finished, 1);
            QCOMPARE(first.responseCookies().size(), 1);
            // Whatever Domain the server gave, the cookie is kept and its domain is the address
            // itself. A wrong domain is narrowed here, not a reason to drop the cookie.
            QCOMPARE(first.responseCookies().first().domain(), QStringLiteral("10.20.30.40"));

            // Without the store, the request's own cookies go through the same matching.
            for (const QString &url : {QStringLiteral("http://10.20.30.40/again"), QStringLiteral("http://%1/other").arg(otherHost)}) {
                // Braces are needed: with parentheses this line would declare a function taking a
                // QUrl named url.
                HttpRequest next{QUrl(url)};
                next.setUseCookieStore(store);
                if (!store)
                    next.setRequestCookies(first.responseCookies());
                Outcome o;
                QVERIFY(runAsync(next, o));
                QCOMPARE(o.finished, 1);
            }
            const auto again = forum.requestsTo(QStringLiteral("10.20.30.40"), QStringLiteral("/again"));
            const auto other = forum.requestsTo(otherHost, QStringLiteral("/other"));
            QCOMPARE(again.size(), 1);
            QCOMPARE(other.size(), 1);
            QCOMPARE(again.first().cookies.value(QStringLiteral("ipc")), QStringLiteral("1"));
            QVERIFY2(!other.first().hasHeader("Cookie"), other.first().header("Cookie").constData());
        }
    }

    void callerCredentialsStayOnTheirHost_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("carried");
        // Headers set by hand carry no domain, so the rule is stricter than for cookies: they
        // follow a redirect only to the same host and port. The redirect status makes no
        // difference, and neither does a shared parent domain.
        QTest::newRow("same host") << "http://http.molan.test/ok/landed" << 302 << true;
        QTest::newRow("same host, 307") << "http://http.molan.test/ok/landed" << 307 << true;
        QTest::newRow("sibling host of the domain") << "http://bbs.molan.test/ok/landed" << 302 << false;
        QTest::newRow("another site") << "http://evilmolan.test/ok/landed" << 302 << false;
        QTest::newRow("another site, 308") << "http://evilmolan.test/ok/landed" << 308 << false;
        QTest::newRow("same host, other port") << "http://http.molan.test:8081/ok/landed" << 302 << false;
    }
    void callerCredentialsStayOnTheirHost()
    {
        QFETCH(QString, target);
        QFETCH(int, status);
        QFETCH(bool, carried);
        SampleForum &forum = TestEnvironment::forum();
        const QUrl targetUrl(target);
        // Routes are registered by host name without a port, so the row with port 8081 uses the
        // same route as the ones without.
        forum.addRoute(targetUrl.host(), QStringLiteral("/ok/landed"),
                       [](const SampleRequest &) { return SampleResponse::bytes("landed", "text/plain"); });
        QUrl start = httpUrl(QStringLiteral("/redirect"));
        // The target goes in with the last arg(). Its escapes, such as %3A and %2F, look like
        // place markers, and a further arg() would replace part of them.
        start.setQuery(QStringLiteral("status=%1&to=%2").arg(status).arg(QString::fromLatin1(target.toUtf8().toPercentEncoding())));
        HttpRequest request(start);
        request.setRequestHeader("Cookie", "session=caller");
        request.setRequestHeader("Authorization", "Basic dXNlcjpwYXNz");
        // An ordinary header must arrive on every row. This shows that credentials are held back
        // one by one, not by dropping all the caller's headers.
        request.setRequestHeader("X-Kept", "yes");
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(request.responseData(), QByteArray("landed"));

        // The first hop has to carry both credentials; otherwise their absence after the redirect
        // would prove nothing.
        const SampleRequest first = lastRequestTo(QStringLiteral("/redirect"));
        QCOMPARE(first.header("Authorization"), QByteArray("Basic dXNlcjpwYXNz"));
        QCOMPARE(first.cookies.value(QStringLiteral("session")), QStringLiteral("caller"));
        const auto landed = forum.requestsTo(targetUrl.host(), QStringLiteral("/ok/landed"));
        QCOMPARE(landed.size(), 1);
        QCOMPARE(landed.first().header("X-Kept"), QByteArray("yes"));
        QCOMPARE(landed.first().hasHeader("Authorization"), carried);
        QCOMPARE(landed.first().hasHeader("Cookie"), carried);
    }

    void tooManyRedirectsFail()
    {
        TestEnvironment::forum().addRoute(kHost, QStringLiteral("/loop"), [](const SampleRequest &) {
            return SampleResponse::redirect("/loop");
        });
        HttpRequest request(httpUrl(QStringLiteral("/loop")));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(request.error().code, qint64(HttpError::TooManyRedirects));
        // Six requests are the first one and five followed redirects. The sixth answer is a
        // redirect too, and that one ends the run with an error.
        QCOMPARE(TestEnvironment::forum().requestsTo(kHost, QStringLiteral("/loop")).size(), 6);
    }

    // A server may send the request anywhere on the web, never into the machine's own files.
    void redirectsLeaveTheWebNever_data()
    {
        QTest::addColumn<QByteArray>("scheme");
        QTest::newRow("file") << QByteArray("file");
        QTest::newRow("data") << QByteArray("data");
    }
    void redirectsLeaveTheWebNever()
    {
        QFETCH(QByteArray, scheme);
        QTemporaryDir dir;
        // A real file with known content, so following the redirect would succeed and its text
        // would show up in the response.
        const QString secret = dir.filePath(QStringLiteral("secret.txt"));
        {
            QFile f(secret);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's own");
        }
        // The data address holds the same text in itself, percent-encoded, so the checks on the
        // body below serve both rows.
        const QByteArray target = scheme == "file" ? QUrl::fromLocalFile(secret).toEncoded()
                                                   : QByteArray("data:text/plain,the%20user%27s%20own");
        TestEnvironment::forum().addRoute(kHost, QStringLiteral("/to-local"), [target](const SampleRequest &) {
            return SampleResponse::redirect(target);
        });
        HttpRequest request(httpUrl(QStringLiteral("/to-local")));
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.failed, 1);
        QCOMPARE(request.error().domain, HttpError::domain());
        // Both ways of reading the body are checked, since the second can also return the content
        // of a file.
        QVERIFY(!request.responseData().contains("the user"));
        QVERIFY(!request.responseDataOrDownloadedFile().contains("the user"));
    }

    void cancelReportsAFailureAndClearingSaysNothing()
    {
        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/hang"), SampleForum::Fault::Stall);
        HttpRequest request(httpUrl(QStringLiteral("/ok/hang")));
        request.setTimeoutSeconds(5);
        Outcome outcome;
        outcome.watch(&request);
        request.startAsynchronous();
        QVERIFY(request.isExecuting());
        // Waits until the server has the request, so that the cancel hits one that is on the wire
        // and not one still to be sent.
        QVERIFY(RunLoopWait::waitUntil([] { return !TestEnvironment::forum().requestsTo(kHost, QStringLiteral("/ok/hang")).isEmpty(); }, 5000));
        request.cancel();
        // No event loop runs between the cancel and this check, so the failure is reported before
        // cancel() returns.
        QCOMPARE(outcome.failed, 1);
        QVERIFY(request.isCancelled());
        QCOMPARE(request.error().code, qint64(HttpError::Cancelled));
        request.cancel();  // a second cancel of an ended request does nothing
        QVERIFY(AppNetwork::settle(&request));
        QCOMPARE(outcome.failed, 1);

        HttpRequest quiet(httpUrl(QStringLiteral("/ok/hang")));
        quiet.setTimeoutSeconds(0.3);
        Outcome silent;
        silent.watch(&quiet);
        quiet.startAsynchronous();
        // The start was already reported inside startAsynchronous(), which is why started is 1
        // below. From here on neither the cancel nor the 0.3 second time-out may reach the
        // outcome.
        quiet.clearDelegatesAndCancel();
        // Past its time-out, and whatever its end could report has been reported.
        QVERIFY(PendingSteps::outlast(300));
        QVERIFY(AppNetwork::settle(&quiet));
        QCOMPARE(silent.started, 1);
        QCOMPARE(silent.ends(), 0);
        QVERIFY(quiet.isCancelled());
    }

    void deletingARunningRequestIsSafe()
    {
        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/hang"), SampleForum::Fault::Stall);
        auto *request = new HttpRequest(httpUrl(QStringLiteral("/ok/hang")));
        request->startAsynchronous();
        // Deleted before the event loop has run again, while the request is still executing.
        // Callbacks on their way must not reach the dead object; the test passes by settling
        // without a crash.
        delete request;
        // Whatever the running request had left to say has come and gone.
        QVERIFY(AppNetwork::settle());
    }

    void synchronousRunOnTheMainThread()
    {
        HttpRequest request(httpUrl(QStringLiteral("/ok/sync")));
        Outcome outcome;
        outcome.watch(&request);
        // The return value tells success from failure. The signals are still sent, and they have
        // arrived by the time the call returns.
        QVERIFY(request.startSynchronous());
        QCOMPARE(outcome.started, 1);
        QCOMPARE(outcome.finished, 1);
        QVERIFY(outcome.allOnMainThread);
        QCOMPARE(request.responseData(), QByteArray("ok /ok/sync"));

        TestEnvironment::forum().setFault(kHost, QStringLiteral("/ok/sync-stall"), SampleForum::Fault::Stall);
        HttpRequest stalled(httpUrl(QStringLiteral("/ok/sync-stall")));
        // As in the asynchronous case, the request's own limit of half a second has to end the
        // stall, far below the 4 seconds allowed.
        stalled.setTimeoutSeconds(0.5);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!stalled.startSynchronous());
        QCOMPARE(stalled.error().code, qint64(HttpError::TimedOut));
        QVERIFY(clock.elapsed() < 4000);
    }

    void synchronousRunOnAWorkerThread()
    {
        bool ok = false;
        QByteArray body;
        Error error;
        // Both requests are created, run and destroyed on the worker. The lambda writes to locals
        // of this function by reference, so the function must not return, nor read them, before
        // the thread has ended.
        QThread *worker = QThread::create([&] {
            HttpRequest request(httpUrl(QStringLiteral("/ok/worker")));
            ok = request.startSynchronous();
            body = request.responseData();
            HttpRequest failing(httpUrl(QStringLiteral("/status/500")));
            failing.startSynchronous();
            error = failing.error();
        });
        worker->start();
        // Waits through RunLoopWait and not QThread::wait(), which would block the main thread
        // while the worker runs.
        QVERIFY(RunLoopWait::waitUntil([&] { return worker->isFinished(); }, 10000));
        // The thread object may be deleted only once it has finished; Qt aborts the program if a
        // running QThread is destroyed.
        delete worker;
        QVERIFY(ok);
        QCOMPARE(body, QByteArray("ok /ok/worker"));
        QCOMPARE(HttpError::statusOf(error), 500);
    }

    void downloadProgressAndDestinationFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.bin"));
        HttpRequest request(httpUrl(QStringLiteral("/big")));
        // With a destination the body goes to the file and responseData() stays empty.
        // responseDataOrDownloadedFile() then reads the file, so it gives all 262144 bytes either
        // way.
        request.setDownloadDestinationPath(path);
        Outcome outcome;
        QVERIFY(runAsync(request, outcome));
        QCOMPARE(outcome.finished, 1);
        QCOMPARE(outcome.downloaded, qint64(256 * 1024));
        QVERIFY(request.responseData().isEmpty());
        QCOMPARE(QFileInfo(path).size(), qint64(256 * 1024));
        QCOMPARE(request.responseDataOrDownloadedFile().size(), 256 * 1024);
    }

    void invalidUrlFailsFromTheEventLoop()
    {
        // Braces again, because HttpRequest request(QUrl()) would be read as a function
        // declaration.
        HttpRequest request{QUrl()};
        Outcome outcome;
        // Watched and started by hand, since runAsync() would already run the event loop and the
        // moment right after the start could not be checked.
        outcome.watch(&request);
        request.startAsynchronous();
        QCOMPARE(outcome.ends(), 0);  // never inside the call that started it
        QVERIFY(RunLoopWait::waitUntil([&] { return outcome.ends() > 0; }, 2000));
        QCOMPARE(request.error().code, qint64(HttpError::UnableToCreateRequest));
    }
};

MOLAN_TEST_MAIN(TestHttpRequest)
#include "tst_http_request.moc"
