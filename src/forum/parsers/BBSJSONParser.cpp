/*
 * Turns the bytes or text of an answer into a QVariant tree. The byte readers decode to text
 * first, then pass it to readTempJSString, which filters it, parses it and stores the result that
 * jsonResultObject() and htmlReadly() answer from.
 */
#include "forum/parsers/BBSJSONParser.h"

#include "platform/AppLog.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>

QVariant BBSJSONParser::ParserJSONString(const QString &text)
{
    if (text.isNull())
        return QVariant();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (document.isNull()) {
        qCDebug(lcMolan).noquote() << error.errorString();
        return QVariant();
    }
    return document.toVariant();
}

bool BBSJSONParser::readGBKData(const QByteArray &data, const QString &declaredCharset)
{
    return readGBKJSONData(data, declaredCharset);
}

bool BBSJSONParser::readGBKJSONData(const QByteArray &data, const QString &declaredCharset)
{
    if (data.isNull())
        return false;
    const QString text = VLCharsetConvert::stringFromAnswerData(data, VLCharsetConvert::DecodeChain::JSONFromGBK,
                                                                declaredCharset);
    return !text.isNull() && readTempJSString(text);
}

bool BBSJSONParser::readJSONData(const QByteArray &data)
{
    const QString text = VLCharsetConvert::stringFromAnswerData(data, VLCharsetConvert::DecodeChain::PlainJSON);
    return !text.isNull() && readTempJSString(text);
}

bool BBSJSONParser::readTempJSString(const QString &text)
{
    // Assigned even when parsing fails, so an earlier answer does not outlive a bad one:
    // htmlReadly() then turns false. A subclass's filterSourceString sees the text before the
    // parser does.
    m_JsonObj = ParserJSONString(filterSourceString(text));
    return m_JsonObj.isValid() && !m_JsonObj.isNull();
}
