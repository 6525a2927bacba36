#include "forum/parsers/BBSPostBodySanitizer.h"

#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLParser.h"
#include "forum/html/HTMLTree.h"
#include "platform/LooseText.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// What happens to an element of a post body.
enum class ElementFate { Keep, Remove, AsText, Unwrap };

ElementFate fateOf(const xmlNode *element)
{
    static const QHash<QByteArray, ElementFate> fates = [] {
        QHash<QByteArray, ElementFate> table;
        // Script and style sheets: their content is code, never text of the post.
        for (const char *name : {"script", "style"})
            table.insert(name, ElementFate::Remove);
        // Chromium reads their content as raw text up to the first matching end tag, whatever
        // libxml2 made of it: only their text stays.
        for (const char *name : {"noscript", "xmp", "title", "textarea", "noembed", "noframes", "plaintext", "listing"})
            table.insert(name, ElementFate::AsText);
        // Other documents and plug-ins, page-wide settings, foreign content (read apart by libxml2
        // and Chromium), templates, forms and their controls: they go, and whatever libxml2 put
        // inside them stays as content, cleaned like the rest. Chromium has no content in most
        // of them (embed, input, …), so what libxml2 nested there is really what follows them.
        for (const char *name : {"iframe", "frame", "frameset", "object", "embed", "applet", "param", "portal", "meta",
                                 "base", "link", "bgsound", "svg", "math", "template", "form", "input", "button",
                                 "select", "option", "optgroup", "datalist", "keygen", "isindex"})
            table.insert(name, ElementFate::Unwrap);
        return table;
    }();
    if (!element->name)
        return ElementFate::Keep;
    // libxml2 writes element names in lower case; only a name our code made may differ.
    const char *raw = reinterpret_cast<const char *>(element->name);
    QByteArray name = QByteArray::fromRawData(raw, qstrlen(raw));
    if (std::any_of(name.cbegin(), name.cend(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        name = name.toLower();
    return fates.value(name, ElementFate::Keep);
}

QString attributeText(const xmlNode *element, const char *name)
{
    xmlChar *value = xmlGetProp(element, reinterpret_cast<const xmlChar *>(name));
    if (!value)
        return QString();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(value));
    xmlFree(value);
    return text;
}

// The browser drops blanks and control characters inside a URL's scheme ("java\tscript:").
QString normalisedScheme(const QString &value)
{
    QString compact;
    compact.reserve(qMin<qsizetype>(value.size(), 32));
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u == 0x7f)
            continue;
        if (u < 0x80) {
            // ASCII: no format characters, and its own lower case.
            compact.append(QChar(u >= 'A' && u <= 'Z' ? char16_t(u + ('a' - 'A')) : u));
            if (compact.size() >= 32 || u == ':')
                break;
            continue;
        }
        if (c.category() == QChar::Other_Format)
            continue;
        compact.append(c.toLower());
        if (compact.size() >= 32 || c == QLatin1Char(':'))
            break;
    }
    return compact;
}

// A style as Chromium reads it: CSS escapes decoded ("\\73" is "s"), comments and blanks gone,
// lower case.
QString plainStyle(const QString &style)
{
    QString plain;
    plain.reserve(style.size());
    for (qsizetype i = 0; i < style.size(); ++i) {
        const QChar c = style.at(i);
        if (c == QLatin1Char('/') && i + 1 < style.size() && style.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = style.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? style.size() : end + 1;
            continue;
        }
        if (c == QLatin1Char('\\')) {
            // Up to six hex digits and one blank after them, or the next character as it is.
            qsizetype j = i + 1;
            char32_t code = 0;
            int digits = 0;
            for (; j < style.size() && digits < 6; ++j, ++digits) {
                const int digit = LooseText::hexDigitValue(style.at(j));
                if (digit < 0)
                    break;
                code = code * 16 + char32_t(digit);
            }
            if (digits > 0) {
                if (j < style.size() && style.at(j).isSpace())
                    ++j;
                if (code > 0 && code <= 0x10FFFF)
                    plain.append(QString::fromUcs4(&code, 1).toLower());
            } else if (j < style.size()) {
                plain.append(style.at(j).toLower());
                ++j;
            }
            i = j - 1;
            continue;
        }
        if (c.isSpace())
            continue;
        plain.append(c.toLower());
    }
    return plain;
}

