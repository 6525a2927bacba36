/*
 * Replaces video-site players and MP4 sources in a parsed post body with addresses the reader can
 * play. rewrite() looks for candidates in one walk, then runs the site handlers in turn on the
 * same tree. A typical handler selects elements, cuts an id out of the address, builds or fetches
 * a stream address and passes it with the element to the parser's addNode(). Unusable answers turn
 * into empty values, on which the handler skips the element. youTubeFrames() stands apart and
 * works on HTML text. The parser is held by reference and must outlive the rewriter.
 */
#include "BBSVideoRewriter.h"

#include "AppLog.h"
#include "BBSHtmlParser.h"
#include "BBSPatternCache.h"
#include "BBSVideoSites.h"
#include "HTMLNode.h"
#include "HTMLTree.h"
#include "IcuRegex.h"
#include "NSString+XML.h"

#include <QDebug>
#include <QJsonDocument>
#include <QList>

namespace {

// Group `group` of the first match, or a null text.
QString captured(const QString &text, const QString &pattern, int group = 1)
{
    const IcuRegex::Match match = BBSPatternCache::regex(pattern).match(text);
    return match.hasMatch ? match.captured(group) : QString();
}

QString firstCaptured(const QString &text, const QStringList &patterns)
{
    // Order matters: the first pattern giving a non-empty text wins, so narrow patterns must stand
    // before broad ones. A pattern that matches but captures nothing falls through to the next.
    for (const QString &pattern : patterns) {
        const QString value = captured(text, pattern);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QList<HTMLNode> select(const HTMLNode &node, const QString &xpath)
{
    // A query that gives no result becomes an empty list, so handlers can loop over it without a
    // check.
    return node.nodesForXPath(xpath).value_or(QList<HTMLNode>());
}

// Elements of class "video" (and, with `embeds`, every embed) whose "src" lies on the role's site.
QList<HTMLNode> videoElements(const HTMLNode &node, const QString &role, bool embeds)
{
    const QString domain = BBSVideoSites::domainOf(role);
    // The domain is pasted into a quoted XPath literal, which an apostrophe would end early. An
    // empty domain would make contains() true for every element.
    if (domain.isEmpty() || domain.contains(QLatin1Char('\'')))
        return {};
    const QString kind = embeds ? QStringLiteral("(@class='video' or self::embed)") : QStringLiteral("@class='video'");
    QList<HTMLNode> found;
    // contains() is only a coarse sieve: it also finds the domain inside another site's query
    // string. belongsTo() then decides by the address's host.
    for (const HTMLNode &element : select(node, QStringLiteral("//*[%1 and contains(@src,'%2')]").arg(kind, domain))) {
        if (BBSVideoSites::belongsTo(element.getAttributeNamed(QStringLiteral("src")), role))
            found.append(element);
    }
    return found;
}

// Tests the stored type instead of converting, so a missing key, a JSON null or a value of another
// kind gives an empty map. Lookups can therefore be nested without checks between the levels.
QVariantMap mapOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList listOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

// A JSON number gives a null text here, not its digits; sohu() reads its id without this helper
// because it accepts numbers.
QString textOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

// Works as a gate for rewrite(): a handler that selects elements by some new tag or attribute is
// never reached for them unless this test is widened too.
bool BBSVideoRewriter::hasPlayerElement(const HTMLNode &node)
{
    // The elements of "//*[self::script or self::embed or @class='video' or @name='src' or
    // contains(@src,'.mp4') or contains(@href,'.mp4')]" below the node.
    xmlNodePtr root = node.xml();
    if (!root || !HTMLTree::hasChildList(root))
        return false;
    // Reads the libxml2 attribute list directly. A missing attribute gives an empty array, which
    // fails the comparisons below. The text from xmlNodeListGetString() belongs to the caller, so
    // it is copied into the QByteArray before being freed.
    const auto attribute = [](const xmlNode *element, const char *name) -> QByteArray {
        for (const xmlAttr *a = element->properties; a; a = a->next) {
            if (!a->ns && a->name && qstrcmp(reinterpret_cast<const char *>(a->name), name) == 0) {
                xmlChar *value = xmlNodeListGetString(element->doc, a->children, 1);
                const QByteArray text(value ? reinterpret_cast<const char *>(value) : "");
                if (value)
                    xmlFree(value);
                return text;
            }
        }
        return QByteArray();
    };
    for (xmlNodePtr each = root->children; each; each = HTMLTree::nextInOrder(each, root)) {
        if (each->type != XML_ELEMENT_NODE || each->ns || !each->name)
            continue;
        const char *name = reinterpret_cast<const char *>(each->name);
        // Any script counts, whatever its text; playerScripts() does the finer test for
        // "jwplayer".
        if (qstrcmp(name, "script") == 0 || qstrcmp(name, "embed") == 0)
            return true;
        if (!each->properties)
            continue;
        if (attribute(each, "class") == "video" || attribute(each, "name") == "src"
            || attribute(each, "src").contains(".mp4") || attribute(each, "href").contains(".mp4"))
            return true;
    }
    return false;
}

BBSVideoRewriter::BBSVideoRewriter(BBSHtmlParser &parser)
    : m_parser(parser)
{
}

void BBSVideoRewriter::rewrite(const HTMLNode &node)
{
    // Every handler's elements are among these; most posts have none, and one walk instead of
    // nine queries keeps a long page quick.
    if (!hasPlayerElement(node))
        return;
    // Each handler queries the tree as the earlier ones left it. The source elements added here
    // carry .mp4 addresses, so mp4Links() meets them and must pass over them by tag name.
    playerScripts(node);
    mp4Links(node);
    youku(node);
    sohu(node);
    tudou(node);
    site56(node);
    pps(node);
    ku6(node);
    tencent(node);
}

QVariant BBSVideoRewriter::fetchJson(const QString &url)
{
    const QString answer = m_parser.fetchVideoAnswer(url);
    // An empty answer and unreadable JSON both end as an invalid variant, which mapOf() turns into
    // an empty map for the callers.
    if (answer.isEmpty())
        return QVariant();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer.toUtf8(), &error);
    return document.isNull() ? QVariant() : document.toVariant();
}

// Takes the address from the script's settings: file:"clip.mp4", gives clip.mp4. The closing quote
// must be followed directly by a comma for the pattern to match.
void BBSVideoRewriter::playerScripts(const HTMLNode &node)
{
    for (const HTMLNode &script : select(node, QStringLiteral("//script[contains(text(),'jwplayer')]"))) {
        // One quoted value: the pattern never runs on into the next player's settings.
        const QString file = captured(script.allContents(), QStringLiteral("file:\"([^\"]*\\.mp4)\","));
        if (file.isEmpty())
            continue;
        const HTMLNode video = HTMLNode::initWithName(QStringLiteral("video"));
        const HTMLNode source = HTMLNode::initWithName(QStringLiteral("source"));
        source.addAttribute(QStringLiteral("src"), file);
        source.addAttribute(QStringLiteral("type"), QStringLiteral("video/mp4"));
        video.addChild(source);
        // The video is placed just before the script, which itself stays in the tree.
        script.addPrevSibling(video);
        // Counts the players converted, one for each video element added.
        ++m_parser.m_isAdVideo;
    }
}

void BBSVideoRewriter::mp4Links(const HTMLNode &node)
{
    for (const HTMLNode &element : select(node, QStringLiteral("//*[contains(@src,'.mp4') or contains(@href,'.mp4')]"))) {
        const QString tag = element.tagName().toLower();
        if (tag == QLatin1String("video") || tag == QLatin1String("source"))
            continue;
        // Only a player's own source plays; a link to an MP4 file stays a download link.
        const QString address = element.getAttributeNamed(QStringLiteral("src"));
        // Group 0 keeps the scheme and the ending, so "player.swf?file=http:...a.mp4&auto=1"
        // yields "http:...a.mp4". The match is greedy and runs to the last "mp4" in the address.
        // "http:" does not occur in "https:", hence the second try.
        QString video = captured(address, QStringLiteral("http:(.*.mp4)"), 0);
        if (video.isEmpty())
            video = captured(address, QStringLiteral("https:(.*.mp4)"), 0);
        if (!video.isEmpty())
            m_parser.addNode(element, video);
    }
}

QString BBSVideoRewriter::youkuVideoId(const QString &url)
{
    // Three address shapes are tried in turn: "sid/XMTIz/", "id_XMTIz.html" and "VideoIDS=XMTIz&"
    // all give XMTIz. The last needs the "&" after the id.
    QString id = firstCaptured(url, {QStringLiteral("sid/([^/\\s]+)/"), QStringLiteral("id_([^/\\s]+?)\\.html")});
    if (id.isEmpty())
        id = captured(url, QStringLiteral("VideoIDS=([a-z|A-Z|0-9]+)&"));
    if (id.isEmpty()) {
        qCDebug(lcMolan).noquote() << QStringLiteral("UK_VideoIDS Failed!, %1").arg(url);
        return QString();
    }
    return id;
}

// The id goes into the path unescaped. Ids from youkuVideoId() hold no slash or blank, so they
// stay within one path segment.
QString BBSVideoRewriter::youkuPlaylist(const QString &videoId)
{
    return BBSVideoSites::url(QStringLiteral("videoYouku"), QStringLiteral("/player/getRealM3U8/vid/%1/type/video.m3u8").arg(videoId));
}

void BBSVideoRewriter::youku(const HTMLNode &node)
{
    const QString role = QStringLiteral("videoYouku");
    const QString domain = BBSVideoSites::domainOf(role);
    if (domain.isEmpty() || domain.contains(QLatin1Char('\'')))
        return;
    // Covers two shapes: a player element with its address in src, and a parameter named "src"
    // with its address in value. arg() fills each %1 with the domain.
    const QString query = QStringLiteral("//*[(@class='video' and contains(@src,'%1')) or (@name='src' and contains(@value,'%1'))]")
                              .arg(domain);
    for (const HTMLNode &element : select(node, query)) {
        QString address = element.getAttributeNamed(QStringLiteral("src"));
        // Only a null src falls back to value; an empty but non-null one is kept and judged as it
        // is.
        if (address.isNull())
            address = element.getAttributeNamed(QStringLiteral("value"));
        if (!BBSVideoSites::belongsTo(address, role))
            continue;
        const QString playlist = BBSHtmlParser::UK_GetRealM3U8URLFromURL(address);
        if (!playlist.isEmpty())
            m_parser.addNode(element, playlist);
    }
}

// Needs two steps: the xuid in the player address serves as a playlist id, and the site's answer
// to that names the vid from which the stream address is built.
void BBSVideoRewriter::sohu(const HTMLNode &node)
{
    for (const HTMLNode &element : videoElements(node, QStringLiteral("videoSohuShare"), false)) {
        const QString id = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("xuid=([a-z|0-9|A-Z]*)"));
        if (id.isEmpty())
            continue;
        const QVariantMap answer = mapOf(fetchJson(BBSVideoSites::url(
            QStringLiteral("videoSohuPlaylist"), QStringLiteral("/pl/videolist?playlistid=%1&order=0&encoding=utf-8").arg(id))));
        const QVariant vid = answer.value(QStringLiteral("vid"));
        // The vid may come as a string or a number: 345 and "345" both lead to "/ipad345.m3u8". A
        // list, a map or a missing value leaves the text empty and the element is skipped.
        const QString vidText = vid.metaType().id() == QMetaType::QString || vid.canConvert<qint64>() ? vid.toString() : QString();
        if (vidText.isEmpty())
            continue;
        m_parser.addNode(element, BBSVideoSites::url(QStringLiteral("videoSohuStream"), QStringLiteral("/ipad%1.m3u8").arg(vidText)));
    }
}

void BBSVideoRewriter::tudou(const HTMLNode &node)
{
    for (const HTMLNode &element : videoElements(node, QStringLiteral("videoTudou"), false)) {
        const QString id = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("v/([a-z|0-9|A-Z]*)/"));
        if (id.isEmpty())
            continue;
        // The two-argument arg() fills both places in one pass, so a percent sequence in the key
        // is not mistaken for a placeholder.
        const QVariantMap answer = mapOf(fetchJson(BBSVideoSites::url(
            QStringLiteral("videoTudouApi"),
            QStringLiteral("/v3/gw?method=item.info.get&appKey=%1&format=json&itemCodes=%2").arg(BBSVideoSites::tudouAppKey(), id))));
        const QVariantList results = listOf(mapOf(answer.value(QStringLiteral("multiResult"))).value(QStringLiteral("results")));
        for (const QVariant &result : results) {
            const QString picture = textOf(mapOf(result).value(QStringLiteral("picUrl")));
            // The stream path is derived from the picture's address: a picture under
            // "/123/456/789/" gives "/123/456/789/3.m3u8". Without three groups of three digits
            // the result is passed over.
            const QString path = captured(picture, QStringLiteral("/(\\d{3}/\\d{3}/\\d{3})/"));
            if (!path.isEmpty())
                m_parser.addNode(element, BBSVideoSites::url(QStringLiteral("videoTudouStream"), QStringLiteral("/%1/3.m3u8").arg(path)));
        }
    }
}

