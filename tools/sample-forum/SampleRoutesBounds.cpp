#include "SampleForum.h"
#include "SampleThreadPage.h"

#include <QHash>
#include <QMutex>

#include <zlib.h>

#include <memory>

// Dynamic routes of the sample forum for answers without bounds, on bbs.molan.test (for the
// reader) and http.molan.test (for the HTTP layer):
//   /bounds/gzip-bomb<…>?mib=<n>     gzip that opens to n MiB (1 GiB unless given, about 1 MB
//                                    of gzip) of a thread page's blanks, sent gzipped whatever
//                                    the request accepts
//   /bounds/gzip-cut<…>              a thread page's gzip cut off half way (a stream that never
//                                    ends right), its length declared, sent gzipped whatever the
//                                    request accepts
//   /bounds/oversized<…>?posts=<n>   a thread page of n posts (100 000 unless given, about 140 MB),
//                                    its length declared; "chunked" in the path sends it chunked
//   /bounds/bytes?mib=<n>            n MiB of bytes, declared; "&chunked=1" sends them chunked
// Every body is made while it is sent, so the forum never holds one. A trickling answer is any
// route's answer under SampleForum::Fault::Trickle.

namespace {

constexpr qint64 BombOpenedBytes = qint64(1) << 30;
constexpr int PostsPerPiece = 200;
constexpr qint64 BytesPerPiece = 64 * 1024;

SampleThreadPage boundsPage()
{
    SampleThreadPage page;
    page.board = QStringLiteral("bounds");
    page.threadId = 7100001;
    page.title = QStringLiteral("没有尽头的帖子");
    page.owner = {QStringLiteral("无边"), QStringLiteral("7100001"), QStringLiteral("2026-03-01 08:00:00"),
                  QStringLiteral("楼主的话。")};
    return page;
}

// The page without replies, cut where the replies go.
QPair<QByteArray, QByteArray> pageAroundReplies()
{
    const SampleThreadPage page = boundsPage();
    return {SampleEncoding::toGbk(page.htmlBeforeReplies()), SampleEncoding::toGbk(page.htmlAfterReplies())};
}

// The reply of floor `floor`: every reply as long as the others but for its floor's digits.
QByteArray replyBlock(const SampleThreadPage &page, int floor)
{
    SampleThreadPost reply{QStringLiteral("回帖的人"), QStringLiteral("7100002"), QStringLiteral("2026-03-01 09:00:00"),
                           QStringLiteral("这一楼和上一楼一样长，和下一楼也一样长；一页里有十万楼，读到底要很久很久很久。这一楼和上一楼一样长，"
                                          "和下一楼也一样长；一页里有十万楼，读到底要很久很久很久。这一楼和上一楼一样长，和下一楼也一样长。")};
    reply.floor = floor;
    reply.replyId = 710000000 + floor;   // nine digits for every floor of the page
    return SampleEncoding::toGbk(page.replyRow(reply));
}

int digits(qint64 number)
{
    return int(QByteArray::number(number).size());
}

SampleResponse oversizedPage(qint64 posts, bool chunked)
{
    const auto [head, tail] = pageAroundReplies();
    const SampleThreadPage page = boundsPage();
    // A row writes its floor a few times; the rest of it is the same for every floor.
    const qint64 oneDigit = replyBlock(page, 1).size();
    const qint64 floorWritten = replyBlock(page, 10).size() - oneDigit;
    qint64 repliesEnd = head.size() + posts * (oneDigit - floorWritten);
    for (qint64 floor = 1; floor <= posts; ++floor)
        repliesEnd += floorWritten * digits(floor);
    SampleResponse response = SampleResponse::bytes(QByteArray(), "text/html; charset=GBK");
    if (!chunked)
        response.setHeader("Content-Length", QByteArray::number(repliesEnd + tail.size()));
    // The pieces come in order, each asked for once the one before it is sent.
    auto nextFloor = std::make_shared<qint64>(1);
    response.pieces = [head, tail, page, posts, repliesEnd, nextFloor](qint64 sent) -> QByteArray {
        if (sent == 0)
            return head;
        if (sent < repliesEnd) {
            QByteArray piece;
            for (int n = 0; n < PostsPerPiece && *nextFloor <= posts; ++n, ++*nextFloor)
                piece += replyBlock(page, int(*nextFloor));
            return piece;
        }
        return sent == repliesEnd ? tail : QByteArray();
    };
    return response;
}

// Made once for each size: blanks after a page's head, gzipped (about a thousandth of that);
// runs of one byte are all there is to find, so the quick run-length strategy does it.
QByteArray gzipBomb(qint64 openedBytes)
{
    static QMutex mutex;
    static QHash<qint64, QByteArray> made;
    QMutexLocker lock(&mutex);
    if (const auto found = made.constFind(openedBytes); found != made.constEnd())
        return *found;
    const QByteArray bomb = [openedBytes] {
        z_stream stream{};
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 9, Z_RLE) != Z_OK)
            return QByteArray();
        QByteArray out;
        char buffer[64 * 1024];
        const auto run = [&](const QByteArray &input, int flush) {
            stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.constData()));
            stream.avail_in = static_cast<uInt>(input.size());
            do {
                stream.next_out = reinterpret_cast<Bytef *>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, flush);
                out.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
            } while (stream.avail_out == 0);
        };
        run(pageAroundReplies().first, Z_NO_FLUSH);
        const QByteArray blanks(1024 * 1024, ' ');
        for (qint64 done = 0; done < openedBytes; done += blanks.size())
            run(blanks, Z_NO_FLUSH);
        run(pageAroundReplies().second, Z_FINISH);
        deflateEnd(&stream);
        return out;
    }();
    made.insert(openedBytes, bomb);
    return bomb;
}

