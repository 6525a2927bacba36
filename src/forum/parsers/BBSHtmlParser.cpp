/*
 * Turns the bytes or text of a page into an HTML document, resolves links against the page address
 * and rewrites post bodies. Bytes are decoded in readGBKData(), then pass through
 * readHTMLString(), readDocument() and storeDocument(); the first three can be overridden. Links
 * depend on the page address held at the moment of the call, so it has to be set first. The
 * picture pass records the ids of its placeholders and sanitizeContentNode() needs them, so the
 * clean-up comes after it. Video answers are looked up in a shared memory first and asked of the
 * stage second, if there is one.
 */
#include "forum/parsers/BBSHtmlParser.h"

#include "forum/parsers/BBSParserCenter.h"
#include "forum/parsers/BBSPostBodySanitizer.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "forum/parsers/BBSVideoRewriter.h"
#include "forum/parsers/BBSVideoSiteStage.h"
#include "platform/Error.h"
#include "forum/html/HTMLParser.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "foundation/Common/Utility.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"

#include <QDebug>
#include <QHash>
#include <QMutexLocker>
#include <QUrl>

#include <libxml/tree.h>

#include <memory>
#include <vector>

namespace {

// The page address read as an address; non-ASCII text in it is escaped as UTF-8.
QUrl pageUrl(const QString &address)
{
    if (address.isEmpty())
        return QUrl();
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // Text without a host, such as a bare path, counts as no page address; the callers test for
    // that with isEmpty().
    return url.isValid() && !url.host().isEmpty() ? url : QUrl();
}

// The address without a port its scheme has anyway (80 for http, 443 for https).
QUrl withoutDefaultPort(QUrl url)
{
    const QString scheme = url.scheme().toLower();
    // Port -1 means none in QUrl. Port 80 under https stays, as it is not that scheme's default.
    if ((scheme == QLatin1String("http") && url.port() == 80) || (scheme == QLatin1String("https") && url.port() == 443))
        url.setPort(-1);
    return url;
}

// "scheme://host[:port]" of an address.
QString originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().isEmpty() ? QStringLiteral("http") : url.scheme());
    origin.setHost(url.host());
    origin.setPort(url.port());
    return withoutDefaultPort(origin).toString();
}

// Looser than isAbsoluteWebAddress(): the four letters are enough, with no "://" required.
bool startsWithHttp(const QString &text)
{
    return text.startsWith(QLatin1String("http"), Qt::CaseInsensitive);
}

bool isAbsoluteWebAddress(const QString &text)
{
    return text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// The link resolved against the page as a browser would. A link relative to the page's own
// folder (not from the root, not climbing with "../") comes back with its percent escapes
// replaced when they are UTF-8, as the forum's pages expect of such links.
QString resolved(const QUrl &base, const QString &path)
{
    const QUrl link(path, QUrl::TolerantMode);
    if (!link.isValid())
        return QString();
    // On a page at /forum/read.php, "img/a.gif" becomes /forum/img/a.gif, while "/img/a.gif" stays
    // directly below the root.
    const QString answer = withoutDefaultPort(base.resolved(link)).toString();
    if (path.startsWith(QLatin1Char('/')) || path.startsWith(QLatin1String("../")) || !answer.contains(QLatin1Char('%')))
        return answer;
    // The whole address is unescaped here, the page's part included. When that gives null, the
    // escaped form is returned.
    const QString unescaped = VLCharsetConvert::stringFromUTF8URLdecode(answer);
    return unescaped.isNull() ? answer : unescaped;
}

} // namespace

BBSHtmlParser::BBSHtmlParser() = default;

BBSHtmlParser::~BBSHtmlParser()
{
    cancelParser();
}

// A parser that comes back may still have no document, because storeDocument() also accepts a page
// without a body; htmlReadly() tells the two cases apart.
std::shared_ptr<BBSHtmlParser> BBSHtmlParser::initWithGBKData(const QByteArray &data, const QString &declaredCharset)
{
    auto parser = std::make_shared<BBSHtmlParser>();
    return parser->readGBKData(data, declaredCharset) ? parser : nullptr;
}

std::shared_ptr<BBSHtmlParser> BBSHtmlParser::initWithHTMLData(const QByteArray &data)
{
    auto parser = std::make_shared<BBSHtmlParser>();
    return parser->readHTMLData(data) ? parser : nullptr;
}

std::shared_ptr<BBSHtmlParser> BBSHtmlParser::initWithHTMLString(const QString &text)
{
    auto parser = std::make_shared<BBSHtmlParser>();
    return parser->readHTMLString(text) ? parser : nullptr;
}

