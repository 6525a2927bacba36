/*
 * Runs body bytes through a chain of zlib stages, one for each coding to undo. feed() enters
 * push() at stage 0, inflateInto() hands each block it opens back to push() for the next stage,
 * and past the last stage the bytes are appended under the bound. The first failure stays in
 * m_status and makes later feed() and finish() calls answer false. Call finish() after the last
 * feed(), because only it notices a stream that stopped early.
 */
#include "platform/HttpBodyDecoder.h"

#include <algorithm>
#include <utility>
#include <climits>
#include <zlib.h>

namespace {

// windowBits: 15 + 32 reads a zlib or gzip wrapper (whichever is there), -15 raw deflate.
constexpr int WrappedWindowBits = 15 + 32;
// A negative value tells zlib to expect no header or checksum; 15 is its largest window, 32 KiB,
// so smaller ones can be read too.
constexpr int RawWindowBits = -15;
// zlib counts its input in 32-bit units.
constexpr qsizetype MaxSliceBytes = qsizetype(1) << 30;

// Needs at least two bytes, which push() gathers first. For 0x78 0x9c the low four bits of the
// first byte are 8, and 0x789c is 30876, or 31 * 996, so it passes as zlib.
bool looksWrapped(const QByteArray &head)
{
    const auto b0 = static_cast<unsigned char>(head.at(0));
    const auto b1 = static_cast<unsigned char>(head.at(1));
    const bool gzip = b0 == 0x1f && b1 == 0x8b;
    const bool zlib = (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0;
    return gzip || zlib;
}

} // namespace

// zlib's internal state points back to its z_stream, so a started stage must not move; the vector
// holds it by unique_ptr and can grow freely.
struct HttpBodyDecoder::Stage {
    z_stream stream{};
    bool started = false;
    bool ended = false;
    bool wrapped = true;
    // "deflate" comes wrapped or raw: its first two bytes tell which.
    bool sniffing = false;
    QByteArray sniffed;

