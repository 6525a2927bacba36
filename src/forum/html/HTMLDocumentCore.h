#pragma once

#include <libxml/tree.h>

#include <memory>

// The libxml2 document behind a parser and behind every node handle into it. Parsers and node
// handles share it, so the document lives until the last of them is gone: no handle can outlive
// the document its node belongs to.
class HTMLDocumentCore {
public:
    explicit HTMLDocumentCore(xmlDocPtr doc);
    ~HTMLDocumentCore();
    HTMLDocumentCore(const HTMLDocumentCore &) = delete;
    HTMLDocumentCore &operator=(const HTMLDocumentCore &) = delete;

    xmlDocPtr doc() const { return m_doc; }

    // libxml2 must be initialised once per process before documents are made on several threads.
    static void ensureLibraryReady();

private:
    xmlDocPtr m_doc;
};
