/*
 * Finds the video players in a post body and gives the parser a playable address for them. The
 * player elements are gathered once and passed through a chain of handlers, which pick their own
 * by tag, file ending or site domain. The handlers that may need a site's answer run in two modes:
 * while planning, unknown addresses are only collected and nothing is placed; afterwards the same
 * code runs again with the answers at hand. Such a handler must therefore ask for the same
 * addresses in both modes and touch the tree only through place.
 */
#include "forum/parsers/BBSVideoRewriter.h"

#include "platform/AppLog.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/parsers/BBSPatternCache.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "forum/parsers/BBSVideoSites.h"
#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLTree.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+XML.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QList>

#include <numeric>

namespace {

// Group `group` of the first match, or a null text.
QString captured(const QString &text, const QString &pattern, int group = 1)
{
    const IcuRegex::Match match = BBSPatternCache::regex(pattern).match(text);
    return match.hasMatch ? match.captured(group) : QString();
}

QString firstCaptured(const QString &text, const QStringList &patterns)
{
    // The order of the patterns matters: the first one that yields a text wins, so narrow patterns
    // stand before broad ones.
    for (const QString &pattern : patterns) {
        const QString value = captured(text, pattern);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

// The value of the element's attribute of that name (no namespace), or null when it has none.
// A value held in one text node is lent without a copy: it is only read before the tree changes.
QByteArray attributeValue(const xmlNode *element, const char *name)
{
    for (const xmlAttr *a = element->properties; a; a = a->next) {
        if (!a->ns && a->name && qstrcmp(reinterpret_cast<const char *>(a->name), name) == 0) {
            const xmlNode *only = a->children;
            // The borrowed bytes belong to the node. They must not be kept past a change of the
            // attribute.
            if (only && !only->next && only->type == XML_TEXT_NODE && only->content)
                return QByteArray::fromRawData(reinterpret_cast<const char *>(only->content),
                                               qsizetype(qstrlen(reinterpret_cast<const char *>(only->content))));
            // A value split over several nodes, or holding entity references, is joined by libxml2
            // into a new string that has to be freed here.
            xmlChar *value = xmlNodeListGetString(element->doc, a->children, 1);
            // An attribute without a value gives an empty text, not a null one, so null still
            // means that the attribute is missing.
            QByteArray text(value ? reinterpret_cast<const char *>(value) : "");
            if (value)
                xmlFree(value);
            return text;
        }
    }
    return QByteArray();
}

bool isNamed(const xmlNode *element, const char *name)
{
    return !element->ns && element->name && qstrcmp(reinterpret_cast<const char *>(element->name), name) == 0;
}

// contains(@name, 'text') of XPath: a missing attribute reads as the empty text.
bool attributeContains(const xmlNode *element, const char *name, const QByteArray &text)
{
    return text.isEmpty() || attributeValue(element, name).contains(text);
}

// The text of the element's first text child, as XPath's text() reads it in a string test.
QByteArray firstText(const xmlNode *element)
{
    for (const xmlNode *child = element->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE)
            return QByteArray(child->content ? reinterpret_cast<const char *>(child->content) : "");
    }
    return QByteArray();
}

} // namespace

QList<HTMLNode> BBSVideoRewriter::videoElements(const Elements &elements, const QString &role, bool embeds)
{
    QList<HTMLNode> found;
    QByteArray site;   // the role's domain, worked out at the first element of the kind
    for (const HTMLNode &element : elements) {
        const xmlNode *node = element.xml();
        if (!node)
            continue;
        // The class must be exactly "video"; an element with a second class beside it does not
        // count. With embeds set, an embed element counts whatever its class.
        if (attributeValue(node, "class") != "video" && !(embeds && isNamed(node, "embed")))
            continue;
        if (site.isNull()) {
            const QString domain = BBSVideoSites::domainOf(role);
            // An empty domain would be found in every src, so a role without a domain yields no
            // elements at all.
            if (domain.isEmpty() || domain.contains(QLatin1Char('\'')))
                return {};
            site = domain.toUtf8();
        }
        // The plain text search sorts out most elements cheaply. It would also accept a domain
        // that stands elsewhere in the address, so belongsTo has the last word.
        if (attributeContains(node, "src", site)
            && BBSVideoSites::belongsTo(element.getAttributeNamed(QStringLiteral("src")), role))
            found.append(element);
    }
    return found;
}

namespace {

QVariantMap mapOf(const QVariant &value)
{
    // Another type gives an empty map, so a chain of lookups through an answer of unexpected shape
    // ends in an empty value and needs no check at each step.
    return value.metaType().id() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList listOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QString textOf(const QVariant &value)
{
    // Numbers are not turned into text here: a 5 where an address is expected gives a null text,
    // and the handler skips it.
    return value.metaType().id() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

BBSVideoRewriter::Elements BBSVideoRewriter::playerElements(const HTMLNode &node)
{
    Elements found;
    xmlNodePtr root = node.xml();
    if (!root || !HTMLTree::hasChildList(root))
        return found;
    // Walks everything below the root in page order; the root itself is not tested.
    for (xmlNodePtr each = root->children; each; each = HTMLTree::nextInOrder(each, root)) {
        if (each->type != XML_ELEMENT_NODE || !each->name)
            continue;
        // This test has to cover whatever the handlers look for, since they see no other elements.
        // A handler for a new kind of player needs its mark added here. The name "src" stands for
        // the youku form that keeps its address in a value attribute.
        bool player = isNamed(each, "script") || isNamed(each, "embed");
        if (!player && each->properties) {
            player = attributeValue(each, "class") == "video" || attributeValue(each, "name") == "src"
                || attributeValue(each, "src").contains(".mp4") || attributeValue(each, "href").contains(".mp4");
        }
        if (player)
            found.append(node.wrap(each));
    }
    return found;
}

BBSVideoRewriter::BBSVideoRewriter(BBSHtmlParser &parser)
    : m_parser(parser)
{
}

void BBSVideoRewriter::rewrite(const HTMLNode &node)
{
    // Most posts have no player at all.
    const Elements elements = playerElements(node);
    if (elements.isEmpty())
        return;
    // A body of a page whose bodies were asked about together has its answers already.
    if (m_parser.asksVideoSites() && !m_parser.m_videoAskedAhead)
        askAhead({elements});
    // The list was gathered before the handlers run, so the video elements that playerScripts
    // inserts are not visited by the later ones.
    playerScripts(elements);
    mp4Links(elements);
    youku(elements);
    fetchingHandlers(elements);
}

void BBSVideoRewriter::fetchingHandlers(const Elements &elements)
{
    // A handler that asks a site belongs in this list, because askAhead runs it to learn which
    // addresses are needed. The handlers called directly by rewrite never run while planning,
    // which is why playerScripts may change the tree itself.
    sohu(elements);
    tudou(elements);
    site56(elements);
    pps(elements);
    ku6(elements);
    tencent(elements);
}

QList<bool> BBSVideoRewriter::fetchAhead(const QList<HTMLNode> &bodies)
{
    // One entry for each body, true when the body needed an address whose answer was not known
    // yet.
    QList<bool> asked(bodies.size(), false);
    if (!m_parser.asksVideoSites())
        return asked;
    QList<Elements> players;
    QList<qsizetype> bodyOf;   // the body of each entry of `players`
    for (qsizetype index = 0; index < bodies.size(); ++index) {
        const HTMLNode &body = bodies.at(index);
        Elements elements;
        // What the body's clean-up takes away before the video pass (frames, styles) and what
        // the picture pass rewrites (pictures) holds no player by then.
        for (const HTMLNode &element : playerElements(body)) {
            bool gone = false;
            // The walk starts at the element itself and stops below the body, so the body's own
            // tag does not matter.
            for (const xmlNode *up = element.xml(); up && up != body.xml() && !gone; up = up->parent)
                gone = isNamed(up, "iframe") || isNamed(up, "style") || isNamed(up, "img");
            if (!gone)
                elements.append(element);
        }
        if (!elements.isEmpty()) {
            players.append(elements);
            bodyOf.append(index);
        }
    }
    const QList<bool> playersAsked = askAhead(players);
    // Bodies without players are left out of the plan, so the entries are mapped back: with
    // players in bodies 0 and 2, bodyOf is [0, 2] and entry 1 sets asked[2].
    for (qsizetype entry = 0; entry < playersAsked.size(); ++entry)
        asked[bodyOf.at(entry)] = playersAsked.at(entry);
    // Set even when no player was found, so that rewrite does not plan again for each body.
    m_parser.m_videoAskedAhead = true;
    return asked;
}

QList<bool> BBSVideoRewriter::askAhead(const QList<Elements> &players)
{
    // A handler asks a second site with the first one's answer (PPS): a round per such step.
    // Only a body that asked for such an answer can ask more once it is answered; the last
    // round's answers are not waited for here, the page reads on while they come.
    QList<bool> asked(players.size(), false);
    m_planning = true;
    QList<qsizetype> asking(players.size());
    std::iota(asking.begin(), asking.end(), 0);
    // A PPS player takes two rounds. The first plans its query and marks the body as asking
    // onward; the second reads that answer and plans the address in it. That second question is
    // not an onward one, so no body is left to ask and the loop ends. The limit of three also
    // stops a body whose first answer stays unknown.
    for (int round = 0; round < 3 && !asking.isEmpty(); ++round) {
        // A round plans with the answers of the one before.
        m_parser.waitForVideoAnswers();
        m_planned.clear();
        QList<qsizetype> askingNext;
        for (const qsizetype entry : std::as_const(asking)) {
            // Both flags are cleared for each body, so they tell about this entry alone.
            m_askedOnward = false;
            m_askedUnknown = false;
            fetchingHandlers(players.at(entry));
            // Only ever set, so a later round with nothing new to ask does not take back what an
            // earlier one found.
            if (m_askedUnknown)
                asked[entry] = true;
            if (m_askedOnward)
                askingNext.append(entry);
        }
        // Nothing planned means that every address already has its answer, and a further round
        // would find the same.
        if (m_planned.isEmpty())
            break;
        m_parser.fetchVideoAnswers(m_planned);
        asking = askingNext;
    }
    // Planning has to end here: while it is on, place does nothing, and the rewriting that follows
    // would put in no video.
    m_planning = false;
    m_planned.clear();
    return asked;
}

QString BBSVideoRewriter::answer(const QString &url)
{
    if (!m_planning)
        return m_parser.fetchVideoAnswer(url);
    if (url.isEmpty())
        return QString();
    // A remembered failure is known too. It comes back as a null text and is not planned again.
    if (const std::optional<QString> known = BBSVideoAnswers::shared().answerFor(url))
        return *known;
    // Set before the check for duplicates: when two bodies need the same address it is planned
    // once, yet both count as asking.
    m_askedUnknown = true;
    m_askedOnward = m_askedOnward || m_onward;
    if (!m_planned.contains(url))
        m_planned.append(url);
    return QString();
}

void BBSVideoRewriter::place(const HTMLNode &element, const QString &videoURL)
{
    // Planning runs the handlers several times over the same elements, so without this check a
    // player would be placed before its answer is known, and more than once.
    if (!m_planning)
        m_parser.addNode(element, videoURL);
}

QString BBSVideoRewriter::answerAskingOnward(const QString &url)
{
    // Marks just this one call. It tells askAhead that the answer may hold the next address to
    // ask, so the body gets another round.
    m_onward = true;
    const QString text = answer(url);
    m_onward = false;
    return text;
}

QVariant BBSVideoRewriter::fetchJson(const QString &url)
{
    const QString text = answer(url);
    // No handler asks a site with what a JSON answer holds: planning only needs the address.
    if (text.isEmpty() || m_planning)
        return QVariant();
    // A page reads each answer several times (planning, then rewriting): each text is read once.
    thread_local QHash<QString, QVariant> read;
    // Keyed by the answer's text, not its address, so a changed answer is never served from an old
    // reading. The table belongs to one thread and needs no lock.
    const auto kept = read.constFind(text);
    if (kept != read.cend())
        return *kept;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // Text that is no JSON gives an invalid value. It is stored as well, so a bad answer is parsed
    // only once.
    const QVariant value = document.isNull() ? QVariant() : document.toVariant();
    // Keeps the table small: at 64 texts all of them are dropped and reading starts afresh.
    if (read.size() >= 64)
        read.clear();
    read.insert(text, value);
    return value;
}

void BBSVideoRewriter::playerScripts(const Elements &elements)
{
    for (const HTMLNode &script : elements) {
        const xmlNode *node = script.xml();
        if (!node || !isNamed(node, "script") || !firstText(node).contains("jwplayer"))
            continue;
        // One quoted value: the pattern never runs on into the next player's settings.
        const QString file = captured(script.allContents(), QStringLiteral("file:\"([^\"]*\\.mp4)\","));
        // Only the first MP4 setting of a script is used, so a script yields one video at most.
        if (file.isEmpty())
            continue;
        const HTMLNode video = HTMLNode::initWithName(QStringLiteral("video"));
        const HTMLNode source = HTMLNode::initWithName(QStringLiteral("source"));
        source.addAttribute(QStringLiteral("src"), file);
        source.addAttribute(QStringLiteral("type"), QStringLiteral("video/mp4"));
        video.addChild(source);
        // The video becomes a sibling before the script, not a child of it, so it does not depend
        // on the script staying in the page.
        script.addPrevSibling(video);
        ++m_parser.m_isAdVideo;
    }
}

void BBSVideoRewriter::mp4Links(const Elements &elements)
{
    for (const HTMLNode &element : elements) {
        const xmlNode *node = element.xml();
        if (!node || !(attributeValue(node, "src").contains(".mp4") || attributeValue(node, "href").contains(".mp4")))
            continue;
        const QString tag = element.tagName().toLower();
        // These elements play their file without help and are left as they are.
        if (tag == QLatin1String("video") || tag == QLatin1String("source"))
            continue;
        // Only a player's own source plays; a link to an MP4 file stays a download link.
        const QString address = element.getAttributeNamed(QStringLiteral("src"));
        // Group 0 is the whole match, scheme included. The greedy pattern runs to the last "mp4"
        // and drops what follows, so an address ending in "clip.mp4?t=5" is placed ending in
        // "clip.mp4". A relative address matches neither scheme and stays untouched.
        QString video = captured(address, QStringLiteral("http:(.*.mp4)"), 0);
        if (video.isEmpty())
            video = captured(address, QStringLiteral("https:(.*.mp4)"), 0);
        if (!video.isEmpty())
            place(element, video);
    }
}

QString BBSVideoRewriter::youkuVideoId(const QString &url)
{
    // "sid/Xab1/" and "id_Xab1.html" both give "Xab1". The second pattern is lazy, so it stops at
    // the first ".html".
    QString id = firstCaptured(url, {QStringLiteral("sid/([^/\\s]+)/"), QStringLiteral("id_([^/\\s]+?)\\.html")});
    // Tried last, and only when the id is followed by another parameter.
    if (id.isEmpty())
        id = captured(url, QStringLiteral("VideoIDS=([a-z|A-Z|0-9]+)&"));
    if (id.isEmpty()) {
        qCDebug(lcMolan).noquote() << QStringLiteral("UK_VideoIDS Failed!, %1").arg(url);
        return QString();
    }
    return id;
}

QString BBSVideoRewriter::youkuPlaylist(const QString &videoId)
{
    // The playlist address follows from the id alone, with no question to the site.
    return BBSVideoSites::url(QStringLiteral("videoYouku"), QStringLiteral("/player/getRealM3U8/vid/%1/type/video.m3u8").arg(videoId));
}

void BBSVideoRewriter::youku(const Elements &elements)
{
    const QString role = QStringLiteral("videoYouku");
    const QString domain = BBSVideoSites::domainOf(role);
    // The same guard as in videoElements, needed again because this handler does its own matching.
    if (domain.isEmpty() || domain.contains(QLatin1Char('\'')))
        return;
    const QByteArray site = domain.toUtf8();
    for (const HTMLNode &element : elements) {
        const xmlNode *node = element.xml();
        // Two forms count: an element of class "video" with the site in its src, and an element
        // named "src" with the site in its value.
        if (!node
            || !((attributeValue(node, "class") == "video" && attributeContains(node, "src", site))
                 || (attributeValue(node, "name") == "src" && attributeContains(node, "value", site))))
            continue;
        QString address = element.getAttributeNamed(QStringLiteral("src"));
        // The second form usually has no src attribute, so its value is read instead.
        if (address.isNull())
            address = element.getAttributeNamed(QStringLiteral("value"));
        if (!BBSVideoSites::belongsTo(address, role))
            continue;
        const QString playlist = BBSHtmlParser::UK_GetRealM3U8URLFromURL(address);
        if (!playlist.isEmpty())
            place(element, playlist);
    }
}

void BBSVideoRewriter::sohu(const Elements &elements)
{
    // Takes two steps: the share address holds a playlist id, and the playlist's answer holds the
    // video id that the stream address is built from.
    for (const HTMLNode &element : videoElements(elements, QStringLiteral("videoSohuShare"), false)) {
        const QString id = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("xuid=([a-z|0-9|A-Z]*)"));
        if (id.isEmpty())
            continue;
        const QVariantMap answer = mapOf(fetchJson(BBSVideoSites::url(
            QStringLiteral("videoSohuPlaylist"), QStringLiteral("/pl/videolist?playlistid=%1&order=0&encoding=utf-8").arg(id))));
        const QVariant vid = answer.value(QStringLiteral("vid"));
        // The id may come as text or as a number: 123 and "123" both lead to "/ipad123.m3u8". A
        // missing id gives a null text, which is also what a planning run sees, and the element is
        // skipped.
        const QString vidText = vid.metaType().id() == QMetaType::QString || vid.canConvert<qint64>() ? vid.toString() : QString();
        if (vidText.isEmpty())
            continue;
        place(element, BBSVideoSites::url(QStringLiteral("videoSohuStream"), QStringLiteral("/ipad%1.m3u8").arg(vidText)));
    }
}

void BBSVideoRewriter::tudou(const Elements &elements)
{
    for (const HTMLNode &element : videoElements(elements, QStringLiteral("videoTudou"), false)) {
        const QString id = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("v/([a-z|0-9|A-Z]*)/"));
        if (id.isEmpty())
            continue;
        // Both values go into one arg call, so a percent sign in the first is not taken for the
        // placeholder of the second.
        const QVariantMap answer = mapOf(fetchJson(BBSVideoSites::url(
            QStringLiteral("videoTudouApi"),
            QStringLiteral("/v3/gw?method=item.info.get&appKey=%1&format=json&itemCodes=%2").arg(BBSVideoSites::tudouAppKey(), id))));
        const QVariantList results = listOf(mapOf(answer.value(QStringLiteral("multiResult"))).value(QStringLiteral("results")));
        for (const QVariant &result : results) {
            const QString picture = textOf(mapOf(result).value(QStringLiteral("picUrl")));
            // The stream shares its path with the preview picture: a picture address with
            // "/012/345/678/" in it gives the stream path "/012/345/678/3.m3u8".
            const QString path = captured(picture, QStringLiteral("/(\\d{3}/\\d{3}/\\d{3})/"));
            if (!path.isEmpty())
                place(element, BBSVideoSites::url(QStringLiteral("videoTudouStream"), QStringLiteral("/%1/3.m3u8").arg(path)));
        }
    }
}

void BBSVideoRewriter::site56(const Elements &elements)
{
    for (const HTMLNode &element : videoElements(elements, QStringLiteral("video56"), true)) {
        // "v_AB12.swf" gives "AB12". The last pattern takes what follows any underscore, so it may
        // only be tried after the two with a known prefix.
        const QString id = firstCaptured(element.getAttributeNamed(QStringLiteral("src")),
                                         {QStringLiteral("v_([a-z|0-9|A-Z]*).swf"), QStringLiteral("cpm_([a-z|0-9|A-Z]*).swf"),
                                          QStringLiteral("_([a-z|0-9|A-Z]*).swf")});
        // No site is asked, so this handler has nothing to plan and acts only when rewriting.
        if (!id.isEmpty())
            place(element, BBSVideoSites::url(QStringLiteral("video56Stream"), QStringLiteral("/m3u8/%1/?src=site&callback=").arg(id)));
    }
}

void BBSVideoRewriter::pps(const Elements &elements)
{
    for (const HTMLNode &element : videoElements(elements, QStringLiteral("videoPPS"), false)) {
        const QString sid = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("sid/([a-z|0-9|A-Z]*)/.*swf"));
        // The query takes the first six characters of the id: "abcdef12" is asked for as "abcdef".
        // A shorter id cannot fill it and is skipped.
        if (sid.size() < 6)
            continue;
        const QString answer = answerAskingOnward(BBSVideoSites::url(
            QStringLiteral("videoPPSQuery"), QStringLiteral("/get_play_url_cdn.php?sid=%1&flash_type=1").arg(sid.left(6)))).trimmed();
        // An answer still unknown while planning is null and ends here; the next round comes past
        // this point once it has arrived.
        if (answer.isEmpty() || !answer.contains(QLatin1String("http")))
            continue;
        // The answer is already the address of a file, which is played under the other ending.
        if (answer.contains(QLatin1String(".pfv"))) {
            place(element, QString(answer).replace(QLatin1String(".pfv"), QLatin1String(".mp4")));
            continue;
        }
        // An address outside the API's host is taken for the video itself; only one on that host
        // is asked for a list of streams.
        if (!BBSVideoSites::mentionsHost(answer, QStringLiteral("videoPPSApi"))) {
            if (!m_planning)
                qCDebug(lcMolan).noquote() << QStringLiteral("PPS UNDEFINE URL: %1").arg(answer);
            place(element, answer);
            continue;
        }
        // When planning, this call only records the address. It returns nothing, so the empty base
        // below ends the step.
        const QVariantMap play = mapOf(fetchJson(answer));
        const QString base = textOf(play.value(QStringLiteral("dm")));
        const QVariantList tracks = listOf(play.value(QStringLiteral("tkl")));
        const QVariantList streams = tracks.isEmpty() ? QVariantList() : listOf(mapOf(tracks.first()).value(QStringLiteral("vs")));
        if (base.isEmpty() || streams.isEmpty())
            continue;
        QString address;
        // Only the first track is read, and its first stream that gives an address wins.
        for (const QVariant &stream : streams) {
            const QString location = textOf(mapOf(stream).value(QStringLiteral("m3u8Location")));
            if (!location.isEmpty())
                address = BBSHtmlParser::AddAllURLStr(base, location);
            if (!address.isEmpty())
                break;
        }
        // When no stream has a location, the address that was asked is placed instead.
        place(element, address.isEmpty() ? answer : address);
    }
}

void BBSVideoRewriter::ku6(const Elements &elements)
{
    for (const HTMLNode &element : videoElements(elements, QStringLiteral("videoKu6"), true)) {
        // The two dots of the pattern stand for two characters before the slash that are not part
        // of the id: "refer/Ab_9../" gives "Ab_9", and the request path ends in "Ab_9..html".
        const QString id = firstCaptured(element.getAttributeNamed(QStringLiteral("src")),
                                         {QStringLiteral("refer/([a-z|0-9|A-Z|_]*)../"), QStringLiteral("layer/([a-z|0-9|A-Z|_]*)../")});
        if (id.isEmpty())
            continue;
        const QVariantMap answer = mapOf(fetchJson(
            BBSVideoSites::url(QStringLiteral("videoKu6"), QStringLiteral("/fetchVideo4Player/%1..html").arg(id))));
        const QVariant data = answer.value(QStringLiteral("data"));
        // The type of data tells the cases apart: a map describes the file, while with status 406
        // it is read as a message and only logged.
        if (data.metaType().id() == QMetaType::QVariantMap) {
            const QString file = textOf(data.toMap().value(QStringLiteral("f")));
            if (file.contains(QLatin1String("http:")))
                place(element, file);
        } else if (answer.value(QStringLiteral("status")).toString() == QLatin1String("406")) {
            if (!m_planning)
                qCDebug(lcMolan).noquote() << data.toString();
        }
    }
}

void BBSVideoRewriter::tencent(const Elements &elements)
{
    for (const HTMLNode &element : videoElements(elements, QStringLiteral("videoTencent"), false)) {
        const QString vid = captured(element.getAttributeNamed(QStringLiteral("src")), QStringLiteral("vid[-=]([a-z|0-9|A-Z]+)"));
        if (vid.isEmpty())
            continue;
        // Called through this, because the local text of the same name hides the method.
        QString answer = this->answer(
            BBSVideoSites::url(QStringLiteral("videoTencent"), QStringLiteral("/geturl?vid=%1&otype=json&platform=1&ran=").arg(vid)));
        // When planning, the call above has already recorded the address. The answer is a script
        // assignment and no plain JSON, so it does not go through fetchJson.
        if (m_planning || !answer.contains(QLatin1String("QZOutputJson")))
            continue;
        // Strips the assignment down to the object: QZOutputJson={"vd":{}}; becomes {"vd":{}},
        // which the JSON reader accepts.
        answer.remove(QStringLiteral("QZOutputJson=")).replace(QStringLiteral("}};"), QStringLiteral("}}"));
        const QVariant json = QJsonDocument::fromJson(answer.toUtf8()).toVariant();
        const QString file = textOf(mapOf(mapOf(mapOf(json).value(QStringLiteral("vd"))).value(QStringLiteral("vi"))).value(QStringLiteral("url")));
        if (file.contains(QLatin1String("http:")))
            place(element, file);
    }
}

QString BBSVideoRewriter::youTubeFrames(const QString &html)
{
    // Every "any characters" stops before "</object", so one match never spans two objects.
    static const IcuRegex objects(
        QStringLiteral("<object(?:(?!</object)[\\s\\S])*?src(?:(?!</object)[\\s\\S])*?/v/([^'|\"]*?)['|\"]"
                       "(?:(?!</object)[\\s\\S])*?</object\\s*>"),
        IcuRegex::CaseInsensitive);
    const QString embed = BBSVideoSites::url(QStringLiteral("videoYouTube"), QStringLiteral("/embed/"));
    // Without a known embed address the objects stay as they are.
    if (html.isEmpty() || embed.isNull())
        return html;
    QString result;
    int last = 0;
    for (const IcuRegex::Match &match : objects.globalMatch(html)) {
        // Copies the text between the previous match and this one unchanged. With one match from
        // 10 to 50, characters 0 to 9 are copied, then the frame is added, and the rest follows
        // from 50.
        result += html.mid(last, match.capturedStart() - last);
        // The captured id comes from the post and lands inside a quoted attribute, so it is
        // encoded first. Both values go in with one arg call, so a percent sign in either is not
        // read as a placeholder.
        result += QStringLiteral("<iframe src=\"%1%2\" frameborder=\"0\" allowfullscreen></iframe>")
                      .arg(embed, NSString_XML::stringByEncodingXMLEntities(match.captured(1)));
        last = match.capturedEnd();
    }
    // Without a match, last is still 0 and this copies the whole text.
    result += html.mid(last);
    return result;
}