    ~Stage()
    {
        if (started)
            inflateEnd(&stream);
    }
    bool start(bool isWrapped)
    {
        wrapped = isWrapped;
        started = inflateInit2(&stream, wrapped ? WrappedWindowBits : RawWindowBits) == Z_OK;
        return started;
    }
};

HttpBodyDecoder::HttpBodyDecoder(const QByteArray &contentEncoding, qint64 maxOpenedBytes)
    : m_maxOpenedBytes(std::max<qint64>(0, maxOpenedBytes))
{
    // For "deflate, gzip" the list becomes gzip, deflate, so stage 0 takes off the outer gzip
    // layer. When only identity or empty parts are given there are no stages, and push() copies
    // the bytes under the same bound.
    for (const QByteArray &part : contentEncoding.split(',')) {
        const QByteArray coding = part.trimmed().toLower();
        if (!coding.isEmpty() && coding != "identity")
            m_codings.prepend(coding);   // undone last applied first
    }
    for (const QByteArray &coding : m_codings) {
        auto stage = std::make_unique<Stage>();
        if (coding == "gzip" || coding == "x-gzip") {
            if (!stage->start(true))
                fail(Status::Damaged);
        } else if (coding == "deflate") {
            // This stage cannot start yet, because its window bits depend on bytes that push() has
            // still to see.
            stage->sniffing = true;
        } else {
            m_unsupported = coding;
            fail(Status::Unsupported);
            break;
        }
        m_stages.push_back(std::move(stage));
    }
}

HttpBodyDecoder::~HttpBodyDecoder() = default;

void HttpBodyDecoder::fail(Status status)
{
    // The first cause wins, so error() keeps reporting what went wrong first.
    if (m_status == Status::Open)
        m_status = status;
}

QString HttpBodyDecoder::error() const
{
    switch (m_status) {
    case Status::Open:
        return QString();
    case Status::Damaged:
        return QStringLiteral("the compressed answer is damaged or cut short");
    case Status::TooLarge:
        return QStringLiteral("the compressed answer opens to more than %1 bytes").arg(m_maxOpenedBytes);
    case Status::Unsupported:
        return QStringLiteral("the answer is compressed with \"%1\", which this client does not read")
            .arg(QString::fromLatin1(m_unsupported));
    }
    return QString();
}

bool HttpBodyDecoder::feed(const QByteArray &compressed, QByteArray &opened)
{
    if (m_status != Status::Open)
        return false;
    if (compressed.isEmpty())
        return true;
    m_fedAnything = true;
    return push(0, compressed.constData(), compressed.size(), opened);
}

bool HttpBodyDecoder::push(qsizetype index, const char *data, qsizetype size, QByteArray &opened)
{
    if (index == qsizetype(m_stages.size())) {
        // Tested before the append, so the bound itself is allowed: with a bound of 100 and 60
        // opened, a block of 40 passes, while one of 41 fails and adds nothing.
        if (m_openedBytes + size > m_maxOpenedBytes) {
            fail(Status::TooLarge);
            return false;
        }
        opened.append(data, size);
        m_openedBytes += size;
        return true;
    }
    Stage &stage = *m_stages[index];
    if (stage.sniffing) {
        // A first piece may be a single byte, so bytes collect here until there are two. The
        // collected bytes are then inflated themselves, since they are the start of the stream.
        stage.sniffed.append(data, size);
        if (stage.sniffed.size() < 2)
            return true;
        stage.sniffing = false;
        if (!stage.start(looksWrapped(stage.sniffed))) {
            fail(Status::Damaged);
            return false;
        }
        const QByteArray head = std::exchange(stage.sniffed, QByteArray());
        return inflateInto(stage, index, head.constData(), head.size(), opened);
    }
    while (size > MaxSliceBytes) {
        if (!inflateInto(stage, index, data, MaxSliceBytes, opened))
            return false;
        data += MaxSliceBytes;
        size -= MaxSliceBytes;
    }
    return inflateInto(stage, index, data, size, opened);
}

bool HttpBodyDecoder::inflateInto(Stage &stage, qsizetype index, const char *data, qsizetype size, QByteArray &opened)
{
    z_stream &z = stage.stream;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    z.avail_in = static_cast<uInt>(size);
    // Output leaves in blocks of at most 64 KiB, so an answer that expands hugely meets the bound
    // after little work.
    char buffer[64 * 1024];
    for (;;) {
        // The flag outlives the call, so a further gzip member that arrives with a later feed() is
        // picked up here. With no input left it stays set, which finish() relies on.
        if (stage.ended) {
            if (z.avail_in == 0)
                return true;
            // A gzip answer may hold several members one after another; after a raw stream
            // whatever follows is no part of it.
            if (!stage.wrapped)
                return true;
            if (inflateReset(&z) != Z_OK) {
                fail(Status::Damaged);
                return false;
            }
            stage.ended = false;
        }
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        const int status = inflate(&z, Z_NO_FLUSH);
        const auto produced = qsizetype(sizeof buffer - z.avail_out);
        if (produced > 0 && !push(index + 1, buffer, produced, opened))
            return false;
        if (status == Z_STREAM_END) {
            stage.ended = true;
            continue;
        }
        if (status == Z_BUF_ERROR)
            return true;   // wants more input
        if (status != Z_OK) {
            fail(Status::Damaged);
            return false;
        }
        // Room left in the buffer means zlib has nothing more to give for this input. A full
        // buffer may hide further output, so the loop runs again even with no input left.
        if (z.avail_in == 0 && z.avail_out != 0)
            return true;
    }
}

bool HttpBodyDecoder::finish()
{
    if (m_status != Status::Open)
        return false;
    // A body with no bytes passes even when a coding was declared, as in the answer to a HEAD
    // request.
    if (!m_fedAnything)
        return true;
    // Each stage must have reached its end marker; a deflate body of one byte never started its
    // stage and counts as damaged.
    for (const auto &stage : m_stages) {
        if (!stage->ended) {
            fail(Status::Damaged);
            return false;
        }
    }
    return true;
}