// Both ways out are virtual calls, so a subclass's readHTMLString() or readHTMLData() receives the
// page. Null data is refused, while empty data that is not null goes on.
bool BBSHtmlParser::readGBKData(const QByteArray &data, const QString &declaredCharset)
{
    if (data.isNull())
        return false;
    // The declared charset first, then UTF-8, then the GBK family; a bad byte sequence costs one
    // replacement character, never the rest of the page.
    const QString text = VLCharsetConvert::stringFromAnswerData(data, VLCharsetConvert::DecodeChain::HTMLFromGBK,
                                                                declaredCharset);
    if (!text.isNull())
        return readHTMLString(text);
    return readHTMLData(data);
}

// Byte input goes straight to HTMLParser and skips readDocument(), so of the two source filters
// only filtSourceData() applies.
bool BBSHtmlParser::readHTMLData(const QByteArray &data)
{
    if (data.isNull())
        return false;
    Error error;
    const auto parser = HTMLParser::initWithHTMLData(filtSourceData(data), &error);
    return storeDocument(parser, !error.isNull());
}

bool BBSHtmlParser::readHTMLString(const QString &text)
{
    if (text.isNull())
        return false;
    Error error;
    const auto parser = readDocument(text, &error);
    return storeDocument(parser, !error.isNull());
}

// The filter is applied here and not by the caller, so an override has to call filtSourceString()
// itself if it wants the cleaned source.
std::shared_ptr<HTMLParser> BBSHtmlParser::readDocument(const QString &text, Error *error)
{
    return HTMLParser::initWithString(filtSourceString(text), error);
}

// True means that a parser exists, not that a document was stored. When nothing is stored, an
// earlier document stays in place.
bool BBSHtmlParser::storeDocument(const std::shared_ptr<HTMLParser> &parser, bool failed)
{
    if (!parser)
        return false;
    // A reader error gives a parser without a document; so does a document without a body.
    if (!failed && !parser->body().isNull())
        setMHTMLParser(parser);
    return true;
}

std::shared_ptr<HTMLParser> BBSHtmlParser::mHTMLParser() const
{
    QMutexLocker lock(&m_lock);
    return m_mHTMLParser;
}

void BBSHtmlParser::setMHTMLParser(const std::shared_ptr<HTMLParser> &parser)
{
    QMutexLocker lock(&m_lock);
    m_mHTMLParser = parser;
}

bool BBSHtmlParser::htmlReadly() const
{
    return mHTMLParser() != nullptr;
}

HTMLNode BBSHtmlParser::body() const
{
    // One shared copy serves both the check and the use, so a replacement in between cannot pull
    // the document away.
    const auto parser = mHTMLParser();
    return parser ? parser->body() : HTMLNode();
}

BBSParserCenter *BBSHtmlParser::parserCenter() const
{
    // The QPointer turns null when the given center is destroyed, and the shared instance then
    // takes over; the parser does not own the center.
    return m_parserCenter ? m_parserCenter.data() : BBSParserCenter::shareInstance();
}

void BBSHtmlParser::setParserCenter(BBSParserCenter *center)
{
    m_parserCenter = center;
}

// Raises the flag and interrupts nothing by itself; startParser() lowers it again.
void BBSHtmlParser::cancelParser()
{
    QMutexLocker lock(&m_lock);
    m_bCancel = true;
}

// --- Text helpers ------------------------------------------------------------------------------

quint64 BBSHtmlParser::scanUint64String(const QString &text)
{
    if (text.isNull())
        return 0;
    qint64 value = 0;
    // The number passes through a signed 64-bit value. An answer of 0 can mean the number zero or
    // a text without one.
    if (!NSString_filter::scanToUint64(NSString_filter::filterControlString(text), &value))
        return 0;
    return static_cast<quint64>(value);
}

// For example, "a b/c'" becomes "a%20b%2Fc'". The escaped text is plain ASCII, so the Latin-1
// conversion loses nothing.
QString BBSHtmlParser::urlEncodeValue(const QString &text)
{
    if (text.isNull())
        return QString();
    // Everything but the unreserved characters and the apostrophe.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("'")));
}

QString BBSHtmlParser::AddPercentString(const QString &text)
{
    if (text.isNull())
        return QStringLiteral("");
    const QString escaped = VLCharsetConvert::encodeStringFromGB2312URLString(text);
    return escaped.isNull() ? QStringLiteral("") : escaped;
}

// --- Addresses ---------------------------------------------------------------------------------

QString BBSHtmlParser::BaseURLString() const
{
    const QUrl page = pageUrl(m_mHtmlUrl);
    return page.isEmpty() ? QString() : originOf(page);
}

