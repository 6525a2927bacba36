#pragma once

#include <QString>

#include <libxml/tree.h>

// Writes nodes out: their markup as the document's own dump writes it, and their text as
// xmlNodeGetContent gives it. Both go through buffers that double as they fill: libxml2 makes its
// own buffers grow by just what each write needs, so writing a large node (a write for every tag
// and text piece) copied the whole buffer again at every step, quadratic in the node's size.
class HTMLNodeWriter {
public:
    // The node's markup (a document: its content, formatted); null for a namespace or on failure.
    static QString markup(xmlNodePtr node);
    // The text of the node and every node below it, entities replaced; empty for a node without.
    static QString textContent(const xmlNode *node);
};
