#include "forum/html/HTMLParser.h"

#include "forum/html/HTMLDocumentCore.h"
#include "forum/html/HTMLNodeRef.h"
#include "forum/html/HTMLReadOptions.h"
#include "forum/html/HTMLSlicedRead.h"
#include "forum/html/HTMLSourceText.h"
#include "platform/HttpRequest.h"
#include "platform/PageTextDecoder.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QFile>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <climits>

namespace {

htmlDocPtr readBytes(const QByteArray &bytes, const QByteArray &encoding, int options)
{
    if (bytes.size() > INT_MAX)
        return nullptr;
    const char *name = encoding.isEmpty() ? nullptr : encoding.constData();
    htmlDocPtr doc = htmlReadMemory(bytes.constData(), static_cast<int>(bytes.size()), "", name, options);
    if (doc)
        return doc;
    // Once more through the plain document parser, still without reports.
    htmlParserCtxtPtr context = htmlCreateMemoryParserCtxt(bytes.constData(), static_cast<int>(bytes.size()));
    if (!context)
        return nullptr;
    htmlCtxtUseOptions(context, options);
    if (name) {
        if (xmlCharEncodingHandlerPtr handler = xmlFindCharEncodingHandler(name))
            xmlSwitchToEncoding(context, handler);
    }
    htmlParseDocument(context);
    doc = context->myDoc;
    context->myDoc = nullptr;
    htmlFreeParserCtxt(context);
    return doc;
}

} // namespace

HTMLParser::~HTMLParser() = default;

bool HTMLParser::namesUtf8(const QString &encoding)
{
    return encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0
        || encoding.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0
        || PageTextDecoder::converterForCharset(encoding.toLatin1()) == "UTF-8";
}

void HTMLParser::read(const QByteArray &data, const QString &encoding)
{
    const QString name = encoding.isEmpty() ? defaultEnc() : encoding;
    // The text is decoded here rather than by libxml2, which stops at the first bad byte
    // sequence and knows fewer charsets than ICU: the named charset unless the bytes plainly do
    // not fit it, else the one the page declares, else the default when the bytes read cleanly in
    // it (a default is no declaration), else UTF-8 or the GBK family, each bad sequence becoming a
    // replacement character. libxml2 then reads UTF-8 and ignores what the page says about its
    // charset.
    // Text the parsers hand over comes as UTF-8 bytes: read at once, without a look for a meta tag.
    if (namesUtf8(name) && QByteArrayView(data).isValidUtf8()) {
        readUtf8(data);
        return;
    }
    QList<QByteArray> declared;
    if (!encoding.isEmpty())
        declared.append(encoding.toLatin1());
    const QString pageOwn = IANANameFromScanHTMLData(data);
    if (!pageOwn.isEmpty() && pageOwn.compare(encoding, Qt::CaseInsensitive) != 0)
        declared.append(pageOwn.toLatin1());
    readUtf8(PageTextDecoder::decode(data, declared, PageTextDecoder::pageChain(),
                                     encoding.isEmpty() ? name.toLatin1() : QByteArray())
                 .toUtf8());
}

void HTMLParser::readUtf8(const QByteArray &utf8)
{
    HTMLDocumentCore::ensureLibraryReady();
    // No encoding named: libxml2 reads UTF-8 by default, and a named one would make it copy the
    // whole page through a UTF-8 to UTF-8 converter first.
    if (htmlDocPtr doc = readBytes(HTMLSourceText::repairedUtf8(utf8), QByteArray(),
                                   kHTMLReadOptions | HTML_PARSE_IGNORE_ENC))
        m_core = std::make_shared<HTMLDocumentCore>(doc);
}

std::shared_ptr<HTMLParser> HTMLParser::initWithDataEnCharNameError(const QByteArray &data, const char *encoding,
                                                                    Error *error)
{
    return initWithDataEnNameError(data, encoding ? QString::fromLatin1(encoding) : QString(), error);
}

std::shared_ptr<HTMLParser> HTMLParser::initWithDataEnNameError(const QByteArray &data, const QString &encoding,
                                                                Error *error)
{
    std::shared_ptr<HTMLParser> parser(new HTMLParser());
    if (data.isNull()) {
        if (error)
            *error = Error(QStringLiteral("HTMLParserdomain"), 1);
        return parser;
    }
    parser->read(data, encoding);
    return parser;
}

std::shared_ptr<HTMLParser> HTMLParser::initWithDataEncodingError(const QByteArray &data,
                                                                  VLCharsetConvert::NSStringEncoding encoding,
                                                                  Error *error)
{
    return initWithDataEnNameError(data, VLCharsetConvert::VLNSEncodeNameFrom(encoding), error);
}

