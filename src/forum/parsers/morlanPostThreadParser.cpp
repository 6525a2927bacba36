/*
 * Digs the address of an uploaded picture out of the photo service's JSON answer. Both readers
 * store the raw text before the base class parses the input, so answerObject can try that text
 * first and the parsed page second. parserPostImageResult works on whatever was read last, so a
 * read has to come before it.
 */
#include "forum/parsers/morlanPostThreadParser.h"

#include "foundation/EXLib/UIKit-EX/NSDictionary+EX.h"
#include "foundation/Common/Utility.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

bool morlanPostThreadParser::readHTMLString(const QString &text)
{
    m_answerText = text;
    return BBSPostThreadParser::readHTMLString(text);
}

bool morlanPostThreadParser::readHTMLData(const QByteArray &data)
{
    m_answerText = VLCharsetConvert::stringFromUTF8Data(data);
    return BBSPostThreadParser::readHTMLData(data);
}

QVariant morlanPostThreadParser::answerObject() const
{
    // The answer's own text first; an answer wrapped in a page is read from the page's text.
    const QVariant direct = Utility::ParserJSONString(m_answerText.trimmed());
    // JSON that is not a dictionary, such as a bare list, also falls through to the page text.
    if (direct.metaType().id() == QMetaType::QVariantMap)
        return direct;
    const HTMLNode page = body();
    return page.isNull() ? QVariant() : Utility::ParserJSONString(page.allContents().trimmed());
}

QString morlanPostThreadParser::parserPostImageResult()
{
    // Cleared first, so an unreadable answer does not leave the result or error of an earlier call
    // behind.
    m_mResutl.clear();
    m_mError.clear();
    const QVariant object = answerObject();
    if (object.metaType().id() != QMetaType::QVariantMap)
        return QString();
    const QVariantMap answer = object.toMap();
    // Both are taken before the photo is looked for: an answer without "data" still reports them,
    // although the address returned is null.
    m_mError = NSDictionary_EX::safe_objectForKey(answer, QStringLiteral("error"));
    m_mResutl = NSDictionary_EX::safe_objectForKey(answer, QStringLiteral("result"));
    const QVariant data = answer.value(QStringLiteral("data"));
    if (data.metaType().id() != QMetaType::QVariantMap)
        return QString();
    const QVariant photos = data.toMap().value(QStringLiteral("photo"));
    if (photos.metaType().id() != QMetaType::QVariantList || photos.toList().isEmpty())
        return QString();
    const QVariant first = photos.toList().first();
    if (first.metaType().id() != QMetaType::QVariantMap)
        return QString();
    const QVariantMap photo = first.toMap();
    for (const char *key : {"mediumurl", "bigurl", "url"}) {
        const QVariant address = photo.value(QString::fromLatin1(key));
        // A null or empty address is no address: the next size is taken.
        if (address.metaType().id() == QMetaType::QString && !address.toString().isEmpty())
            return address.toString();
    }
    return QString();
}
