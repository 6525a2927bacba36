#include "forum/html/HTMLNodeWriter.h"

#include "forum/html/HTMLTree.h"

#include <libxml/HTMLtree.h>

#include <functional>
#include <memory>

namespace {

xmlBufferPtr growingBuffer()
{
    xmlBufferPtr buffer = xmlBufferCreate();
    if (buffer)
        xmlBufferSetAllocationScheme(buffer, XML_BUFFER_ALLOC_DOUBLEIT);
    return buffer;
}

QString textOf(xmlBufferPtr buffer)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(xmlBufferContent(buffer)), qsizetype(xmlBufferLength(buffer)));
}

// Every post's body is written out: one buffer a thread serves them all, so that no body costs a
// fresh page-sized allocation (and the allocator's tidying that comes with one). A buffer that
// grew past what a long post needs is not kept. Answers a null text when `write` fails.
QString writtenInKeptBuffer(const std::function<bool(xmlBufferPtr)> &write)
{
    constexpr unsigned kKeptCapacity = 256 * 1024;
    thread_local std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> kept(nullptr, xmlBufferFree);
    if (!kept)
        kept.reset(growingBuffer());
    xmlBufferPtr buffer = kept.get();
    if (!buffer)
        return QString();
    xmlBufferEmpty(buffer);
    const QString text = write(buffer) ? textOf(buffer) : QString();
    if (buffer->size > kKeptCapacity)
        kept.reset();
    return text;
}

} // namespace

QString HTMLNodeWriter::markup(xmlNodePtr node)
{
    if (!node || node->type == XML_NAMESPACE_DECL)
        return QString();
    if (HTMLTree::isDocument(node)) {
        xmlBufferPtr buffer = growingBuffer();
        if (!buffer)
            return QString();
        xmlOutputBufferPtr output = xmlOutputBufferCreateBuffer(buffer, nullptr);
        if (!output) {
            xmlBufferFree(buffer);
            return QString();
        }
        htmlDocContentDumpFormatOutput(output, reinterpret_cast<xmlDocPtr>(node), "UTF-8", 1);
        xmlOutputBufferClose(output);
        const QString text = textOf(buffer);
        xmlBufferFree(buffer);
        return text;
    }
    // Formatted as the document's own dump writes it (the encoding named there is not used).
    return writtenInKeptBuffer([node](xmlBufferPtr buffer) { return htmlNodeDump(buffer, node->doc, node) >= 0; });
}

QString HTMLNodeWriter::textContent(const xmlNode *node)
{
    // The same walk as xmlNodeGetContent, into a buffer of ours.
    const QString text = writtenInKeptBuffer([node](xmlBufferPtr buffer) { return xmlNodeBufGetContent(buffer, node) == 0; });
    return text.isNull() ? QStringLiteral("") : text;
}
