#pragma once

#include <QString>
#include <QVariant>

class BBSHtmlParser;
class HTMLNode;

// The video pass of a post body: players of the video sites (from the sites table) and plain
// MP4 links become HTML video elements with a playable address. Some sites are asked for the
// address; the pass only lists those addresses, and the page's video-site stage (handed to the
// parser by its maker) asks them within its limits. The addresses of the bodies handed over
// together are all listed before any body is rewritten (a body whose answer is still out waits
// for it). Whatever a handler cannot read leaves its element as it was.
class BBSVideoRewriter {
public:
    explicit BBSVideoRewriter(BBSHtmlParser &parser);

    void rewrite(const HTMLNode &node);
    // Asks the video sites, side by side, everything the pass over these bodies will ask (a
    // second question that depends on a first answer included); changes nothing in them.
    // Answers, body by body, whether it asked a site (its pass may wait for the answer).
    QList<bool> fetchAhead(const QList<HTMLNode> &bodies);

    // The Youku video id of a player address; null (logged) when it carries none.
    static QString youkuVideoId(const QString &url);
    static QString youkuPlaylist(const QString &videoId);
    // Flash objects pointing at a YouTube video replaced by embed frames, one object per match.
    static QString youTubeFrames(const QString &html);

private:
    using Elements = QList<HTMLNode>;
    // The elements below the node that a handler may take, in document order: scripts, embeds,
    // elements of class "video", "src" parameters, and MP4 sources and links. The handlers only
    // insert video elements, which no later handler takes, so one walk serves them all.
    static Elements playerElements(const HTMLNode &node);
    // Those of class "video" (and, with `embeds`, every embed) whose "src" lies on the role's site.
    static Elements videoElements(const Elements &elements, const QString &role, bool embeds);
    void playerScripts(const Elements &elements);
    void mp4Links(const Elements &elements);
    void youku(const Elements &elements);
    void sohu(const Elements &elements);
    void tudou(const Elements &elements);
    void site56(const Elements &elements);
    void pps(const Elements &elements);
    void ku6(const Elements &elements);
    void tencent(const Elements &elements);
    // The handlers that ask a site.
    void fetchingHandlers(const Elements &elements);
    // The handlers' questions about these players asked side by side; answers, entry by entry,
    // whether it asked anything not answered yet.
    QList<bool> askAhead(const QList<Elements> &players);

    // A video site's answer. While planning, only a remembered one; an address not asked yet is
    // noted for fetchAhead and answers null.
    QString answer(const QString &url);
    // The same, for an answer that another address is made of (a chain of asks).
    QString answerAskingOnward(const QString &url);
    // The answer of a video site read as JSON; invalid on any failure.
    QVariant fetchJson(const QString &url);
    // Inserts the video (nothing while planning).
    void place(const HTMLNode &element, const QString &videoURL);

    BBSHtmlParser &m_parser;
    bool m_planning = false;
    QStringList m_planned;
    bool m_onward = false;         // the answer asked for now makes another address
    bool m_askedOnward = false;    // planning met such an address not answered yet
    bool m_askedUnknown = false;   // planning met any address not answered yet
};
