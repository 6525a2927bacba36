// The bounds every request keeps: an answer's body may not pass its size bound, as it comes or,
// compressed, as it opens (a declared length over the bound ends the request before the body),
// a request may not outlast its deadline however steadily bytes still trickle in, and a body to
// send may not pass its own bound (nothing is read or sent then). A request ended by a bound lets
// go of its connection: the next one to that server goes out at once.
#include "MolanTest.h"
#include "SampleForum.h"

#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/NetworkAccess.h"
#include "platform/RunLoopWait.h"

#include <QTemporaryDir>

namespace {

const QString kHost = QStringLiteral("http.molan.test");
constexpr qint64 MiB = 1024 * 1024;

QUrl httpUrl(const QString &path)
{
    return QUrl(QStringLiteral("http://http.molan.test") + path);
}

// Runs the request asynchronously to its end; answers whether it ended within the limit.
bool runToEnd(HttpRequest &request, qint64 *received = nullptr, int limitMs = 60000)
{
    bool ended = false;
    QObject::connect(&request, &HttpRequest::finished, qApp, [&ended] { ended = true; });
    QObject::connect(&request, &HttpRequest::failed, qApp, [&ended] { ended = true; });
    if (received) {
        QObject::connect(&request, &HttpRequest::downloadProgress, qApp,
                         [received](HttpRequest *, qint64 bytes, qint64) { *received = bytes; });
    }
    request.startAsynchronous();
    return RunLoopWait::waitUntil([&ended] { return ended; }, limitMs);
}

// A null Accept-Encoding leaves the choice to the network layer; a bound of 0 keeps the default.
void shape(HttpRequest &request, const QByteArray &acceptEncoding, qint64 bound)
{
    // The forum makes its gzip bomb on first use, which may take a while on a busy machine.
    request.setTimeoutSeconds(60);
    if (!acceptEncoding.isNull())
        request.setRequestHeader("Accept-Encoding", acceptEncoding);
    if (bound > 0)
        request.setMaximumResponseBytes(bound);
}

} // namespace

class TestHttpBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init()
    {
        TestEnvironment::forum().clearLog();
        TestEnvironment::forum().clearFaults();
    }

    void answersOverTheBoundFail_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("acceptEncoding");   // null: the network layer chooses
        QTest::addColumn<qint64>("bound");                // 0: the default bound
        QTest::newRow("declared length") << "/bounds/bytes?mib=8" << QByteArray() << 4 * MiB;
        QTest::newRow("chunked, no length") << "/bounds/bytes?mib=8&chunked=1" << QByteArray() << 4 * MiB;
        QTest::newRow("default bound, declared") << "/bounds/bytes?mib=65" << QByteArray() << qint64(0);
        QTest::newRow("default bound, chunked") << "/bounds/bytes?mib=65&chunked=1" << QByteArray() << qint64(0);
        QTest::newRow("gzip bomb, opened here") << "/bounds/gzip-bomb" << QByteArray("gzip,deflate,sdch") << 4 * MiB;
        QTest::newRow("gzip bomb, default bound") << "/bounds/gzip-bomb" << QByteArray("sdch") << qint64(0);
    }

    void answersOverTheBoundFail()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(qint64, bound);
        HttpRequest request(httpUrl(path));
        shape(request, acceptEncoding, bound);
        QVERIFY(runToEnd(request));
        QVERIFY(!request.error().isNull());
        QCOMPARE(request.error().code, qint64(HttpError::TooLarge));
        QVERIFY2(request.error().localizedDescription().contains(QString::number(request.maximumResponseBytes())),
                 qPrintable(request.error().localizedDescription()));
        QVERIFY(request.responseData().isEmpty());
    }

    void theNetworkLayersOwnOpeningIsBoundToo()
    {
        // No Accept-Encoding of ours: the network layer opens the bomb, and stops it one way or
        // another (its own safety check or our bound); either way the request fails, holding nothing.
        HttpRequest request(httpUrl(QStringLiteral("/bounds/gzip-bomb")));
        shape(request, QByteArray(), 4 * MiB);
        QVERIFY(runToEnd(request));
        QVERIFY(!request.error().isNull());
        QVERIFY(request.responseData().isEmpty());
    }

    void answersWithinTheBoundArrive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("acceptEncoding");
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<qint64>("size");
        // A large picture or file is far from the default bound.
        QTest::newRow("20 MiB, default bound") << "/bounds/bytes?mib=20" << QByteArray() << qint64(0) << 20 * MiB;
        QTest::newRow("20 MiB chunked, default bound") << "/bounds/bytes?mib=20&chunked=1" << QByteArray() << qint64(0) << 20 * MiB;
        QTest::newRow("exactly the bound") << "/bounds/bytes?mib=4" << QByteArray() << 4 * MiB << 4 * MiB;
        QTest::newRow("exactly the bound, chunked") << "/bounds/bytes?mib=4&chunked=1" << QByteArray() << 4 * MiB << 4 * MiB;
        QTest::newRow("compressed page under a small bound")
            << "/compressed/gzip" << QByteArray("gzip,deflate,sdch") << qint64(64 * 1024) << qint64(-1);
    }

    void answersWithinTheBoundArrive()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(qint64, bound);
        QFETCH(qint64, size);
        HttpRequest request(httpUrl(path));
        shape(request, acceptEncoding, bound);
        QVERIFY(runToEnd(request));
        QVERIFY2(request.error().isNull(), qPrintable(request.error().localizedDescription()));
        if (size >= 0)
            QCOMPARE(request.responseData().size(), size);
        else
            QVERIFY(request.responseString().contains(QStringLiteral("第40楼：压缩过的帖子也要读得出来。")));
    }

    // A request given up on (a bound passed, a damaged answer, a silence or a trickle past its
    // limit) lets go of its connection: the next request to that server goes out at once. An
    // answer that arrived whole before it was found too large or damaged (a small bomb, a short
    // answer past a small bound, a cut gzip stream) leaves its connection kept for the next
    // request, and the server then never reads it again, as a hostile server need not: a request
    // sent on it would wait unseen until its own time-out. Only those rows hold the drop to its
    // word. An answer still coming when it is given up (endless, oversize, trickling, silent)
    // closes its connection as it is dropped: those rows show the next request goes out, and
    // would pass without the drop.
    void theNextRequestGoesOutAtOnceAfterAHostileAnswer_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QByteArray>("acceptEncoding");   // null: the network layer chooses
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<double>("deadline");
        QTest::addColumn<qint64>("error");                // 0: any failure
        const int none = int(SampleForum::Fault::None);
        const int deaf = int(SampleForum::Fault::AnswerThenDeaf);
        const qint64 tooLarge = HttpError::TooLarge;
        const qint64 timedOut = HttpError::TimedOut;
        const QByteArray ours("gzip,deflate,sdch");
        QTest::newRow("gzip bomb") << "/bounds/gzip-bomb?mib=32" << deaf << ours << 4 * MiB << 60.0 << 600.0 << tooLarge;
        QTest::newRow("gzip bomb, opened by the network layer") << "/bounds/gzip-bomb?mib=32" << deaf << QByteArray() << 4 * MiB << 60.0
                                                                << 600.0 << qint64(0);
        QTest::newRow("short answer past a small bound") << "/ok/past-a-small-bound" << deaf << QByteArray() << qint64(4) << 60.0
                                                         << 600.0 << tooLarge;
        QTest::newRow("cut gzip stream") << "/bounds/gzip-cut" << deaf << ours << 4 * MiB << 60.0 << 600.0
                                         << qint64(HttpError::DamagedAnswer);
        QTest::newRow("endless body, still coming") << "/bounds/bytes?mib=1024&chunked=1" << none << QByteArray() << 4 * MiB << 60.0
                                                    << 600.0 << tooLarge;
        QTest::newRow("oversize body, still coming") << "/bounds/bytes?mib=100" << none << QByteArray() << 4 * MiB << 60.0 << 600.0
                                                     << tooLarge;
        QTest::newRow("trickling body, still coming") << "/ok/trickle" << int(SampleForum::Fault::Trickle) << QByteArray() << 4 * MiB
                                                      << 60.0 << 2.5 << timedOut;
        QTest::newRow("silent socket, still coming") << "/ok/silent" << int(SampleForum::Fault::Stall) << QByteArray() << 4 * MiB << 2.0
                                                     << 600.0 << timedOut;
    }

    void theNextRequestGoesOutAtOnceAfterAHostileAnswer()
    {
        QFETCH(QString, path);
        QFETCH(int, fault);
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(qint64, bound);
        QFETCH(double, timeout);
        QFETCH(double, deadline);
        QFETCH(qint64, error);
        // No connection kept from before: the hostile answer's is the one the next request could take.
        NetworkAccess::dropKeptConnections(NetworkAccess::managerForCurrentThread());
        const QString pathOnly = QUrl(path).path();
        if (fault != int(SampleForum::Fault::None))
            TestEnvironment::forum().setFault(kHost, pathOnly, SampleForum::Fault(fault), 1);
        HttpRequest hostile(httpUrl(path));
        shape(hostile, acceptEncoding, bound);
        hostile.setTimeoutSeconds(timeout);
        hostile.setDeadlineSeconds(deadline);
        QVERIFY(runToEnd(hostile));
        QVERIFY(!hostile.error().isNull());
        if (error != 0)
            QCOMPARE(hostile.error().code, error);
        QCOMPARE(TestEnvironment::forum().requestsTo(kHost, pathOnly).size(), 1);

        // Its own time-out is the minute a page waits; the server sees it at once.
        const QString next = QStringLiteral("/ok/after-the-hostile-answer");
        HttpRequest after(httpUrl(next));
        after.setTimeoutSeconds(60);
        bool ended = false;
        connect(&after, &HttpRequest::finished, this, [&ended] { ended = true; });
        connect(&after, &HttpRequest::failed, this, [&ended] { ended = true; });
        after.startAsynchronous();
        QTRY_COMPARE_WITH_TIMEOUT(TestEnvironment::forum().requestsTo(kHost, next).size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(ended, 20000);
        QVERIFY2(after.error().isNull(), qPrintable(after.error().localizedDescription()));
        QCOMPARE(after.responseData(), "ok " + next.toUtf8());
    }

    void boundsFallBackToTheDefaults_data()
    {
        QTest::addColumn<double>("deadline");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<double>("keptDeadline");
        QTest::addColumn<qint64>("keptBytes");
        QTest::newRow("given") << 2.5 << qint64(1000) << 2.5 << qint64(1000);
        QTest::newRow("zero") << 0.0 << qint64(0) << HttpRequest::DefaultDeadlineSeconds << HttpRequest::DefaultMaximumResponseBytes;
        QTest::newRow("negative") << -1.0 << qint64(-1) << HttpRequest::DefaultDeadlineSeconds << HttpRequest::DefaultMaximumResponseBytes;
        QTest::newRow("not a number") << std::nan("") << qint64(1) << HttpRequest::DefaultDeadlineSeconds << qint64(1);
        QTest::newRow("beyond a day") << 1.0e7 << qint64(1) << HttpRequest::MaximumTimeoutSeconds << qint64(1);
    }

    void boundsFallBackToTheDefaults()
    {
        QFETCH(double, deadline);
        QFETCH(qint64, bytes);
        QFETCH(double, keptDeadline);
        QFETCH(qint64, keptBytes);
        HttpRequest request(httpUrl(QStringLiteral("/ok/bounds")));
        request.setDeadlineSeconds(deadline);
        request.setMaximumResponseBytes(bytes);
        QCOMPARE(request.deadlineSeconds(), keptDeadline);
        QCOMPARE(request.maximumResponseBytes(), keptBytes);
    }

    void aTrickleEndsAtTheDeadline_data()
    {
        QTest::addColumn<bool>("synchronous");
        QTest::newRow("asynchronous") << false;
        QTest::newRow("synchronous") << true;
    }

    void aTrickleEndsAtTheDeadline()
    {
        QFETCH(bool, synchronous);
        const QString path = QStringLiteral("/ok/trickle");
        TestEnvironment::forum().setFault(kHost, path, SampleForum::Fault::Trickle, 1);
        HttpRequest request(httpUrl(path));
        // Never silent for so long: only the deadline can end it.
        request.setTimeoutSeconds(60);
        request.setDeadlineSeconds(2.5);
        qint64 received = 0;
        if (synchronous) {
            QObject::connect(&request, &HttpRequest::downloadProgress, qApp,
                             [&received](HttpRequest *, qint64 bytes, qint64) { received = bytes; });
            QVERIFY(!request.startSynchronous());
        } else {
            QVERIFY(runToEnd(request, &received));
        }
        QCOMPARE(request.error().code, qint64(HttpError::TimedOut));
        QVERIFY2(request.error().localizedDescription().contains(QLatin1String("within 2.5 s")),
                 qPrintable(request.error().localizedDescription()));
        if (!synchronous)
            QVERIFY(received > 0);   // bytes were arriving all along
        QVERIFY(request.responseData().isEmpty());

        // The same path answered in one go is no failure.
        HttpRequest again(httpUrl(path));
        again.setDeadlineSeconds(2.5);
        QVERIFY(runToEnd(again));
        QVERIFY2(again.error().isNull(), qPrintable(again.error().localizedDescription()));
    }

    void aBodyOverItsBoundIsNeitherReadNorSent_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file part") << "file";
        QTest::newRow("data part") << "data";
        QTest::newRow("raw body") << "raw";
    }

    void aBodyOverItsBoundIsNeitherReadNorSent()
    {
        QFETCH(QString, kind);
        const QString path = QStringLiteral("/ok/upload-") + kind;
        HttpRequest request(httpUrl(path));
        request.addPostValue(QStringLiteral("app"), QStringLiteral("bbs"));
        QTemporaryDir dir;
        const qint64 over = HttpRequest::MaximumRequestBodyBytes + 1;
        if (kind == QLatin1String("file")) {
            // A sparse file: as large as it says, without the disk or memory behind it.
            QFile file(dir.filePath(QStringLiteral("huge.jpg")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(over));
            file.close();
            request.addFile(file.fileName(), QString(), "image/jpeg", QStringLiteral("file"));
        } else if (kind == QLatin1String("data")) {
            request.addData(QByteArray(over, 'x'), QStringLiteral("huge.jpg"), "image/jpeg", QStringLiteral("file"));
        } else {
            request.setPostBody(QByteArray(over, 'x'), "application/octet-stream");
        }
        QVERIFY(!request.startSynchronous());
        QCOMPARE(request.error().code, qint64(HttpError::TooLarge));
        QVERIFY(TestEnvironment::forum().requestsTo(kHost, path).isEmpty());
    }
};

MOLAN_TEST_MAIN(TestHttpBounds)
#include "tst_http_bounds.moc"
