#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

// Opens a compressed answer body while it arrives (Content-Encoding gzip, x-gzip or deflate, the
// latter with or without its zlib wrapper; several codings are undone last applied first), and
// never lets the opened body grow past a bound: a small answer that opens to gigabytes stops
// as soon as it passes the bound, having held little more than the bound.
class HttpBodyDecoder {
public:
    enum class Status { Open, Damaged, TooLarge, Unsupported };

    // maxOpenedBytes: the most the opened body may hold.
    HttpBodyDecoder(const QByteArray &contentEncoding, qint64 maxOpenedBytes);
    ~HttpBodyDecoder();
    HttpBodyDecoder(const HttpBodyDecoder &) = delete;
    HttpBodyDecoder &operator=(const HttpBodyDecoder &) = delete;

    // Opens the next compressed bytes onto `opened`; answers false once the body cannot be opened
    // (then `opened` holds no more than the bound).
    bool feed(const QByteArray &compressed, QByteArray &opened);
    // The body ended: answers false when the compressed stream was cut short.
    bool finish();

    Status status() const { return m_status; }
    // Empty while all is well; else what was wrong with the body.
    QString error() const;

private:
    struct Stage;

    bool push(qsizetype stage, const char *data, qsizetype size, QByteArray &opened);
    bool inflateInto(Stage &stage, qsizetype index, const char *data, qsizetype size, QByteArray &opened);
    void fail(Status status);

    QList<QByteArray> m_codings;
    std::vector<std::unique_ptr<Stage>> m_stages;
    qint64 m_maxOpenedBytes;
    qint64 m_openedBytes = 0;
    Status m_status = Status::Open;
    QByteArray m_unsupported;
    bool m_fedAnything = false;
};
