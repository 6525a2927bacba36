/*
 * Owns one libxml2 document and frees it on destruction, and runs the library's set-up once per
 * process.
 */
#include "forum/html/HTMLDocumentCore.h"

#include <libxml/parser.h>

#include <mutex>

HTMLDocumentCore::HTMLDocumentCore(xmlDocPtr doc)
    : m_doc(doc)
{
}

HTMLDocumentCore::~HTMLDocumentCore()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

void HTMLDocumentCore::ensureLibraryReady()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}
