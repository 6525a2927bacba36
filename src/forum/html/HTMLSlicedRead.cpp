/*
 * Builds one document from a page cut into slices by parsing the surrounding frame and each slice
 * separately. The frame is parsed with a marked empty element per slice; these are looked up by
 * number, each slice's nodes are moved in front of its element, and the element is then removed.
 * The slices' documents are temporary: what is moved out joins the frame's document, which the
 * caller gets, and the rest is freed.
 */
#include "forum/html/HTMLSlicedRead.h"

#include "forum/html/HTMLReadOptions.h"
#include "forum/html/HTMLSourceText.h"
#include "forum/html/HTMLTagReader.h"
#include "forum/html/HTMLTree.h"

#include <climits>
#include <cstring>

namespace {

// The attribute that marks a slice's place in the frame: the frame is the page's own markup
// around the slices, which holds no slice's text.
constexpr char kSliceMark[] = "data-molan-slice";

htmlDocPtr readPiece(const QByteArray &utf8, int options)
{
    // The parser takes the length as an int, so a longer text is refused, as is an empty one; the
    // caller gets null.
    if (utf8.isEmpty() || utf8.size() > INT_MAX)
        return nullptr;
    return htmlReadMemory(utf8.constData(), int(utf8.size()), "", nullptr,
                          kHTMLReadOptions | HTML_PARSE_IGNORE_ENC | options);
}

// The frame's elements standing for the slices, by slice.
QList<xmlNodePtr> placesIn(htmlDocPtr frame, qsizetype count)
{
    QList<xmlNodePtr> places(count, nullptr);
    for (xmlNodePtr node = xmlDocGetRootElement(frame); node; node = HTMLTree::nextInOrder(node, nullptr)) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        xmlChar *value = xmlGetProp(node, reinterpret_cast<const xmlChar *>(kSliceMark));
        if (!value)
            continue;
        bool ok = false;
        const qsizetype index = QByteArray(reinterpret_cast<const char *>(value)).toLongLong(&ok);
        xmlFree(value);
        if (ok && index >= 0 && index < count && !places.at(index))
            places[index] = node;
    }
    return places;
}

// What libxml2 made of a slice, in order: what its head, its body and the rest of its html element
// hold, and what follows that element.
QList<xmlNodePtr> piecesOf(htmlDocPtr doc)
{
    // Gathered into a list first because the caller unlinks each node, which clears the sibling
    // pointer a direct walk would need to go on.
    QList<xmlNodePtr> pieces;
    const auto takeChildren = [&pieces](xmlNodePtr parent) {
        for (xmlNodePtr child = parent->children; child; child = child->next)
            pieces.append(child);
    };
    for (xmlNodePtr top = doc->children; top; top = top->next) {
        if (top->type == XML_DTD_NODE)
            continue;
        if (top->type != XML_ELEMENT_NODE || std::strcmp(reinterpret_cast<const char *>(top->name), "html") != 0) {
            pieces.append(top);
            continue;
        }
        for (xmlNodePtr child = top->children; child; child = child->next) {
            const char *name = reinterpret_cast<const char *>(child->name);
            if (child->type == XML_ELEMENT_NODE && (std::strcmp(name, "head") == 0 || std::strcmp(name, "body") == 0))
                takeChildren(child);
            else
                pieces.append(child);
        }
    }
    return pieces;
}

} // namespace

htmlDocPtr HTMLSlicedRead::read(const QString &page, const QList<qsizetype> &starts, qsizetype end,
                                QList<xmlNodePtr> *roots)
{
    const QStringView source(page);
    const qsizetype count = starts.size();
    end = count ? qBound(starts.last(), end, source.size()) : source.size();
    QByteArray frame = count ? source.first(starts.first()).toUtf8() : source.toUtf8();
    for (qsizetype i = 0; i < count; ++i) {
        const QByteArray name = source.sliced(starts.at(i) + 1, HTMLTagReader::nameEnd(source, starts.at(i)) - starts.at(i) - 1).toLatin1();
        // A slice at index 0 whose first tag is an li leaves an empty li with the mark set to 0.
        frame += '<' + name + ' ' + kSliceMark + "=\"" + QByteArray::number(i) + "\"></" + name + '>';
    }
    if (count)
        frame += source.sliced(end).toUtf8();
    htmlDocPtr doc = readPiece(HTMLSourceText::repairedUtf8(std::move(frame)), 0);
    // Filled before the null check, so the list has one entry per slice even when no document
    // comes back.
    if (roots)
        *roots = QList<xmlNodePtr>(count, nullptr);
    if (!doc)
        return nullptr;
    // Looked up before any slice is put in, so an attribute of that name inside a slice's own text
    // is not taken for a mark.
    const QList<xmlNodePtr> places = placesIn(doc, count);
    for (qsizetype i = 0; i < count; ++i) {
        xmlNodePtr place = places.at(i);
        const qsizetype to = i + 1 < count ? starts.at(i + 1) : end;
        htmlDocPtr slice = readPiece(HTMLSourceText::repairedUtf8(source.sliced(starts.at(i), to - starts.at(i)).toUtf8()),
                                     HTML_PARSE_NODEFDTD);
        if (place && slice) {
            xmlNodePtr root = nullptr;
            for (xmlNodePtr piece : piecesOf(slice)) {
                // A node must leave the slice's document before that document is freed below, or
                // it would be freed with it. Each goes in directly before the placeholder, which
                // keeps the pieces in order.
                xmlUnlinkNode(piece);
                HTMLTree::adopt(piece, doc, nullptr);
                HTMLTree::link(place->parent, place->prev, place, piece);
                if (!root && piece->type == XML_ELEMENT_NODE)
                    root = piece;
            }
            if (roots)
                (*roots)[i] = root;
        }
        // The placeholder goes even when its slice could not be read, so its mark does not stay in
        // the result.
        if (place) {
            xmlUnlinkNode(place);
            xmlFreeNode(place);
        }
        if (slice)
            xmlFreeDoc(slice);
    }
    return doc;
}
