/*
 * Reads values out of a stored request: headers, query items, form fields and multipart parts.
 * Each call parses the raw members afresh and caches nothing, so a changed body or query shows at
 * the next call. The two form readers share one parser and differ only in charset, and the
 * multipart reader relies on the header lookup for the boundary.
 */
#include "SampleRequest.h"

#include "SampleResponse.h"

#include <QUrl>

QByteArray SampleRequest::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

bool SampleRequest::hasHeader(const QByteArray &name) const
{
    // Tells a header sent with an empty value from one that is absent, which the value alone may
    // not show.
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString SampleRequest::queryValue(const QString &key) const
{
    return query().queryItemValue(key, QUrl::FullyDecoded);
}

QString SampleRequest::decodedQueryValue(const QString &key) const
{
    // Decodes the keys before comparing, so "params%5BitemType%5D" and "params[itemType]" both
    // match the plain key.
    const auto items = query().queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (item.first == key)
            return item.second;
    }
    return QString();
}

namespace {

// Splits at "&" and the first "=" before decoding, so an escaped "%26" or "%3D" stays inside its
// value. A field without "=" gets an empty value, and a repeated key keeps its last one: "a=1&a=2"
// gives 2.
QMap<QString, QString> parseForm(const QByteArray &body, bool gbk)
{
    QMap<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Must come before percent-decoding: "a+b%2Bc" becomes "a b+c", while the reverse order
        // would lose the real plus.
        key.replace('+', ' ');
        value.replace('+', ' ');
        const QByteArray k = QByteArray::fromPercentEncoding(key);
        const QByteArray v = QByteArray::fromPercentEncoding(value);
        // The charset applies to the decoded bytes, as one character may span several escapes:
        // "%D6%D0" is the single GBK character "中".
        fields.insert(gbk ? SampleEncoding::fromGbk(k) : QString::fromUtf8(k),
                      gbk ? SampleEncoding::fromGbk(v) : QString::fromUtf8(v));
    }
    return fields;
}

// Finds one parameter of a header value and strips its surrounding quotes: "name" in form-data;
// name="file" gives file. The parameter name is matched case-sensitively, and a missing one gives
// a null array.
QByteArray headerParam(const QByteArray &headerValue, const QByteArray &param)
{
    for (QByteArray piece : headerValue.split(';')) {
        piece = piece.trimmed();
        if (piece.startsWith(param + '=')) {
            QByteArray v = piece.mid(param.size() + 1);
            if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return QByteArray();
}

} // namespace

QMap<QString, QString> SampleRequest::formFields() const
{
    return parseForm(body, false);
}

QMap<QString, QString> SampleRequest::formFieldsGbk() const
{
    return parseForm(body, true);
}

QList<SamplePart> SampleRequest::multipartParts() const
{
    QList<SamplePart> parts;
    const QByteArray type = header("Content-Type");
    // Only the test uses the lower-case copy; the boundary is read from the original because its
    // case matters.
    if (!type.toLower().startsWith("multipart/form-data"))
        return parts;
    const QByteArray boundary = headerParam(type, "boundary");
    if (boundary.isEmpty())
        return parts;
    const QByteArray delimiter = "--" + boundary;
    qsizetype pos = body.indexOf(delimiter);
    while (pos >= 0) {
        pos += delimiter.size();
        // Two dashes after the delimiter mark the end of the whole body.
        if (body.mid(pos, 2) == "--")
            break;
        if (body.mid(pos, 2) == "\r\n")
            pos += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", pos);
        if (headerEnd < 0)
            break;
        // The line break before a delimiter belongs to the delimiter, so searching for both keeps
        // it out of the data. Without a following delimiter the unfinished part is dropped and the
        // earlier ones are kept.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0)
            break;
        SamplePart part;
        for (const QByteArray &line : body.mid(pos, headerEnd - pos).split('\n')) {
            const QByteArray l = line.trimmed();
            const int colon = l.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = l.left(colon).trimmed().toLower();
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParam(value, "name"));
                part.fileName = QString::fromUtf8(headerParam(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        // Four bytes of blank line follow headerEnd: with headerEnd at 60 and next at 70, the data
        // is the 6 bytes from 64.
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        // Steps over the line break only, leaving pos on the delimiter that the loop skips at its
        // top.
        pos = next + 2;
    }
    return parts;
}
