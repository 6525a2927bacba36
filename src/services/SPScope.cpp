/*
 * Runs one search scope: it turns words into an address, fetches a page, has a parser read it and
 * adds the items to the results. startSearch() and searchNextPage() start a request through the
 * download base class, whose hooks then come back here and pass each state to the owner's block.
 * The paging record of the last page read supplies the next address, so pages have to be fetched
 * one after another. Name, template, words, encoding, results and paging record survive in the
 * archive; the blocks do not and must be set again after decoding.
 */
#include "services/SPScope.h"

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/parsers/BBSSearchReading.h"
#include "platform/HttpRequest.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QPointer>
#include <QTimer>

namespace {
const QString FormatMarker = QStringLiteral("%@");

// Takes text that is already percent-escaped. Relative addresses are refused as well as malformed
// ones, so callers need just one isValid() check.
QUrl urlFromEscapedText(const QString &text)
{
    if (text.isEmpty())
        return QUrl();
    const QUrl url = QUrl::fromEncoded(text.toLatin1(), QUrl::TolerantMode);
    return url.isValid() && !url.isRelative() ? url : QUrl();
}
} // namespace

SPScope::SPScope() = default;

SPScope::~SPScope()
{
    clearSearch();
}

std::shared_ptr<SPScope> SPScope::initWIthFormatURLString(const QString &formatURLStr, const QString &scope)
{
    auto made = std::make_shared<SPScope>();
    made->m_formatURLStr = formatURLStr;
    made->m_scope = scope;
    return made;
}

QString SPScope::escapeComponent(const QString &text, quint64 encoding)
{
    // A null result means the encoding cannot hold the text, which is kept apart from text that is
    // merely empty.
    const QByteArray bytes = VLCharsetConvert::dataFromString(text, encoding);
    if (bytes.isNull())
        return QString();
    return QString::fromLatin1(bytes.toPercentEncoding());
}

QString SPScope::escapeURLText(const QString &text, quint64 encoding)
{
    const QByteArray bytes = VLCharsetConvert::dataFromString(text, encoding);
    if (bytes.isNull())
        return QString();
    // The excluded characters stay as they are. "%" is among them, so an escape already in the
    // text, such as "%20", does not turn into "%2520".
    return QString::fromLatin1(bytes.toPercentEncoding(QByteArrayLiteral("!*'();:@&=+$,/?#[]%")));
}

QUrl SPScope::searchURL(const QString &text) const
{
    if (text.isEmpty() || !m_formatURLStr.contains(FormatMarker))
        return QUrl();
    // The words are escaped alone, so "&", "#", "=" and "+" stay part of them; the template is URL
    // text already and only its other characters are escaped.
    const QString words = escapeComponent(text, m_urlEncode);
    if (words.isEmpty())
        return QUrl();
    // The template is split before escaping so that the finished words are joined in untouched.
    // With UTF-8, "q=%@&p=1" and the words "a&b" give "q=a%26b&p=1"; a template with two markers
    // gets the words twice.
    const QStringList pieces = m_formatURLStr.split(FormatMarker);
    QStringList escaped;
    for (const QString &piece : pieces) {
        const QString part = escapeURLText(piece, m_urlEncode);
        // Tests for null and not for empty: a template that ends with the marker has an empty last
        // piece, which is fine.
        if (part.isNull())
            return QUrl();
        escaped << part;
    }
    return urlFromEscapedText(escaped.join(words));
}

bool SPScope::startSearch(const QString &text)
{
    // The address is checked before anything is released, so words that cannot be sent leave a
    // running search alone.
    const QUrl url = searchURL(text);
    if (!url.isValid())
        return false;
    releaseRequest();
    if (!startURLRequest(url))
        return false;
    // The old results and paging record are dropped once the new request has started; if it does
    // not start, they stay.
    m_isNextPage = false;
    m_linkInfo.reset();
    m_searchText = text;
    m_results.clear();
    return true;
}

QUrl SPScope::nextPageUrl() const
{
    if (!m_linkInfo || m_linkInfo->nextPageLink().isEmpty())
        return QUrl();
    const QString link = m_linkInfo->nextPageLink();
    // Such a link counts as escaped already; escaping it again could damage it. A link without
    // either character may hold raw text and is escaped in the scope's encoding.
    if (link.contains(QLatin1Char('%')) || link.contains(QLatin1Char('#')))
        return urlFromEscapedText(link);
    return urlFromEscapedText(escapeURLText(link, m_urlEncode));
}

bool SPScope::searchNextPage()
{
    const QUrl url = nextPageUrl();
    if (!url.isValid())
        return false;
    // The results are kept here, since requestFinished() appends the new page to them. The flag
    // stays set through the finished report, so the block can tell a further page from a first
    // one.
    m_isNextPage = startURLRequest(url);
    return m_isNextPage;
}

void SPScope::stopSearch()
{
    releaseRequest();
}

void SPScope::clearSearch()
{
    // The blocks go first, so that nothing released afterwards can call back into an owner that
    // may be going away. The destructor relies on this too.
    m_parserClassBlock = nullptr;
    m_configBlock = nullptr;
    m_requestStateBlock = nullptr;
    stopSearch();
}

QString SPScope::parserClass()
{
    return m_parserClassBlock ? m_parserClassBlock(this) : QString();
}

std::shared_ptr<BBSHtmlParser> SPScope::searchParserFromRequest(HttpRequest *request)
{
    const QByteArray body = NeedResponseData(request);
    const QString name = parserClass();
    if (body.isEmpty() || name.isEmpty())
        return nullptr;
    auto parser = BBSHtmlParser::initWithGBKDataOfClass(name, body);
    // The parser class is chosen by name at run time, so the cast checks that it can read search
    // results; any other parser counts as none.
    return dynamic_cast<BBSSearchReading *>(parser.get()) ? parser : nullptr;
}

