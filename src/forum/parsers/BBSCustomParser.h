#pragma once

#include "forum/parsers/BBSHtmlParser.h"

#include <QVariant>

// The base of parsers of answers that are objects already: the constructors keep what they are
// given (bytes, text or any object) as it is.
class BBSCustomParser : public BBSHtmlParser {
    MOLAN_PARSER_CLASS(BBSCustomParser)
public:
    BBSCustomParser() = default;
    ~BBSCustomParser() override = default;

    // A parser of class T holding the object.
    template<class T = BBSCustomParser>
    static std::shared_ptr<T> initWithTemp(const QVariant &object)
    {
        auto parser = std::make_shared<T>();
        static_cast<BBSCustomParser &>(*parser).m_mSrcObject = object;
        return parser;
    }

    QVariant resultObject() const { return m_mSrcObject; }
    bool isReadly() const { return m_mSrcObject.isValid(); }
    bool htmlReadly() const override { return isReadly(); }

protected:
    bool readGBKData(const QByteArray &data, const QString &declaredCharset) override
    {
        Q_UNUSED(declaredCharset);
        m_mSrcObject = data;
        return true;
    }
    bool readHTMLData(const QByteArray &data) override
    {
        m_mSrcObject = data;
        return true;
    }
    bool readHTMLString(const QString &text) override
    {
        m_mSrcObject = text;
        return true;
    }

private:
    QVariant m_mSrcObject;
};
