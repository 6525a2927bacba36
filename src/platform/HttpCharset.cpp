/*
 * Encodes text through an ICU converter, decodes answer bytes through PageTextDecoder, and reads
 * the charset name from a Content-Type value. The functions share no state, and each encode() call
 * opens and closes its own converter.
 */
#include "platform/HttpCharset.h"

#include "platform/PageTextDecoder.h"

#include <QList>

#include <unicode/ucnv.h>

namespace HttpCharset {

namespace {

struct Converter {
    explicit Converter(const QByteArray &charset)
    {
        UErrorCode status = U_ZERO_ERROR;
        handle = ucnv_open(charset.constData(), &status);
        if (U_FAILURE(status))
            handle = nullptr;
    }
    ~Converter()
    {
        if (handle)
            ucnv_close(handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    UConverter *handle = nullptr;
};

} // namespace

QByteArray encode(const QString &text, const QByteArray &charset)
{
    Converter c(charset);
    if (!c.handle)
        return QByteArray();
    // Empty but not null, so that callers can tell empty text from a failure.
    if (text.isEmpty())
        return QByteArray("");
    const auto *source = reinterpret_cast<const UChar *>(text.utf16());
    UErrorCode status = U_ZERO_ERROR;
    // The first call only measures: with no buffer ICU reports an overflow and the length needed,
    // so that status is expected. It must be reset before the second call, because ICU functions
    // do nothing when handed a failed status.
    const int32_t needed = ucnv_fromUChars(c.handle, nullptr, 0, source, int32_t(text.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return QByteArray();
    QByteArray out(needed, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    ucnv_fromUChars(c.handle, out.data(), needed, source, int32_t(text.size()), &status);
    return U_FAILURE(status) ? QByteArray() : out;
}

QString decode(const QByteArray &bytes, const QByteArray &charset)
{
    if (bytes.isEmpty())
        return QString(QLatin1String(""));
    return PageTextDecoder::decode(bytes, {charset});
}

QByteArray charsetOfContentType(const QByteArray &contentType)
{
    for (const QByteArray &part : contentType.split(';')) {
        const QByteArray p = part.trimmed();
        // Only the name is compared in lower case; the value keeps its own, so Charset="GBK" gives
        // GBK without the quotes.
        if (p.toLower().startsWith("charset=")) {
            QByteArray value = p.mid(8).trimmed();
            if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
                value = value.mid(1, value.size() - 2);
            return value;
        }
    }
    return QByteArray();
}

} // namespace HttpCharset
