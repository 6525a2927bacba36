/*
 * Builds answers for routes and converts text between Unicode and the GBK family. The text and
 * data helpers all go through bytes(), which sets body and content type, while redirects and
 * errors fill in their own status. Setters return the answer itself, so a route can chain headers
 * and cookies onto a helper's result. The encoding functions wrap ICU and are also what the
 * request side uses for GBK forms.
 */
#include "SampleResponse.h"

#include <unicode/ucnv.h>

#include <utility>
#include <vector>

SampleResponse &SampleResponse::setHeader(const QByteArray &name, const QByteArray &value)
{
    // Replaces the first header of that name in place, so setting "Content-Type" twice leaves the
    // later value only.
    for (auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            h.second = value;
            return *this;
        }
    }
    headers.append({name, value});
    return *this;
}

SampleResponse &SampleResponse::addCookie(const QByteArray &setCookieLine)
{
    // Appends without looking for an earlier one, since each cookie needs its own "Set-Cookie"
    // line; setHeader would overwrite the previous cookie.
    headers.append({"Set-Cookie", setCookieLine});
    return *this;
}

SampleResponse SampleResponse::html(const QString &text)
{
    return bytes(text.toUtf8(), "text/html; charset=UTF-8");
}

SampleResponse SampleResponse::gbkHtml(const QString &text)
{
    return bytes(SampleEncoding::toGbk(text), "text/html; charset=GBK");
}

SampleResponse SampleResponse::gbkHtmlUndeclared(const QString &text)
{
    return bytes(SampleEncoding::toGbk(text), "text/html");
}

SampleResponse SampleResponse::json(const QByteArray &jsonText)
{
    return bytes(jsonText, "application/json; charset=UTF-8");
}

SampleResponse SampleResponse::bytes(const QByteArray &data, const QByteArray &contentType)
{
    SampleResponse r;
    r.body = data;
    r.setHeader("Content-Type", contentType);
    return r;
}

SampleResponse SampleResponse::redirect(const QByteArray &location, int status)
{
    SampleResponse r;
    r.status = status;
    // Only 301 has its own wording; every other status passed here is sent as "Found".
    r.reason = status == 301 ? "Moved Permanently" : "Found";
    r.setHeader("Location", location);
    return r;
}

SampleResponse SampleResponse::error(int status, const QByteArray &reason)
{
    SampleResponse r;
    r.status = status;
    r.reason = reason;
    r.body = QByteArray::number(status) + ' ' + reason + '\n';
    r.setHeader("Content-Type", "text/plain");
    return r;
}

SampleResponse SampleResponse::notFound()
{
    return error(404, "Not Found");
}

SampleResponse SampleResponse::trickled(SampleResponse response, int intervalMs)
{
    // Moves the bytes out, leaving the answer's own body empty because the pieces replace it.
    const QByteArray body = std::exchange(response.body, QByteArray());
    // The size is known here, so declaring it keeps the body from going out chunked.
    response.setHeader("Content-Length", QByteArray::number(body.size()));
    // The function owns a copy of the bytes, so it stays valid after this call returns. For a
    // 3-byte body, sent = 0, 1 and 2 give one byte each, and 3 gives the empty piece that ends it.
    response.pieces = [body](qint64 sent) { return body.mid(sent, 1); };
    response.pieceIntervalMs = intervalMs;
    return response;
}

namespace SampleEncoding {

namespace {
QByteArray convert(const char *to, const char *from, const QByteArray &in)
{
    if (in.isEmpty())
        return QByteArray();
    UErrorCode status = U_ZERO_ERROR;
    // Neither encoding needs more than four bytes for a character, so four per input byte is
    // enough: 10 bytes in reserve 56.
    std::vector<char> out(static_cast<size_t>(in.size()) * 4 + 16);
    const int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()),
                                   in.constData(), static_cast<int32_t>(in.size()), &status);
    // A failed conversion gives the same empty result as empty input. Mere ICU warnings pass, and
    // the returned length n is used, so no terminator is needed.
    if (U_FAILURE(status))
        return QByteArray();
    return QByteArray(out.data(), n);
}
} // namespace

QByteArray toGbk(const QString &text)
{
    // GB18030 encodes every character; for the GBK subset its bytes are the GBK bytes.
    return convert("GB18030", "UTF-8", text.toUtf8());
}

QString fromGbk(const QByteArray &bytes)
{
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes));
}

} // namespace SampleEncoding
