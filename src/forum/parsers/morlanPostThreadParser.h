#pragma once

#include "forum/parsers/BBSPostThreadParser.h"

#include <QVariant>

// The photo service's answer to a picture upload: {"error", "result", "data": {"photo": [{…}]}}.
class morlanPostThreadParser : public BBSPostThreadParser {
    MOLAN_PARSER_CLASS(morlanPostThreadParser)
public:
    morlanPostThreadParser() = default;
    ~morlanPostThreadParser() override = default;

    // The address of the uploaded picture (medium size, else big, else the plain one), or null.
    // Sets mResutl and mError from the answer's "result" and "error".
    QString parserPostImageResult();

    QVariant mResutl() const { return m_mResutl; }
    void setMResutl(const QVariant &result) { m_mResutl = result; }
    QVariant mError() const { return m_mError; }
    void setMError(const QVariant &error) { m_mError = error; }

protected:
    // The answer is JSON: its text is kept as it came, before the HTML reader (which would decode
    // entities inside the JSON strings) reads it.
    bool readHTMLString(const QString &text) override;
    bool readHTMLData(const QByteArray &data) override;

private:
    QVariant answerObject() const;

    QString m_answerText;
    QVariant m_mResutl;
    QVariant m_mError;
};