void BBSVideoRewriter::site56(const HTMLNode &node)
{
    for (const HTMLNode &element : videoElements(node, QStringLiteral("video56"), true)) {
        // The last pattern accepts any name after an underscore, so it comes after the two with a
        // fixed prefix. "v_abc12.swf" gives abc12 and the path "/m3u8/abc12/?src=site&callback=",
        // with no fetch needed.
        const QString id = firstCaptured(element.getAttributeNamed(QStringLiteral("src")),
                                         {QStringLiteral("v_([a-z|0-9|A-Z]*).swf"), QStringLiteral("cpm_([a-z|0-9|A-Z]*).swf"),
                                          QStringLiteral("_([a-z|0-9|A-Z]*).swf")});
        if (!id.isEmpty())
            m_parser.addNode(element, BBSVideoSites::url(QStringLiteral("video56Stream"), QStringLiteral("/m3u8/%1/?src=site&callback=").arg(id)));
    }
}

// The first answer is a plain address, not JSON, and falls into one of three cases: a .pfv file,
// some other direct address, or an address on the API host that must itself be fetched. An element
// can therefore cost two fetches.
void BBSVideoRewriter::pps(const HTMLNode &node)
{
    for (const HTMLNode &element : videoElements(node, QStringLiteral("videoPPS"), false)) {
        const QString sid = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("sid/([a-z|0-9|A-Z]*)/.*swf"));
        // Only the first six characters are sent, so "abcdef99" asks for abcdef and a shorter sid
        // is skipped.
        if (sid.size() < 6)
            continue;
        const QString answer = m_parser.fetchVideoAnswer(BBSVideoSites::url(
            QStringLiteral("videoPPSQuery"), QStringLiteral("/get_play_url_cdn.php?sid=%1&flash_type=1").arg(sid.left(6)))).trimmed();
        if (answer.isEmpty() || !answer.contains(QLatin1String("http")))
            continue;
        // This test comes before the host test, so a .pfv address is used with its ending changed
        // to .mp4 even when it names the API host.
        if (answer.contains(QLatin1String(".pfv"))) {
            m_parser.addNode(element, QString(answer).replace(QLatin1String(".pfv"), QLatin1String(".mp4")));
            continue;
        }
        if (!BBSVideoSites::mentionsHost(answer, QStringLiteral("videoPPSApi"))) {
            qCDebug(lcMolan).noquote() << QStringLiteral("PPS UNDEFINE URL: %1").arg(answer);
            m_parser.addNode(element, answer);
            continue;
        }
        const QVariantMap play = mapOf(fetchJson(answer));
        const QString base = textOf(play.value(QStringLiteral("dm")));
        const QVariantList tracks = listOf(play.value(QStringLiteral("tkl")));
        // Only the first track is read; first() needs a non-empty list, hence the check before it.
        const QVariantList streams = tracks.isEmpty() ? QVariantList() : listOf(mapOf(tracks.first()).value(QStringLiteral("vs")));
        if (base.isEmpty() || streams.isEmpty())
            continue;
        QString address;
        // The first stream with a usable location wins; each location is joined to the base from
        // "dm".
        for (const QVariant &stream : streams) {
            const QString location = textOf(mapOf(stream).value(QStringLiteral("m3u8Location")));
            if (!location.isEmpty())
                address = BBSHtmlParser::AddAllURLStr(base, location);
            if (!address.isEmpty())
                break;
        }
        // When streams are listed but none gives an address, the API address itself is used. A
        // missing base or stream list has already left the element alone.
        m_parser.addNode(element, address.isEmpty() ? answer : address);
    }
}

