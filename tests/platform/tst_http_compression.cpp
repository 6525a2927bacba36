// Compressed answers to requests that chose their own Accept-Encoding (the forum's requests ask
// for "gzip,deflate,sdch"): the HTTP layer opens gzip and deflate, raw or zlib-wrapped, and a
// damaged stream fails with an error that says so.
#include "MolanTest.h"
#include "SampleForum.h"

#include "HttpContentDecoding.h"
#include "HttpError.h"
#include "HttpRequest.h"

namespace {

const QString kHost = QStringLiteral("http.molan.test");

} // namespace

class TestHttpCompression : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { TestEnvironment::forum().clearLog(); }

    void answers_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("acceptEncoding");   // null: the network layer chooses
        QTest::addColumn<QByteArray>("sentCoding");       // what the server says it applied
        QTest::newRow("gzip, asked with sdch") << "/compressed/gzip" << QByteArray("gzip,deflate,sdch") << QByteArray("gzip");
        QTest::newRow("zlib deflate") << "/compressed/deflate" << QByteArray("gzip,deflate,sdch") << QByteArray("deflate");
        QTest::newRow("raw deflate") << "/compressed/raw-deflate" << QByteArray("deflate") << QByteArray("deflate");
        QTest::newRow("gzip, network layer's own choice") << "/compressed/gzip" << QByteArray() << QByteArray("gzip");
        QTest::newRow("sdch only: sent plain") << "/compressed/gzip" << QByteArray("sdch") << QByteArray();
    }

    void answers()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(QByteArray, sentCoding);
        HttpRequest request(QUrl(QStringLiteral("http://") + kHost + path));
        if (!acceptEncoding.isNull())
            request.setRequestHeader("Accept-Encoding", acceptEncoding);
        QVERIFY2(request.startSynchronous(), qPrintable(request.error().localizedDescription()));
        const QString text = request.responseString();
        QVERIFY(text.startsWith(QStringLiteral("<html><head><title>压缩的页面</title>")));
        QVERIFY(text.contains(QStringLiteral("第40楼：压缩过的帖子也要读得出来。")));
        QVERIFY(request.responseData().startsWith("<html>"));

        const auto seen = TestEnvironment::forum().requestsTo(kHost, path);
        QCOMPARE(seen.size(), 1);
        if (!acceptEncoding.isNull())
            QCOMPARE(seen.first().header("Accept-Encoding"), acceptEncoding);
        QCOMPARE(request.responseHeader("Content-Encoding"), sentCoding);
    }

    void damagedStreamFails()
    {
        HttpRequest request(QUrl(QStringLiteral("http://") + kHost + QStringLiteral("/compressed/damaged-gzip")));
        request.setRequestHeader("Accept-Encoding", "gzip,deflate,sdch");
        QVERIFY(!request.startSynchronous());
        QCOMPARE(request.error().domain, HttpError::domain());
        QCOMPARE(request.error().code, qint64(HttpError::DamagedAnswer));
        QVERIFY2(request.error().localizedDescription().contains(QLatin1String("damaged or cut short")),
                 qPrintable(request.error().localizedDescription()));
        QVERIFY(request.responseData().isEmpty());
    }

    void unknownCodingIsAnError()
    {
        const HttpContentDecoding::Result result = HttpContentDecoding::decode("\x0b\x02\x80", "br");
        QVERIFY(result.body.isEmpty());
        QVERIFY(result.error.contains(QLatin1String("\"br\"")));
        QVERIFY(!HttpContentDecoding::isCompressed("identity"));
        QCOMPARE(HttpContentDecoding::decode("plain", "identity").body, QByteArray("plain"));
    }
};

MOLAN_TEST_MAIN(TestHttpCompression)
#include "tst_http_compression.moc"
