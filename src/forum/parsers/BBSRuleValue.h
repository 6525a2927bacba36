#pragma once

#include "forum/html/HTMLNode.h"

#include <QList>
#include <QString>
#include <QStringList>

// What an extraction rule yields: a text, a list of nodes (a "list" rule), a list of default
// texts (a rule with several "value:" items), or nothing.
class BBSRuleValue {
public:
    enum class Kind { Nothing, Text, Nodes, Texts };

    BBSRuleValue() = default;
    static BBSRuleValue fromText(const QString &text)
    {
        BBSRuleValue value;
        if (!text.isNull()) {
            value.m_kind = Kind::Text;
            value.m_text = text;
        }
        return value;
    }
    static BBSRuleValue fromNodes(const QList<HTMLNode> &nodes)
    {
        BBSRuleValue value;
        value.m_kind = Kind::Nodes;
        value.m_nodes = nodes;
        return value;
    }
    static BBSRuleValue fromTexts(const QStringList &texts)
    {
        BBSRuleValue value;
        value.m_kind = Kind::Texts;
        value.m_texts = texts;
        return value;
    }

    Kind kind() const { return m_kind; }
    bool isNothing() const { return m_kind == Kind::Nothing; }
    bool isText() const { return m_kind == Kind::Text; }
    bool isNodes() const { return m_kind == Kind::Nodes; }
    bool isTexts() const { return m_kind == Kind::Texts; }

    // The text; null unless the value is one.
    QString text() const { return m_text; }
    // The nodes of a list rule; empty otherwise.
    QList<HTMLNode> nodes() const { return m_nodes; }
    // The default texts; empty otherwise.
    QStringList texts() const { return m_texts; }

private:
    Kind m_kind = Kind::Nothing;
    QString m_text;
    QList<HTMLNode> m_nodes;
    QStringList m_texts;
};
