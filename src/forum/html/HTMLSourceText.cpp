#include "forum/html/HTMLSourceText.h"

#include "forum/html/HTMLDocumentCore.h"
#include "forum/html/HTMLRawText.h"
#include "forum/html/HTMLReadOptions.h"
#include "forum/html/HTMLTagSyntax.h"

#include <QByteArrayView>

#include <climits>
#include <cstring>
#include <vector>

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Whether the bytes at `at` spell `word` (lower-case ASCII), case-blind.
bool spellsAt(QByteArrayView text, qsizetype at, const char *word, qsizetype length)
{
    if (at < 0 || at + length > text.size())
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (asciiLower(text[at + i]) != word[i])
            return false;
    }
    return true;
}

// Whether the tag name spelled at `at` (after "<" or "</") is `word` as a whole name.
bool namesAt(QByteArrayView text, qsizetype at, const char *word, qsizetype length)
{
    return spellsAt(text, at, word, length) && (at + length >= text.size() || !HTMLTagSyntax::isNameByte(text[at + length]));
}

// A "</body" or "</html" at `at`.
bool isPageEnd(QByteArrayView text, qsizetype at)
{
    return namesAt(text, at + 2, "body", 4) || namesAt(text, at + 2, "html", 4);
}

// What swallows the page after it when it is never closed: a comment, and every element the
// parser reads as text (a script and a style, more in later libxml2 versions), the latter only as a
// whole tag name ("<scripts>" is no script) and closed only by its whole end tag ("</scripts" closes
// nothing, as a browser reads it).
struct Opener {
    QByteArray open;     // after the "<"
    QByteArray close;    // the closer, "<" included; none for an element that runs to the page's end
    bool isElement;
};

const std::vector<Opener> &openers()
{
    static const std::vector<Opener> list = [] {
        std::vector<Opener> openers{{"!--", "-->", false}};
        for (const HTMLRawText::Element &element : HTMLRawText::elements())
            openers.push_back({element.name, element.endsAtEndTag ? "</" + element.name : QByteArray(), true});
        return openers;
    }();
    return list;
}

bool opensAt(QByteArrayView text, qsizetype at, const Opener &opener)
{
    return opener.isElement ? namesAt(text, at + 1, opener.open.constData(), opener.open.size())
                            : spellsAt(text, at + 1, opener.open.constData(), opener.open.size());
}

} // namespace

