#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// One extraction rule: a line of "{{key:value}}" items joined by "-|-" that says where a value
// lies in a forum page (or in its address) and how it is cleaned up. Rules come from the maker's
// server, so nothing in them is trusted: see BBSParserCenter::parserScope for how one is applied.
class BBSNode {
public:
    // The parsed rule, or null when the text is null or no rule (a rule holds a hyphen).
    static std::shared_ptr<BBSNode> NodeFromPath(const QString &ruleText);
    // The text trimmed of blanks, white space and line breaks at both ends.
    static QString FILERString(const QString &text);

    // The integer operation of the rule applied to a text of digits: the result as a decimal
    // text, or the text unchanged when there is no operation, no operand where one is needed,
    // an unknown operation, or a number or result outside 64 bits.
    QString optionHandle(const QString &digits) const;

    // Where evaluation starts: absent or "body", "self", "self.url".
    QString scope() const { return m_scope; }
    void setScope(const QString &scope) { m_scope = scope; }
    // XPath from the start; "./" is the start itself.
    QString xpath() const { return m_xpath; }
    void setXpath(const QString &xpath) { m_xpath = xpath; }
    // What is taken from the found node: "attr", "text", "alltext", "html" or "list".
    QString getscope() const { return m_getscope; }
    void setGetscope(const QString &getscope) { m_getscope = getscope; }
    // The attribute name used with "attr".
    QString key() const { return m_key; }
    void setKey(const QString &key) { m_key = key; }
    QString regex() const { return m_regex; }
    void setRegex(const QString &regex) { m_regex = regex; }
    // The capture group kept, as decimal text; absent is group 1.
    QString capture() const { return m_capture; }
    void setCapture(const QString &capture) { m_capture = capture; }
    QString value() const { return m_value; }
    void setValue(const QString &value) { m_value = value; }
    QString matchregex() const { return m_matchregex; }
    void setMatchregex(const QString &matchregex) { m_matchregex = matchregex; }
    QString match() const { return m_match; }
    void setMatch(const QString &match) { m_match = match; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString &defaultValue) { m_defaultValue = defaultValue; }
    // A text with "%@" where the result goes.
    QString format() const { return m_format; }
    void setFormat(const QString &format) { m_format = format; }
    // "+", "-", "*", "/", "%", "++" or "--".
    QString option() const { return m_option; }
    void setOption(const QString &option) { m_option = option; }
    // Default list when the rule gave two or more values; empty when absent.
    QStringList values() const { return m_values; }
    void setValues(const QStringList &values) { m_values = values; }
    QString okey() const { return m_okey; }
    void setOkey(const QString &okey) { m_okey = okey; }

    bool isAttrScope() const { return m_getscope == QLatin1String("attr"); }
    bool isTextScope() const { return m_getscope == QLatin1String("text"); }
    bool isAllTextScope() const { return m_getscope == QLatin1String("alltext"); }
    bool isHtmlScope() const { return m_getscope == QLatin1String("html"); }
    bool isListScope() const { return m_getscope == QLatin1String("list"); }
    // NO only when match is exactly "0".
    bool isNeedMatch() const { return m_match != QLatin1String("0"); }

private:
    QString m_scope;
    QString m_xpath;
    QString m_getscope;
    QString m_key;
    QString m_regex;
    QString m_capture;
    QString m_value;
    QString m_matchregex;
    QString m_match;
    QString m_defaultValue;
    QString m_format;
    QString m_option;
    QStringList m_values;
    QString m_okey;
};
