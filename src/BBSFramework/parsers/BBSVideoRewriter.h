#pragma once

#include <QString>
#include <QVariant>

class BBSHtmlParser;
class HTMLNode;

// The video pass of a post body: players of the video sites (from the sites table) and plain
// MP4 links become HTML video elements with a playable address. Some sites are asked for the
// address; those fetches go through the parser, which limits their time. Whatever a handler
// cannot read leaves its element as it was.
class BBSVideoRewriter {
public:
    explicit BBSVideoRewriter(BBSHtmlParser &parser);

    void rewrite(const HTMLNode &node);

    // The Youku video id of a player address; null (logged) when it carries none.
    static QString youkuVideoId(const QString &url);
    static QString youkuPlaylist(const QString &videoId);
    // Flash objects pointing at a YouTube video replaced by embed frames, one object per match.
    static QString youTubeFrames(const QString &html);

private:
    // Whether any element below the node is one a handler may take.
    static bool hasPlayerElement(const HTMLNode &node);
    void playerScripts(const HTMLNode &node);
    void mp4Links(const HTMLNode &node);
    void youku(const HTMLNode &node);
    void sohu(const HTMLNode &node);
    void tudou(const HTMLNode &node);
    void site56(const HTMLNode &node);
    void pps(const HTMLNode &node);
    void ku6(const HTMLNode &node);
    void tencent(const HTMLNode &node);

    // The answer of a video site read as JSON; invalid on any failure.
    QVariant fetchJson(const QString &url);

    BBSHtmlParser &m_parser;
};
