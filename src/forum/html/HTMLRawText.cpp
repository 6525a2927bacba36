#include "forum/html/HTMLRawText.h"

#include "forum/html/HTMLDocumentCore.h"
#include "forum/html/HTMLReadOptions.h"

#include <cstring>

namespace {

// Every element some HTML parser reads as text: raw text, escapable raw text and plain text.
constexpr const char *kCandidates[] = {"script", "style",    "textarea", "title",     "xmp",
                                       "iframe", "noembed",  "noframes", "noscript",  "plaintext"};

// Whether the tree under `node` holds an element `name` whose text is `text`.
bool holdsElement(xmlNodePtr node, const char *name, const char *text)
{
    for (; node; node = node->next) {
        if (node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char *>(node->name), name) == 0) {
            xmlChar *content = xmlNodeGetContent(node);
            const bool same = content && std::strcmp(reinterpret_cast<const char *>(content), text) == 0;
            xmlFree(content);
            if (same)
                return true;
        }
        if (holdsElement(node->children, name, text))
            return true;
    }
    return false;
}

QList<HTMLRawText::Element> asked()
{
    HTMLDocumentCore::ensureLibraryReady();
    QList<HTMLRawText::Element> elements;
    for (const char *name : kCandidates) {
        // Markup inside the element, then markup after its end tag: which of the two the parser
        // builds as elements tells how it reads the element.
        const QByteArray probe = QByteArray("<html><body><div><") + name + "><b>inside</b></" + name
            + "><i>after</i></div></body></html>";
        htmlDocPtr doc = htmlReadMemory(probe.constData(), int(probe.size()), "", "UTF-8", kHTMLReadOptions);
        if (!doc) {
            elements.append({name, false});
            continue;
        }
        const xmlNodePtr root = reinterpret_cast<xmlNodePtr>(doc);
        if (!holdsElement(root->children, "b", "inside"))
            elements.append({name, holdsElement(root->children, "i", "after")});
        xmlFreeDoc(doc);
    }
    return elements;
}

} // namespace

const QList<HTMLRawText::Element> &HTMLRawText::elements()
{
    static const QList<Element> elements = asked();
    return elements;
}