void BBSVideoRewriter::ku6(const HTMLNode &node)
{
    for (const HTMLNode &element : videoElements(node, QStringLiteral("videoKu6"), true)) {
        // The class in the brackets holds no dot, so "refer/AbC_1../" gives AbC_1. The request
        // puts the two dots back: "/fetchVideo4Player/AbC_1..html".
        const QString id = firstCaptured(element.getAttributeNamed(QStringLiteral("src")),
                                         {QStringLiteral("refer/([a-z|0-9|A-Z|_]*)../"), QStringLiteral("layer/([a-z|0-9|A-Z|_]*)../")});
        if (id.isEmpty())
            continue;
        const QVariantMap answer = mapOf(fetchJson(
            BBSVideoSites::url(QStringLiteral("videoKu6"), QStringLiteral("/fetchVideo4Player/%1..html").arg(id))));
        const QVariant data = answer.value(QStringLiteral("data"));
        // "data" is a map holding the file when the video was found. With status 406 it is only
        // written to the log as text; toString() lets the status be a number or a string.
        if (data.metaType().id() == QMetaType::QVariantMap) {
            const QString file = textOf(data.toMap().value(QStringLiteral("f")));
            if (file.contains(QLatin1String("http:")))
                m_parser.addNode(element, file);
        } else if (answer.value(QStringLiteral("status")).toString() == QLatin1String("406")) {
            qCDebug(lcMolan).noquote() << data.toString();
        }
    }
}