namespace HTMLSourceText {

QByteArray repairedUtf8(QByteArray utf8)
{
    const QByteArrayView view(utf8);
    if (view.isEmpty())
        return utf8;
    // A quick look first: most pages close what they open and hold no NUL. One pass over the
    // "<" finds the last opener of each kind and the last closer of each element.
    const std::vector<Opener> &kinds = openers();
    const char *const bytes = view.data();
    const size_t size = size_t(view.size());
    const bool nul = std::memchr(bytes, '\0', size) != nullptr;
    std::vector<qsizetype> lastOpen(kinds.size(), -1);
    std::vector<qsizetype> lastClose(kinds.size(), 0);   // where openers start to count
    // libxml2 ends the body at a "</body>" or "</html>" and leaves out what follows: one that a
    // post wrote is written as text, only the page's last of each stays.
    qsizetype lastBodyEnd = -1;
    qsizetype lastHtmlEnd = -1;
    int pageEnds = 0;
    for (const char *lt = static_cast<const char *>(std::memchr(bytes, '<', size)); lt;
         lt = static_cast<const char *>(std::memchr(lt + 1, '<', size - size_t(lt + 1 - bytes)))) {
        const qsizetype at = lt - bytes;
        if (at + 1 < view.size() && lt[1] == '/') {
            if (isPageEnd(view, at)) {
                ++pageEnds;
                (asciiLower(at + 2 < view.size() ? lt[2] : '\0') == 'b' ? lastBodyEnd : lastHtmlEnd) = at;
                continue;
            }
            for (std::size_t kind = 1; kind < kinds.size(); ++kind) {
                const QByteArray &close = kinds[kind].close;
                if (!close.isEmpty() && namesAt(view, at + 2, close.constData() + 2, close.size() - 2))
                    lastClose[kind] = at + close.size();
            }
            continue;
        }
        for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
            if (opensAt(view, at, kinds[kind])) {
                lastOpen[kind] = at;
                break;
            }
        }
    }
    if (lastOpen[0] >= 0) {
        const qsizetype close = view.lastIndexOf(QByteArrayView("-->"));
        lastClose[0] = close < 0 ? 0 : close + 3;
    }
    bool change = nul || pageEnds > (lastBodyEnd >= 0) + (lastHtmlEnd >= 0);
    for (std::size_t kind = 0; kind < kinds.size(); ++kind)
        change = change || lastOpen[kind] >= lastClose[kind];
    if (!change)
        return utf8;
    QByteArray repaired;
    repaired.reserve(utf8.size() + 64);
    qsizetype copied = 0;
    // Every byte when there is a NUL to replace, else from one "<" to the next.
    const auto next = [&](qsizetype from) { return nul ? from : view.indexOf('<', from); };
    for (qsizetype at = next(0); at >= 0 && at < view.size(); at = next(at + 1)) {
        const char c = view[at];
        if (c == '\0') {
            repaired.append(view.sliced(copied, at - copied));
            repaired.append("\xEF\xBF\xBD");
            copied = at + 1;
            continue;
        }
        if (c != '<')
            continue;
        if (at + 1 < view.size() && view[at + 1] == '/') {
            if (at != lastBodyEnd && at != lastHtmlEnd && isPageEnd(view, at)) {
                repaired.append(view.sliced(copied, at - copied));
                repaired.append("&lt;");
                copied = at + 1;
            }
            continue;
        }
        // An opener after the last closer of its kind is never closed: written as text.
        for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
            if (lastOpen[kind] < 0 || at < lastClose[kind] || !opensAt(view, at, kinds[kind]))
                continue;
            repaired.append(view.sliced(copied, at - copied));
            repaired.append("&lt;");
            copied = at + 1;
            break;
        }
    }
    if (copied == 0)
        return utf8;
    repaired.append(view.sliced(copied));
    return repaired;
}

QByteArray utf8ForReading(const QString &text)
{
    return repairedUtf8(text.toUtf8());
}

bool readsAsPageTrailer(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && HTMLTagSyntax::isBlank(text.at(end - 1).unicode()))
        --end;
    if (end == 0)
        return true;
    // A page cut inside what follows its end ends in the middle of a comment or a script.
    if (text.at(end - 1) != QLatin1Char('>'))
        return false;
    HTMLDocumentCore::ensureLibraryReady();
    const QByteArray utf8 = text.toUtf8();
    htmlDocPtr doc = htmlReadMemory(utf8.constData(), int(qMin<qsizetype>(utf8.size(), INT_MAX)), "", "UTF-8",
                                    kHTMLReadOptions | HTML_PARSE_NODEFDTD);
    if (!doc)
        return false;
    bool trailer = true;
    for (xmlNodePtr node = doc->children; node && trailer;) {
        bool descend = false;
        switch (node->type) {
        case XML_COMMENT_NODE:
            break;
        case XML_TEXT_NODE:
            for (const xmlChar *c = node->content; c && *c && trailer; ++c)
                trailer = HTMLTagSyntax::isBlank(*c);
            break;
        case XML_ELEMENT_NODE: {
            const char *name = reinterpret_cast<const char *>(node->name);
            descend = std::strcmp(name, "html") == 0 || std::strcmp(name, "head") == 0 || std::strcmp(name, "body") == 0;
            trailer = descend || std::strcmp(name, "script") == 0;
            break;
        }
        default:
            trailer = false;
        }
        if (descend && node->children) {
            node = node->children;
            continue;
        }
        while (node && !node->next && node->parent && node->parent != reinterpret_cast<xmlNodePtr>(doc))
            node = node->parent;
        node = node ? node->next : nullptr;
    }
    xmlFreeDoc(doc);
    return trailer;
}

} // namespace HTMLSourceText
