#pragma once

#include "forum/parsers/BBSHtmlParser.h"

#include <QVariant>

// The base of parsers of JSON answers: the constructors read the answer as JSON instead of HTML.
class BBSJSONParser : public BBSHtmlParser {
    MOLAN_PARSER_CLASS(BBSJSONParser)
public:
    BBSJSONParser() = default;
    ~BBSJSONParser() override = default;

    // The parsed answer (a dictionary or a list).
    QVariant jsonResultObject() const { return m_JsonObj; }
    bool htmlReadly() const override { return m_JsonObj.isValid(); }
    // The JSON value of the text; invalid (logged) when it is no JSON.
    static QVariant ParserJSONString(const QString &text);

protected:
    bool readGBKData(const QByteArray &data, const QString &declaredCharset) override;
    bool readHTMLData(const QByteArray &data) override { return readJSONData(data); }
    bool readHTMLString(const QString &text) override { return readJSONString(text); }

    // Bytes decoded code page 936, GB 18030, GBK, UTF-8, Big5-E in turn; a subclass may read
    // its answers in another order.
    virtual bool readGBKJSONData(const QByteArray &data, const QString &declaredCharset);
    virtual bool readJSONData(const QByteArray &data);
    virtual bool readJSONString(const QString &text) { return readTempJSString(text); }
    bool readTempJSString(const QString &text);
    virtual QString filterSourceString(const QString &text) { return text; }

private:
    QVariant m_JsonObj;
};