// A style that could load or run something: old script hooks and script addresses.
bool isActiveStyle(const QString &style)
{
    const QString plain = plainStyle(style);
    for (const char *word : {"expression", "javascript:", "vbscript:", "behavior", "-moz-binding", "@import"}) {
        if (plain.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

// What a body's ids, names and classes are written with, so that none is the id of an element of
// the reader's page, the name of anything its script reads through the document or the window
// ("<img name=body>" would be document.body, "<div id=footerwrap>" the page's footer), or a class
// the page's own elements are drawn by ("<span class=louzhu>" would take the owner's look).
constexpr char kBodyNamePrefix[] = "user-content-";

// The picture pass's own placeholders in a body: the link "http://showimg/<id>" it put before a
// picture, and that picture with the id. Their ids are fresh UUIDs made while the page is read,
// after every body was written, so a body can name none of them: a copy of a placeholder that a
// body writes is markup of the body like any other.
enum class Placeholder { None, Link, Picture };

constexpr char kPlaceholderTarget[] = "http://showimg/";

Placeholder placeholderOf(const xmlNode *element, const QSet<QString> &ids)
{
    if (ids.isEmpty() || !element->name)
        return Placeholder::None;
    if (xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar *>("a")) == 0) {
        const QString target = attributeText(element, "href");
        return target.startsWith(QLatin1String(kPlaceholderTarget))
                && ids.contains(target.sliced(qsizetype(std::size(kPlaceholderTarget)) - 1))
            ? Placeholder::Link
            : Placeholder::None;
    }
    if (xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar *>("img")) == 0)
        return ids.contains(attributeText(element, "id")) ? Placeholder::Picture : Placeholder::None;
    return Placeholder::None;
}

// libxml2 writes "&" in href, src and action as it stands, and Chromium then reads a character
// reference that libxml2 did not know ("java&Tab;script&colon;"). No address has "&" before its
// path or query, so such a value is taken for what Chromium may read in it.
bool hidesReferenceInScheme(const QString &name, const QString &value)
{
    if (!name.endsWith(QLatin1String("href")) && !name.endsWith(QLatin1String("src")) && name != QLatin1String("action")
        && name != QLatin1String("data") && name != QLatin1String("poster") && name != QLatin1String("background"))
        return false;
    for (const QChar c : value) {
        if (c == QLatin1Char('&'))
            return true;
        if (c == QLatin1Char(':') || c == QLatin1Char('/') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return false;
    }
    return false;
}

bool isPictureElement(const xmlNode *element)
{
    for (const char *name : {"img", "video", "source", "picture"}) {
        if (xmlStrcasecmp(element->name, reinterpret_cast<const xmlChar *>(name)) == 0)
            return true;
    }
    return false;
}

// How an attribute is judged, by its name in lower case.
enum class AttributeKind {
    Handler,   // "on…": script, unless it is the reader's own placeholder handler
    Removed,   // always goes
    Style,     // goes when the style could load or run something
    Name,      // "id" and "name": kept apart from the names of the page the body is shown in
    Class,     // "class": each of its names kept apart from the classes of that page
    Other,     // goes when its value is a script address or hides a reference in its scheme
};

AttributeKind kindOf(QStringView lowerName)
{
    if (lowerName.startsWith(u"on"))
        return AttributeKind::Handler;
    if (lowerName == u"id" || lowerName == u"name")
        return AttributeKind::Name;
    if (lowerName == u"class")
        return AttributeKind::Class;
    if (lowerName == u"srcdoc" || lowerName == u"formaction" || lowerName == u"form" || lowerName == u"ping")
        return AttributeKind::Removed;
    if (lowerName == u"style")
        return AttributeKind::Style;
    return AttributeKind::Other;
}

// Whether the attribute surely stays, read from its bytes without making texts: a short ASCII
// name of the kind judged by its value, and a value in one text node with neither ':' (a script
// address has a scheme) nor '&' (a reference the browser may read).
bool isPlainlyHarmless(const xmlAttr *attribute)
{
    const char *name = reinterpret_cast<const char *>(attribute->name);
    if (!name)
        return false;
    char16_t lower[32];
    qsizetype length = 0;
    for (; name[length]; ++length) {
        const auto c = static_cast<unsigned char>(name[length]);
        if (c >= 0x80 || length + 1 == qsizetype(std::size(lower)))
            return false;
        lower[length] = char16_t(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    if (kindOf(QStringView(lower, length)) != AttributeKind::Other)
        return false;
    const xmlNode *only = attribute->children;
    if (!only || only->next || only->type != XML_TEXT_NODE || !only->content)
        return false;
    const char *value = reinterpret_cast<const char *>(only->content);
    return !std::strchr(value, ':') && !std::strchr(value, '&');
}

void putApart(xmlAttrPtr attribute, const QString &value)
{
    if (value.startsWith(QLatin1String(kBodyNamePrefix)))
        return;
    const QByteArray named = kBodyNamePrefix + value.toUtf8();
    HTMLTree::setAttributeValue(attribute, reinterpret_cast<const xmlChar *>(named.constData()));
}

// Every name of a class attribute with the prefix, once: the browser splits class names at ASCII
// blanks, and in the reader's page (no document type) matches them in any letter case.
void putClassesApart(xmlAttrPtr attribute, const QString &value)
{
    const auto isClassBlank = [](QChar c) {
        const char16_t u = c.unicode();
        return u == ' ' || u == '\t' || u == '\n' || u == '\f' || u == '\r';
    };
    QString classes;
    classes.reserve(value.size() + 16);
    bool changed = false;
    for (qsizetype i = 0; i < value.size();) {
        if (isClassBlank(value.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < value.size() && !isClassBlank(value.at(end)))
            ++end;
        const QStringView name = QStringView(value).sliced(i, end - i);
        if (!classes.isEmpty())
            classes += QLatin1Char(' ');
        if (!name.startsWith(QLatin1String(kBodyNamePrefix))) {
            classes += QLatin1String(kBodyNamePrefix);
            changed = true;
        }
        classes += name;
        i = end;
    }
    if (changed)
        HTMLTree::setAttributeValue(attribute, reinterpret_cast<const xmlChar *>(classes.toUtf8().constData()));
}

void cleanAttributes(xmlNodePtr element, const QSet<QString> &placeholderIds)
{
    const bool picture = isPictureElement(element);
    // The picture pass's own link keeps its class and tap handler unchanged, its picture its id:
    // the reader's page knows them by these, which no body can write.
    const Placeholder placeholder = placeholderOf(element, placeholderIds);
    for (xmlAttrPtr attribute = element->properties; attribute;) {
        xmlAttrPtr next = attribute->next;
        if (isPlainlyHarmless(attribute)) {
            attribute = next;
            continue;
        }
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(attribute->name)).toLower();
        xmlChar *raw = xmlNodeListGetString(element->doc, attribute->children, 1);
        const QString value = raw ? QString::fromUtf8(reinterpret_cast<const char *>(raw)) : QString();
        if (raw)
            xmlFree(raw);
        bool remove = false;
        switch (kindOf(name)) {
        case AttributeKind::Handler:
            remove = !(placeholder == Placeholder::Link && name == QLatin1String("onclick")
                       && value == QLatin1String("displayImage(this);"));
            break;
        case AttributeKind::Removed:
            remove = true;
            break;
        case AttributeKind::Style:
            remove = isActiveStyle(value);
            break;
        case AttributeKind::Name:
            if (!(placeholder == Placeholder::Picture && name == QLatin1String("id")))
                putApart(attribute, value);
            break;
        case AttributeKind::Class:
            if (placeholder != Placeholder::Link)
                putClassesApart(attribute, value);
            break;
        case AttributeKind::Other:
            remove = BBSPostBodySanitizer::isScriptURL(value, picture && name == QLatin1String("src"))
                || hidesReferenceInScheme(name, value);
            break;
        }
        if (remove)
            HTMLTree::removeAttribute(attribute);
        attribute = next;
    }
}

// Puts the element's plain text where the element was.
void replaceByText(xmlNodePtr element)
{
    xmlChar *content = xmlNodeGetContent(element);
    if (content && *content) {
        xmlNodePtr text = xmlNewDocText(element->doc, content);
        if (text)
            HTMLTree::link(element->parent, element->prev, element, text);
    }
    if (content)
        xmlFree(content);
}

// Moves the element's children to where it stands; answers the first of them (or null).
xmlNodePtr unwrap(xmlNodePtr element)
{
    xmlNodePtr first = element->children;
    while (xmlNodePtr child = element->children) {
        xmlUnlinkNode(child);
        HTMLTree::link(element->parent, element->prev, element, child);
    }
    return first;
}

} // namespace

bool BBSPostBodySanitizer::isScriptURL(const QString &value, bool pictureSource)
{
    const QString scheme = normalisedScheme(value);
    if (scheme.startsWith(QLatin1String("javascript:")) || scheme.startsWith(QLatin1String("vbscript:"))
        || scheme.startsWith(QLatin1String("livescript:")))
        return true;
    if (scheme.startsWith(QLatin1String("data:")))
        return !(pictureSource && normalisedScheme(value.mid(value.indexOf(QLatin1Char(':')) + 1)).startsWith(QLatin1String("image/")));
    return false;
}

void BBSPostBodySanitizer::sanitize(const HTMLNode &node, const QSet<QString> &placeholderIds)
{
    xmlNodePtr root = node.xml();
    if (!root)
        return;
    if (root->type == XML_ELEMENT_NODE)
        cleanAttributes(root, placeholderIds);
    // One walk in document order; a node that goes is stepped over before it is removed.
    xmlNodePtr current = HTMLTree::hasChildList(root) ? root->children : nullptr;
    while (current) {
        switch (current->type) {
        case XML_ELEMENT_NODE: {
            const ElementFate fate = fateOf(current);
            if (fate == ElementFate::Keep) {
                cleanAttributes(current, placeholderIds);
                current = HTMLTree::nextInOrder(current, root);
                break;
            }
            xmlNodePtr gone = current;
            if (fate == ElementFate::Unwrap) {
                xmlNodePtr first = unwrap(gone);
                current = first ? first : HTMLTree::nextInOrder(gone, root, false);
            } else {
                if (fate == ElementFate::AsText)
                    replaceByText(gone);
                current = HTMLTree::nextInOrder(gone, root, false);
            }
            HTMLTree::removeFromParent(gone);
            break;
        }
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_ENTITY_REF_NODE:
            current = HTMLTree::nextInOrder(current, root, false);
            break;
        default: {
            // Comments, processing instructions, document types: nothing of a post.
            xmlNodePtr gone = current;
            current = HTMLTree::nextInOrder(gone, root, false);
            HTMLTree::removeFromParent(gone);
            break;
        }
        }
    }
}

QString BBSPostBodySanitizer::sanitizedHtml(const QString &html, const QSet<QString> &placeholderIds)
{
    if (html.isEmpty())
        return html;
    const auto document = HTMLParser::initWithString(QStringLiteral("<html><body>%1</body></html>").arg(html));
    const HTMLNode body = document ? document->body() : HTMLNode();
    if (body.isNull())
        return QString();
    sanitize(body, placeholderIds);
    QString clean;
    for (HTMLNode child = body.firstChild(); child; child = child.nextSibling())
        clean += child.XMLString();
    return clean;
}
