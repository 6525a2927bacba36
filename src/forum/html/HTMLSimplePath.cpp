/*
 * Reads a query into a chain of steps and answers it by walking the tree below a node. Each
 * query's parse, refusals included, is kept in a per-thread table, and parsing goes strictly left
 * to right, giving up at the first text it does not know. Evaluation takes the nodes below the
 * context in turn, tests each against the last step, and confirms the earlier steps backwards
 * through its ancestors. Matches are appended during that walk, so they need no sorting.
 */
#include "forum/html/HTMLSimplePath.h"

#include "forum/html/HTMLTree.h"

#include <QHash>

#include <cstring>
#include <string_view>

namespace {

// Narrower than XPath's own names: no colon and no byte above ASCII, so "//svg:a" stops after
// "svg" and parse refuses the whole query.
bool isNameChar(char c, bool first)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
        || (!first && ((c >= '0' && c <= '9') || c == '-' || c == '.'));
}

// A small reader over the query's bytes.
struct Reader {
    const QByteArray &text;
    qsizetype at = 0;

    bool done() const { return at >= text.size(); }
    char peek() const { return done() ? '\0' : text.at(at); }
    void blanks()
    {
        while (!done() && (peek() == ' ' || peek() == '\t'))
            ++at;
    }
    // Moves on only when the whole literal is there, so a failed take can be followed by a try of
    // another one at the same place.
    bool take(const char *literal)
    {
        const qsizetype length = qsizetype(std::strlen(literal));
        if (text.mid(at, length) != literal)
            return false;
        at += length;
        return true;
    }
    QByteArray name()
    {
        const qsizetype start = at;
        if (!done() && isNameChar(peek(), true)) {
            ++at;
            while (!done() && isNameChar(peek(), false))
                ++at;
        }
        return text.mid(start, at - start);
    }
    std::optional<QByteArray> quoted()
    {
        // There is no escape: the value ends at the next quote of the same kind, and '' gives an
        // empty value, not a refusal.
        const char quote = peek();
        if (quote != '\'' && quote != '"')
            return std::nullopt;
        const qsizetype end = text.indexOf(quote, at + 1);
        if (end < 0)
            return std::nullopt;
        QByteArray value = text.mid(at + 1, end - at - 1);
        at = end + 1;
        return value;
    }
};

// The string value of an attribute (no namespace) of that name, or null when there is none.
const xmlAttr *attributeNamed(const xmlNode *node, const QByteArray &name)
{
    for (const xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
        if (!attribute->ns && attribute->name && name == reinterpret_cast<const char *>(attribute->name))
            return attribute;
    }
    return nullptr;
}

QByteArray valueOf(const xmlAttr *attribute)
{
    const xmlNode *child = attribute->children;
    if (!child)
        return QByteArray("");
    // Borrows the node's bytes without a copy, so the result holds only while the tree is
    // unchanged; stepMatches compares it at once. Several children are joined into an owned copy
    // below.
    if (!child->next && child->type == XML_TEXT_NODE && child->content)
        return QByteArray::fromRawData(reinterpret_cast<const char *>(child->content),
                                       qsizetype(std::strlen(reinterpret_cast<const char *>(child->content))));
    xmlChar *joined = xmlNodeListGetString(attribute->doc, child, 1);
    QByteArray value(joined ? reinterpret_cast<const char *>(joined) : "");
    if (joined)
        xmlFree(joined);
    return value;
}

} // namespace

const HTMLSimplePath *HTMLSimplePath::forQuery(const QString &xpath)
{
    // The pointer answered points into this table, so it is good only until the next forQuery on
    // the same thread, which may insert into the table or clear it.
    thread_local QHash<QString, std::optional<HTMLSimplePath>> known;
    auto it = known.find(xpath);
    if (it == known.end()) {
        if (known.size() >= 1024)
            known.clear();
        it = known.insert(xpath, parse(xpath.toUtf8()));
    }
    return it->has_value() ? &**it : nullptr;
}