// Query and fragment are dropped but the page's file name stays: for a page at /read.php?tid=5 the
// result ends in /read.php.
QString BBSHtmlParser::BaseRelateString() const
{
    const QUrl page = pageUrl(m_mHtmlUrl);
    return page.isEmpty() ? QString() : originOf(page) + page.path(QUrl::FullyEncoded);
}

// Joins the texts without resolving them, which suits links that are only a query: "?page=2" on a
// page at /read.php gives /read.php?page=2 below the origin.
QString BBSHtmlParser::addRelateURLPath(const QString &path) const
{
    if (path.isNull() || startsWithHttp(path))
        return path;
    const QString base = BaseRelateString();
    return base.isNull() ? QString() : base + path;
}

// The page's folder plays no part: "a.php" and "/a.php" both end up as /a.php below the origin,
// and an empty text gives the root.
QString BBSHtmlParser::addURLPath(const QString &path) const
{
    if (path.isNull())
        return QString();
    const QString trimmed = path.trimmed();
    if (startsWithHttp(trimmed))
        return trimmed;
    const QString base = BaseURLString();
    if (base.isNull())
        return QString();
    return trimmed.startsWith(QLatin1Char('/')) ? base + trimmed : base + QLatin1Char('/') + trimmed;
}

// A fragment behind the question mark goes too: "read.php?tid=5#top" gives "read.php". Without a
// question mark the text is unchanged.
QString BBSHtmlParser::filterURLQury(const QString &url)
{
    const qsizetype mark = url.indexOf(QLatin1Char('?'));
    return mark < 0 ? url : url.left(mark);
}

QString BBSHtmlParser::addURLAllPath(const QString &path) const
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (isAbsoluteWebAddress(trimmed))
        return trimmed;
    const QUrl page = pageUrl(m_mHtmlUrl);
    if (page.isEmpty())
        return QString();
    return resolved(page, trimmed);
}

QString BBSHtmlParser::AddAllURLStr(const QString &base, const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (isAbsoluteWebAddress(trimmed))
        return trimmed;
    const QUrl page = pageUrl(base);
    if (page.isEmpty() || page.path().isEmpty())
        return QString();
    return resolved(page, trimmed);
}

// --- Post bodies -------------------------------------------------------------------------------

bool BBSHtmlParser::isEmotionPhoto(const QString &url) const
{
    Q_UNUSED(url);
    // An override that answers true keeps a smiley's picture loading even while picture loading is
    // off.
    return false;
}

void BBSHtmlParser::addNode(const HTMLNode &node, const QString &videoURL)
{
    if (node.isNull() || videoURL.isNull())
        return;
    // Flash objects are removed after the video pass: the video goes before the outermost one.
    xmlNodePtr outermost = nullptr;
    // The climb goes to the top and keeps the last match, so an embed inside an object puts the
    // video before the object. Without a match the video goes before `node` itself.
    for (xmlNodePtr up = node.xml()->parent; up; up = up->parent) {
        if (up->type != XML_NAMESPACE_DECL && up->name
            && (xmlStrcasecmp(up->name, BAD_CAST "object") == 0 || xmlStrcasecmp(up->name, BAD_CAST "embed") == 0))
            outermost = up;
    }
    const HTMLNode anchor = outermost ? node.wrap(outermost) : node;
    const HTMLNode video = HTMLNode::initWithName(QStringLiteral("video"));
    video.addAttribute(QStringLiteral("src"), videoURL);
    anchor.addPrevSibling(video);
    ++m_isAdVideo;
}

void BBSHtmlParser::handleContentNode(const HTMLNode &node)
{
    handleImgNode(node);
    handleVideoNode(node);
}