void registerOn(SampleForum &forum, const QString &host)
{
    forum.addRoute(host, QStringLiteral("/bounds/gzip-bomb*"), [](const SampleRequest &r) {
        const qint64 mib = r.queryValue(QStringLiteral("mib")).toLongLong();
        const qint64 opened = mib > 0 ? qMin(mib * 1024 * 1024, BombOpenedBytes) : BombOpenedBytes;
        return SampleResponse::bytes(gzipBomb(opened), "text/html; charset=GBK").setHeader("Content-Encoding", "gzip");
    });
    forum.addRoute(host, QStringLiteral("/bounds/gzip-cut*"), [](const SampleRequest &) {
        const QByteArray whole = gzipBomb(qint64(1) << 20);
        return SampleResponse::bytes(whole.left(whole.size() / 2), "text/html; charset=GBK").setHeader("Content-Encoding", "gzip");
    });
    forum.addRoute(host, QStringLiteral("/bounds/oversized*"), [](const SampleRequest &r) {
        const qint64 posts = r.queryValue(QStringLiteral("posts")).toLongLong();
        return oversizedPage(posts > 0 ? posts : 100000, r.path.contains(QLatin1String("chunked")));
    });
    forum.addRoute(host, QStringLiteral("/bounds/bytes"), [](const SampleRequest &r) {
        const qint64 total = qMax<qint64>(0, r.queryValue(QStringLiteral("mib")).toLongLong()) * 1024 * 1024;
        SampleResponse response = SampleResponse::bytes(QByteArray(), "application/octet-stream");
        if (r.queryValue(QStringLiteral("chunked")) != QLatin1String("1"))
            response.setHeader("Content-Length", QByteArray::number(total));
        response.pieces = [total](qint64 sent) { return QByteArray(qsizetype(qMin(BytesPerPiece, total - sent)), 'x'); };
        return response;
    });
}

} // namespace

void registerSampleForumBoundsRoutes(SampleForum &forum)
{
    registerOn(forum, QStringLiteral("bbs.molan.test"));
    registerOn(forum, QStringLiteral("http.molan.test"));
}