// ---- request hooks

HttpRequest *SPScope::requestFrom(const QUrl &url)
{
    // The config block has the first say, then a subclass through customRequestFrom(), and last
    // the base class. The null request tells the block to make one rather than shape one.
    if (m_configBlock) {
        if (HttpRequest *request = m_configBlock(this, nullptr, url, nullptr))
            return request;
    }
    if (HttpRequest *request = customRequestFrom(url))
        return request;
    return DownloadObject::requestFrom(url);
}

void SPScope::customConfig(HttpRequest *request, const HttpHeaderList &headers)
{
    // Second use of the same block: the request exists now and is changed in place, so the
    // returned pointer is ignored.
    if (m_configBlock && request)
        m_configBlock(this, request, request->url(), &headers);
}

void SPScope::report(HttpRequest *request, int state, const QList<std::shared_ptr<BBSItem>> &results,
                     const QString &error, float progress)
{
    // The block may replace the scope's blocks (a new scope list): call a copy.
    const RequestStateBlock block = m_requestStateBlock;
    if (block)
        block(this, request, state, results, error, progress);
}

void SPScope::requestStarted(HttpRequest *request)
{
    report(request, StateStarted, {}, QString(), 0);
}

void SPScope::setProgress(float progress)
{
    report(mURLRequest(), StateProgress, {}, QString(), progress);
}

void SPScope::releaseLater(HttpRequest *request)
{
    // Release waits for the next turn of the event loop, because the request is still inside its
    // own callback here. If the block has started another request by then, the comparison fails
    // and the new one is left running.
    QPointer<HttpRequest> done(request);
    QTimer::singleShot(0, this, [this, done] {
        if (done && done == mURLRequest())
            releaseRequest();
    });
}

void SPScope::requestFinished(HttpRequest *request)
{
    // A request that has been replaced or released must not add its page to the current results.
    if (!request || request != mURLRequest())
        return;
    const QByteArray escaped = request->url().toEncoded();
    // The address is unescaped to raw bytes and read back in the encoding used to escape the
    // words, so non-UTF-8 words become readable again.
    m_mCurrentPageURL = VLCharsetConvert::stringFromData(QByteArray::fromPercentEncoding(escaped), m_urlEncode);
    if (m_mCurrentPageURL.isNull())
        m_mCurrentPageURL = request->url().toString();
    QList<std::shared_ptr<BBSItem>> page;
    QString error;
    const auto parser = searchParserFromRequest(request);
    if (auto *reading = dynamic_cast<BBSSearchReading *>(parser.get())) {
        parser->setMHtmlUrl(QString::fromLatin1(escaped));
        for (const auto &item : reading->searchResultList().value_or(QList<std::shared_ptr<BBSItem>>())) {
            if (item)
                page << item;
        }
        // The results gather all pages of the search, while the report below carries the new page
        // alone.
        m_results << page;
        m_linkInfo = reading->getLinkInfo();
        error = reading->getErrorInfo();
    } else {
        // Without a usable parser the results and paging record stay as they were, and the text is
        // empty unless the request itself has an error.
        error = request->error() ? request->error().localizedDescription() : QString();
    }
    report(request, StateFinished, page, error, 1.0f);
    releaseLater(request);
}

void SPScope::requestFailed(HttpRequest *request)
{
    if (!request || request != mURLRequest())
        return;
    // Cleared before the report, so the block sees false here. The paging record is kept, which
    // lets searchNextPage() try the same page again.
    m_isNextPage = false;
    report(request, StateFailed, {}, request->error() ? request->error().localizedDescription() : QString(), 1.0f);
    releaseLater(request);
}

// ---- archive

void SPScope::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_scope, QStringLiteral("scope"));
    coder.encodeObject(m_formatURLStr, QStringLiteral("formatURLStr"));
    coder.encodeObject(m_searchText, QStringLiteral("searchText"));
    coder.encodeObjects(m_results, QStringLiteral("results"));
    coder.encodeObject(m_linkInfo, QStringLiteral("linkInfo"));
    coder.encodeInteger(static_cast<qint64>(m_urlEncode), QStringLiteral("urlEncode"));
    coder.encodeObject(m_mCurrentPageURL, QStringLiteral("mCurrentPageURL"));
}

void SPScope::initWithCoder(KeyedUnarchiver &coder)
{
    // The unarchived items are appended below, so the list has to start empty.
    m_results.clear();
    m_isNextPage = false;
    m_urlEncode = DefaultURLEncode;
    m_scope = coder.decodeStringForKey(QStringLiteral("scope"));
    m_formatURLStr = coder.decodeStringForKey(QStringLiteral("formatURLStr"));
    m_searchText = coder.decodeStringForKey(QStringLiteral("searchText"));
    if (coder.containsValueForKey(QStringLiteral("linkInfo")))
        m_linkInfo = coder.decodeObjectForKey<BBSLink>(QStringLiteral("linkInfo"));
    if (coder.containsValueForKey(QStringLiteral("urlEncode"))) {
        const qint64 encoding = coder.decodeIntegerForKey(QStringLiteral("urlEncode"));
        // A value of another kind reads 0: keep the default rather than an encoding that is none.
        if (encoding > 0)
            m_urlEncode = static_cast<quint64>(encoding);
    }
    if (coder.containsValueForKey(QStringLiteral("mCurrentPageURL")))
        m_mCurrentPageURL = coder.decodeStringForKey(QStringLiteral("mCurrentPageURL"));
    for (const auto &item : coder.decodeObjectsForKey<BBSItem>(QStringLiteral("results"))) {
        if (item)
            m_results << item;
    }
}