// Accepts "vid=abc1" and "vid-abc1" in the player address, then asks the site for the file's
// address.
void BBSVideoRewriter::tencent(const HTMLNode &node)
{
    for (const HTMLNode &element : videoElements(node, QStringLiteral("videoTencent"), false)) {
        const QString vid = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("vid[-=]([a-z|0-9|A-Z]+)"));
        if (vid.isEmpty())
            continue;
        QString answer = m_parser.fetchVideoAnswer(
            BBSVideoSites::url(QStringLiteral("videoTencent"), QStringLiteral("/geturl?vid=%1&otype=json&platform=1&ran=").arg(vid)));
        if (!answer.contains(QLatin1String("QZOutputJson")))
            continue;
        // The answer is a script assignment, which the JSON reader would refuse.
        // QZOutputJson={"vd":{"vi":{}}}; loses its prefix and its final semicolon, leaving
        // {"vd":{"vi":{}}}.
        answer.remove(QStringLiteral("QZOutputJson=")).replace(QStringLiteral("}};"), QStringLiteral("}}"));
        const QVariant json = QJsonDocument::fromJson(answer.toUtf8()).toVariant();
        // Follows vd, vi, url; a level that is missing or of another type ends in an empty text,
        // which fails the test below.
        const QString file = textOf(mapOf(mapOf(mapOf(json).value(QStringLiteral("vd"))).value(QStringLiteral("vi"))).value(QStringLiteral("url")));
        if (file.contains(QLatin1String("http:")))
            m_parser.addNode(element, file);
    }
}