void BBSHtmlParser::handleImgNode(const HTMLNode &node)
{
    if (node.isNull())
        return;
    const QStringList attributes = imgAttributes();
    const bool loadImage = m_loadImage;
    for (const HTMLNode &img : node.findChildTags(QStringLiteral("img"))) {
        QString address;
        for (const QString &name : attributes) {
            // The first attribute that is present wins, even with an empty value; the old "src"
            // then steps in below.
            address = img.getAttributeNamedAllowPartialAllowNoCase(name, false, true);
            if (!address.isNull())
                break;
        }
        // Has to be read before removeAllAttribute() wipes it. The smiley test uses this address
        // and not the one chosen above.
        const QString oldSource = img.getAttributeNamedAllowPartialAllowNoCase(QStringLiteral("src"), false, true);
        const bool smiley = isEmotionPhoto(oldSource);
        img.removeAllAttribute();
        // A picture with only "src" keeps it: smilies and plain pictures must not vanish.
        if (address.isEmpty())
            address = oldSource;
        if (address.isEmpty())
            continue;
        if (loadImage || smiley) {
            img.addAttribute(QStringLiteral("src"), address);
            continue;
        }
        // The placeholder gets no "src"; its address waits in "original". The same fresh id goes
        // into the picture, the link and m_placeholderIds, which ties the three together for the
        // tap and the clean-up.
        const QString id = Utility::UUID();
        m_placeholderIds.insert(id);
        img.addAttribute(QStringLiteral("original"), address);
        img.addAttribute(QStringLiteral("id"), id);
        const HTMLNode link = HTMLNode::initWithNameStringValue(QStringLiteral("a"), QStringLiteral("图片设置不下载，请点击查看"));
        link.addAttribute(QStringLiteral("class"), QStringLiteral("append"));
        link.addAttribute(QStringLiteral("href"), QStringLiteral("http://showimg/%1").arg(id));
        link.addAttribute(QStringLiteral("onclick"), QStringLiteral("displayImage(this);"));
        img.addPrevSibling(link);
    }
}

void BBSHtmlParser::handleVideoNode(const HTMLNode &node)
{
    // Reset before the null test, so a null body reports 0 instead of the previous body's count.
    m_isAdVideo = 0;
    if (node.isNull())
        return;
    BBSVideoRewriter(*this).rewrite(node);
}

void BBSHtmlParser::sanitizeContentNode(const HTMLNode &node) const
{
    BBSPostBodySanitizer::sanitize(node, m_placeholderIds);
}

QString BBSHtmlParser::UK_VideoIDSFromURL(const QString &url)
{
    return BBSVideoRewriter::youkuVideoId(url);
}

QString BBSHtmlParser::UK_GetRealM3U8URL(const QString &videoId)
{
    return BBSVideoRewriter::youkuPlaylist(videoId);
}

QString BBSHtmlParser::UK_GetRealM3U8URLFromURL(const QString &url)
{
    const QString id = UK_VideoIDSFromURL(url);
    return id.isEmpty() ? QString() : UK_GetRealM3U8URL(id);
}

QString BBSHtmlParser::extendYouTubeSupportInHtml(const QString &html)
{
    return BBSVideoRewriter::youTubeFrames(html);
}

bool BBSHtmlParser::asksVideoSites() const
{
    return m_videoStage && m_videoStage->asksSites();
}

bool BBSHtmlParser::videoAnswersOut() const
{
    return m_videoStage && m_videoStage->answersOut();
}

QString BBSHtmlParser::fetchVideoAnswer(const QString &url)
{
    if (url.isEmpty())
        return QString();
    // This works without a stage too. A remembered failure also ends here, so its address is not
    // asked again.
    if (const std::optional<QString> known = BBSVideoAnswers::shared().answerFor(url))
        return *known;
    if (!m_videoStage)
        return QString();
    // Asked already with the page's other addresses: their answers are waited for, not asked again.
    if (m_videoStage->answersOut()) {
        waitForVideoAnswers();
        if (const std::optional<QString> known = BBSVideoAnswers::shared().answerFor(url))
            return *known;
    }
    return m_videoStage->askNow(url);
}

void BBSHtmlParser::fetchVideoAnswers(const QStringList &urls)
{
    if (!m_videoStage)
        return;
    waitForVideoAnswers();   // one batch out at a time
    const BBSVideoAnswers &answers = BBSVideoAnswers::shared();
    QList<QStringList> lanes;
    QHash<QString, qsizetype> laneOfSite;
    for (const QString &url : urls) {
        if (url.isEmpty() || answers.answerFor(url))
            continue;
        // Lanes are formed by host: for a/1, b/1, a/2, a/1 they are {a/1, a/2} and {b/1}, the
        // repeated address being dropped.
        const QString site = QUrl(url, QUrl::TolerantMode).host().toLower();
        auto lane = laneOfSite.constFind(site);
        if (lane == laneOfSite.cend()) {
            // The size before the append is the index of the new lane, and an index stays valid
            // while the list grows.
            lane = laneOfSite.insert(site, lanes.size());
            lanes.append(QStringList());
        }
        if (!lanes[*lane].contains(url))
            lanes[*lane].append(url);
    }
    // A list whose addresses are all answered already starts no batch.
    if (!lanes.isEmpty())
        m_videoStage->ask(lanes);
}

void BBSHtmlParser::waitForVideoAnswers()
{
    if (m_videoStage)
        m_videoStage->wait();
}
