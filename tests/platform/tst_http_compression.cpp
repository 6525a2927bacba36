// Compressed answers to requests that chose their own Accept-Encoding (the forum's requests ask
// for "gzip,deflate,sdch"): the HTTP layer opens gzip and deflate, raw or zlib-wrapped, and a
// damaged stream fails with an error that says so. A body that arrives in pieces opens the same
// however it is cut, and opens no further than its bound.
#include "MolanTest.h"
#include "SampleForum.h"

#include "platform/HttpBodyDecoder.h"
#include "platform/HttpContentDecoding.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"

#include <zlib.h>

namespace {

// The requests and the look-ups in the forum's log both use this host, so a request is found again
// by the same host and path it was sent to.
const QString kHost = QStringLiteral("http.molan.test");

// zlib's windowBits: 15 + 16 writes a gzip wrapper, 15 a zlib one, -15 none.
QByteArray compressed(const QByteArray &data, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    // deflateBound gives the largest size the stream can take, wrapper included, so the single
    // deflate call with Z_FINISH below has room to end the stream and needs no loop. It must come
    // after deflateInit2, whose settings it reads.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    // zlib's next_in is not const by default, but deflate only reads from it, so the cast leaves
    // the data unchanged.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // The buffer was made for the worst case and is uninitialized past what deflate wrote;
    // total_out cuts it to the real stream, so no stray bytes follow it as trailing garbage.
    out.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// Varied text, so that the streams have real back-references across pieces.
QByteArray sampleText()
{
    // The text is the same at each call, so a size taken in a _data function fits the text made in
    // the test. The numbers run 0, 919, 838 and so on, and repeat after 1000 posts, that is every
    // 30890 bytes, which is still inside deflate's 32 KiB window. The whole is 92670 bytes.
    QByteArray text;
    for (int i = 0; i < 3000; ++i)
        text += "post " + QByteArray::number(i * 7919 % 1000) + ": the reader reads on. ";
    return text;
}

} // namespace

// Two kinds of test share this class. Some send an HttpRequest to the sample forum and look at
// both ends: what the request gives back and what the forum logged. The others need no server:
// they hand bytes, mostly made by compressed(), straight to HttpBodyDecoder (in pieces) or
// HttpContentDecoding (in one go), and expect the two to agree.
class TestHttpCompression : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each data row too, so the count of requests in answers() covers that row alone.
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
        // The server has no coding in common with this request, so the page comes plain, and the
        // missing Content-Encoding compares equal to the empty array here.
        QTest::newRow("sdch only: sent plain") << "/compressed/gzip" << QByteArray("sdch") << QByteArray();
    }

    void answers()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, acceptEncoding);
        QFETCH(QByteArray, sentCoding);
        HttpRequest request(QUrl(QStringLiteral("http://") + kHost + path));
        // Null and empty differ here: a null value sets no header at all, which is what leaves the
        // choice to the network layer.
        if (!acceptEncoding.isNull())
            request.setRequestHeader("Accept-Encoding", acceptEncoding);
        QVERIFY2(request.startSynchronous(), qPrintable(request.error().localizedDescription()));
        const QString text = request.responseString();
        // The Chinese title comes out right only if the body is opened first and its text decoded
        // afterwards.
        QVERIFY(text.startsWith(QStringLiteral("<html><head><title>压缩的页面</title>")));
        QVERIFY(text.contains(QStringLiteral("第40楼：压缩过的帖子也要读得出来。")));
        QVERIFY(request.responseData().startsWith("<html>"));

        const auto seen = TestEnvironment::forum().requestsTo(kHost, path);
        // Exactly one request: the page was not fetched a second time in another coding.
        QCOMPARE(seen.size(), 1);
        if (!acceptEncoding.isNull())
            QCOMPARE(seen.first().header("Accept-Encoding"), acceptEncoding);
        // The header still tells what the server applied, although responseData() already holds
        // the opened body.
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
        // Whatever opened before the damage showed is not handed on.
        QVERIFY(request.responseData().isEmpty());
    }

    void openingInPiecesMatchesTheWhole_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray text = sampleText();
        const QByteArray half = text.left(text.size() / 2);
        QTest::newRow("gzip") << QByteArray("gzip") << compressed(text, 31) << text;
        QTest::newRow("zlib deflate") << QByteArray("deflate") << compressed(text, 15) << text;
        QTest::newRow("raw deflate") << QByteArray("deflate") << compressed(text, -15) << text;
        // A gzip body may be several members one after another; the end of the first must not end
        // the body. x-gzip is the old name for gzip.
        QTest::newRow("two gzip members") << QByteArray("x-gzip") << compressed(half, 31) + compressed(text.mid(half.size()), 31)
                                          << text;
        // Codings are listed in the order they were applied, so the last one, gzip, is opened
        // first and the raw deflate inside it second.
        QTest::newRow("gzip of deflate") << QByteArray("deflate, gzip") << compressed(compressed(text, -15), 31) << text;
    }

    void openingInPiecesMatchesTheWhole()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, expected);
        QCOMPARE(HttpContentDecoding::decode(body, coding).body, expected);
        // Pieces of one byte split each header and trailer, so the decoder has to carry its state
        // from one feed() to the next.
        for (const qsizetype pieceSize : {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(4096)}) {
            // The bound is exactly the opened size: an answer that just fits must pass, however it
            // is cut.
            HttpBodyDecoder decoder(coding, expected.size());
            QByteArray opened;
            for (qsizetype at = 0; at < body.size(); at += pieceSize)
                QVERIFY2(decoder.feed(body.mid(at, pieceSize), opened), qPrintable(decoder.error()));
            // Pieces that fed well do not yet make a whole stream; finish() is what tells that the
            // end was reached.
            QVERIFY2(decoder.finish(), qPrintable(QStringLiteral("pieces of %1").arg(pieceSize)));
            QCOMPARE(opened, expected);
        }
    }

    void openingStopsAtTheBound_data()
    {
        QTest::addColumn<qint64>("bound");
        QTest::addColumn<bool>("opens");
        const qint64 size = sampleText().size();
        // With 92670 bytes of text the bounds here are 92669, 9267, 0 and 92670. Zero is taken
        // literally by the decoder and lets nothing out, unlike a zero given to HttpRequest, which
        // keeps its default.
        QTest::newRow("one byte short") << size - 1 << false;
        QTest::newRow("a tenth") << size / 10 << false;
        QTest::newRow("nothing") << qint64(0) << false;
        QTest::newRow("exactly") << size << true;
    }

    void openingStopsAtTheBound()
    {
        QFETCH(qint64, bound);
        QFETCH(bool, opens);
        const QByteArray text = sampleText();
        const QByteArray body = compressed(text, 31);
        HttpBodyDecoder decoder("gzip", bound);
        QByteArray opened;
        bool fed = true;
        for (qsizetype at = 0; at < body.size() && fed; at += 512)
            fed = decoder.feed(body.mid(at, 512), opened);
        // The loop stops at the first refused piece, and finish() is then not called, so the
        // status checked below is the one feed() left.
        QCOMPARE(fed && decoder.finish(), opens);
        // Holds on failure as well: the decoder stops before passing the bound, not after.
        QVERIFY(opened.size() <= bound);
        if (!opens) {
            QCOMPARE(decoder.status(), HttpBodyDecoder::Status::TooLarge);
            QVERIFY(decoder.error().contains(QString::number(bound)));
            // Once failed, it takes nothing more.
            QVERIFY(!decoder.feed(body, opened));
            QVERIFY(opened.size() <= bound);
        }
        const HttpContentDecoding::Result whole = HttpContentDecoding::decode(body, "gzip", bound);
        QCOMPARE(whole.error.isEmpty(), opens);
        // In one go a failure gives an empty body, whereas the decoder's caller may be left with
        // the part that opened.
        QCOMPARE(whole.body, opens ? text : QByteArray());
    }

    void cutShortOrTrailingGarbageIsDamage_data()
    {
        QTest::addColumn<QByteArray>("coding");
        QTest::addColumn<QByteArray>("body");
        const QByteArray gzip = compressed(sampleText(), 31);
        // A gzip trailer is 8 bytes, so cutting 10 also takes the last two bytes of the compressed
        // data.
        QTest::newRow("gzip cut short") << QByteArray("gzip") << gzip.left(gzip.size() - 10);
        QTest::newRow("gzip then garbage") << QByteArray("gzip") << gzip + "not gzip at all";
        // The letter x is 0x78, a common first byte of a zlib wrapper. One byte cannot settle
        // whether the stream is wrapped or raw, and the body ending there must still count as
        // damage.
        QTest::newRow("one byte of deflate") << QByteArray("deflate") << QByteArray("x");
        QTest::newRow("plain text called gzip") << QByteArray("gzip") << QByteArray("<html>plain</html>");
    }

    void cutShortOrTrailingGarbageIsDamage()
    {
        QFETCH(QByteArray, coding);
        QFETCH(QByteArray, body);
        // 1048576 bytes is far above the 92670 of the sample, so a failure here cannot come from
        // the bound.
        HttpBodyDecoder decoder(coding, 1 << 20);
        QByteArray opened;
        // Either call may find the damage: a wrong header can show while feeding, a missing end
        // only when no more bytes will come.
        const bool ok = decoder.feed(body, opened) && decoder.finish();
        QVERIFY(!ok);
        QCOMPARE(decoder.status(), HttpBodyDecoder::Status::Damaged);
        QVERIFY(decoder.error().contains(QLatin1String("damaged or cut short")));
    }

    void unknownCodingIsAnError()
    {
        const HttpContentDecoding::Result result = HttpContentDecoding::decode("\x0b\x02\x80", "br");
        QVERIFY(result.body.isEmpty());
        // The error quotes the coding's name, and the body is not passed on as if it were plain.
        QVERIFY(result.error.contains(QLatin1String("\"br\"")));
        QVERIFY(!HttpContentDecoding::isCompressed("identity"));
        // identity means no coding was applied: the bytes come back as they are, without an error.
        QCOMPARE(HttpContentDecoding::decode("plain", "identity").body, QByteArray("plain"));
    }
};

MOLAN_TEST_MAIN(TestHttpCompression)
#include "tst_http_compression.moc"