QString BBSVideoRewriter::youTubeFrames(const QString &html)
{
    // Every "any characters" stops before "</object", so one match never spans two objects.
    static const IcuRegex objects(
        QStringLiteral("<object(?:(?!</object)[\\s\\S])*?src(?:(?!</object)[\\s\\S])*?/v/([^'|\"]*?)['|\"]"
                       "(?:(?!</object)[\\s\\S])*?</object\\s*>"),
        IcuRegex::CaseInsensitive);
    // A null embed address returns the HTML unchanged, so the objects are not replaced by frames
    // that lead nowhere.
    const QString embed = BBSVideoSites::url(QStringLiteral("videoYouTube"), QStringLiteral("/embed/"));
    if (html.isEmpty() || embed.isNull())
        return html;
    QString result;
    int last = 0;
    for (const IcuRegex::Match &match : objects.globalMatch(html)) {
        // Copies the text between the previous match and this one, then writes the frame in place
        // of the object. An object whose src holds "/v/abc12" gets the embed address followed by
        // abc12.
        result += html.mid(last, match.capturedStart() - last);
        // The captured part runs up to the closing quote or a bar and may include a query, so it
        // is entity-encoded before going into the attribute.
        result += QStringLiteral("<iframe src=\"%1%2\" frameborder=\"0\" allowfullscreen></iframe>")
                      .arg(embed, NSString_XML::stringByEncodingXMLEntities(match.captured(1)));
        last = match.capturedEnd();
    }
    // Adds what follows the last object; with no match at all, this is the whole input.
    result += html.mid(last);
    return result;
}