std::shared_ptr<HTMLParser> HTMLParser::initWithString(const QString &text, Error *error)
{
    if (text.isNull())
        return initWithDataEnNameError(QByteArray(), QString(), error);
    // A text's UTF-8 is well-formed by construction: nothing to decode or check.
    std::shared_ptr<HTMLParser> parser(new HTMLParser());
    parser->readUtf8(text.toUtf8());
    return parser;
}

std::shared_ptr<HTMLParser> HTMLParser::initWithStringSlices(const QString &text, const QList<qsizetype> &starts,
                                                             qsizetype end, QList<HTMLNode> *roots)
{
    if (text.isNull())
        return initWithDataEnNameError(QByteArray(), QString(), nullptr);
    HTMLDocumentCore::ensureLibraryReady();
    std::shared_ptr<HTMLParser> parser(new HTMLParser());
    QList<xmlNodePtr> made;
    if (htmlDocPtr doc = HTMLSlicedRead::read(text, starts, end, &made))
        parser->m_core = std::make_shared<HTMLDocumentCore>(doc);
    if (roots) {
        roots->clear();
        for (xmlNodePtr node : std::as_const(made))
            roots->append(node && parser->m_core ? HTMLNode(HTMLNodeRef::refFor(node, parser->m_core)) : HTMLNode());
    }
    return parser;
}

std::shared_ptr<HTMLParser> HTMLParser::initWithUtf8Data(const QByteArray &data, Error *error)
{
    return initWithDataEnNameError(data, QStringLiteral("UTF-8"), error);
}

std::shared_ptr<HTMLParser> HTMLParser::initWithGBKData(const QByteArray &data, Error *error)
{
    return initWithDataEnNameError(data, QStringLiteral("GBK"), error);
}

std::shared_ptr<HTMLParser> HTMLParser::initWithHTMLData(const QByteArray &data, Error *error)
{
    // The page's own charset, else the default (GBK) when the bytes read cleanly in it.
    return initWithDataEnNameError(data, IANANameFromScanHTMLData(data), error);
}

std::shared_ptr<HTMLParser> HTMLParser::initWithContentsOfURL(const QUrl &url, Error *error)
{
    QByteArray bytes;
    if (url.isLocalFile()) {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
        } else if (error) {
            *error = Error(QStringLiteral("HTMLParserdomain"), 2,
                           {{Error::descriptionKey(), file.errorString()}});
        }
    } else {
        HttpRequest request(url);
        if (request.startSynchronous())
            bytes = request.responseData();
        else if (error)
            *error = request.error();
    }
    if (bytes.isEmpty())
        return nullptr;
    const QString declared = IANANameFromScanHTMLData(bytes);
    return initWithDataEnNameError(bytes, declared, error);
}

bool HTMLParser::hasDocument() const
{
    return m_core && m_core->doc();
}

HTMLNode HTMLParser::doc() const
{
    if (!hasDocument())
        return HTMLNode();
    return HTMLNode(HTMLNodeRef::refFor(reinterpret_cast<xmlNodePtr>(m_core->doc()), m_core));
}

HTMLNode HTMLParser::html() const
{
    return doc().findChildTag(QStringLiteral("html"));
}

HTMLNode HTMLParser::body() const
{
    // Asked for every rule of a page: the one found is kept while it still stands in the document.
    if (const xmlNode *kept = m_body.xml()) {
        const xmlNode *up = kept->parent;
        while (up && up->parent)
            up = up->parent;
        if (up && up == reinterpret_cast<const xmlNode *>(m_core->doc()))
            return m_body;
    }
    m_body = doc().findChildTag(QStringLiteral("body"));
    return m_body;
}

HTMLNode HTMLParser::head() const
{
    return doc().findChildTag(QStringLiteral("head"));
}

std::optional<QList<HTMLNode>> HTMLParser::searchWithXPathQuery(const QString &xpath) const
{
    if (!hasDocument())
        return std::nullopt;
    return doc().nodesForXPath(xpath);
}

QString HTMLParser::defaultEnc()
{
    return QStringLiteral("UTF-8");
}

VLCharsetConvert::NSStringEncoding HTMLParser::defaultHTMLDecodeNSStringEncoding()
{
    return VLCharsetConvert::defaultHTMLDecodeNSStringEncoding();
}

QString HTMLParser::IANANameFromScanHTMLData(const QByteArray &data)
{
    return VLCharsetConvert::IANANameFromScanHTMLData(data);
}