std::optional<HTMLSimplePath> HTMLSimplePath::parse(const QByteArray &xpath)
{
    HTMLSimplePath path;
    Reader reader{xpath};
    while (!reader.done()) {
        Step step;
        // The longer literal goes first: "/" would also match the start of "//" and leave a slash
        // where the name is due.
        if (reader.take("//"))
            step.anyDepth = true;
        else if (reader.take("/"))
            step.anyDepth = false;
        else
            return std::nullopt;
        step.name = reader.take("*") ? QByteArray("*") : reader.name();
        step.anyName = step.name == "*";
        if (step.name.isEmpty())
            return std::nullopt;
        if (reader.take("[")) {
            reader.blanks();
            const bool contains = reader.take("contains(");
            if (contains)
                reader.blanks();
            if (!reader.take("@"))
                return std::nullopt;
            step.attribute = reader.name();
            if (step.attribute.isEmpty())
                return std::nullopt;
            reader.blanks();
            if (contains) {
                if (!reader.take(","))
                    return std::nullopt;
                reader.blanks();
                const auto value = reader.quoted();
                reader.blanks();
                if (!value || !reader.take(")"))
                    return std::nullopt;
                step.test = Step::Test::Contains;
                step.value = *value;
            } else if (reader.take("=")) {
                reader.blanks();
                const auto value = reader.quoted();
                if (!value)
                    return std::nullopt;
                step.test = Step::Test::Equals;
                step.value = *value;
            } else {
                // A bare [@a]; any other operator, as in [@a!='v'], ends up here too and is
                // refused by the check for "]".
                step.test = Step::Test::Has;
            }
            reader.blanks();
            if (!reader.take("]"))
                return std::nullopt;
        }
        path.m_steps.append(step);
    }
    if (path.m_steps.isEmpty())
        return std::nullopt;
    return path;
}

bool HTMLSimplePath::stepMatches(const Step &step, const xmlNode *node) const
{
    if (node->type != XML_ELEMENT_NODE || node->ns || !node->name)
        return false;
    if (!step.anyName && std::strcmp(step.name.constData(), reinterpret_cast<const char *>(node->name)) != 0)
        return false;
    if (step.test == Step::Test::None)
        return true;
    const xmlAttr *attribute = attributeNamed(node, step.attribute);
    switch (step.test) {
    case Step::Test::Has:
        return attribute;
    case Step::Test::Equals:
        return attribute && valueOf(attribute) == step.value;
    case Step::Test::Contains:
        // contains() of a missing attribute reads the empty text.
        if (step.value.isEmpty())
            return true;
        if (!attribute)
            return false;
        {
            const QByteArray value = valueOf(attribute);
            return std::string_view(value.constData(), size_t(value.size()))
                       .find(std::string_view(step.value.constData(), size_t(step.value.size())))
                != std::string_view::npos;
        }
    case Step::Test::None:
        break;
    }
    return true;
}

// Whether `node` matches the steps up to `step`, the earlier ones by its ancestors below `context`.
bool HTMLSimplePath::chainMatches(const xmlNode *node, qsizetype step, const xmlNode *context) const
{
    // The recursion goes one step back per call, so its depth is bounded by the number of steps,
    // not by the tree.
    const Step &current = m_steps.at(step);
    if (!stepMatches(current, node))
        return false;
    // Evaluation only offers nodes below the context, so a first "//" needs no further check,
    // while a first "/" wants a child of the context.
    if (step == 0)
        return current.anyDepth || node->parent == context;
    if (!current.anyDepth) {
        const xmlNode *parent = node->parent;
        return parent && parent != context && chainMatches(parent, step - 1, context);
    }
    // The nearest ancestor of the right name may not do: for "/div//p" where the context holds a
    // div, in it a div, in it the p, the inner div fails as it is no child of the context, and the
    // outer one then matches.
    for (const xmlNode *up = node->parent; up && up != context; up = up->parent) {
        if (chainMatches(up, step - 1, context))
            return true;
    }
    return false;
}

QList<xmlNodePtr> HTMLSimplePath::evaluate(xmlNodePtr context, bool firstOnly) const
{
    QList<xmlNodePtr> found;
    if (!context || !HTMLTree::hasChildList(context))
        return found;
    // parse refuses a query without steps, so there is at least one here.
    const qsizetype last = m_steps.size() - 1;
    for (xmlNodePtr each = context->children; each; each = HTMLTree::nextInOrder(each, context)) {
        if (each->type == XML_ELEMENT_NODE && chainMatches(each, last, context)) {
            found.append(each);
            if (firstOnly)
                break;
        }
    }
    return found;
}
