#pragma once

#include "forum/parsers/BBSParserRegistry.h"
#include "forum/html/HTMLNode.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class BBSParserCenter;
class BBSVideoSiteStage;
class HTMLParser;

// The base of every parser: a screen builds one parser per answer from the answer's bytes and
// the page address, and reads records through the getters of the parser's family
// (BBSContentParser, BBSTopicParser, …). This base turns the bytes into an HTML document, keeps
// the page address and resolves links against it, and rewrites post bodies (pictures, videos)
// and makes them safe to show. What it needs of the app's state comes from its maker as values
// (picture loading), and the video sites are asked by a stage its maker hands it: a parser
// without one asks no site.
//
// Making a parser: every class puts MOLAN_PARSER_CLASS(Name) first in its body, which gives it
// Name::initWithGBKData(bytes), initWithHTMLData(bytes) and initWithHTMLString(text); a class
// named at run time is made with initWithGBKDataOfClass(name, bytes). A parser is read on the
// thread that made it.
class BBSHtmlParser {
public:
    BBSHtmlParser();
    virtual ~BBSHtmlParser();
    BBSHtmlParser(const BBSHtmlParser &) = delete;
    BBSHtmlParser &operator=(const BBSHtmlParser &) = delete;

    virtual QString className() const { return QStringLiteral("BBSHtmlParser"); }
    static std::shared_ptr<BBSHtmlParser> initWithGBKData(const QByteArray &data,
                                                          const QString &declaredCharset = QString());
    static std::shared_ptr<BBSHtmlParser> initWithHTMLData(const QByteArray &data);
    static std::shared_ptr<BBSHtmlParser> initWithHTMLString(const QString &text);
    // A parser of the named class read from answer bytes; null for an unknown class or when
    // nothing usable results.
    static std::shared_ptr<BBSHtmlParser> initWithGBKDataOfClass(const QString &className, const QByteArray &data,
                                                                 const QString &declaredCharset = QString());

    // The document; null when the bytes were unreadable or had no body.
    std::shared_ptr<HTMLParser> mHTMLParser() const;
    void setMHTMLParser(const std::shared_ptr<HTMLParser> &parser);
    // A document is there.
    virtual bool htmlReadly() const;
    // The document's body; a null handle without one.
    HTMLNode body() const;

    void cancelParser();
    bool isCancel() const { return m_bCancel; }
    virtual void clearCache() {}
    virtual void startParser() { m_bCancel = false; }

    // The page address; screens set it right after making the parser.
    QString mHtmlUrl() const { return m_mHtmlUrl; }
    void setMHtmlUrl(const QString &url) { m_mHtmlUrl = url; }
    qint64 currentPage() const { return m_currentPage; }
    void setCurrentPage(qint64 page) { m_currentPage = page; }
    // Video elements the last video pass inserted.
    qint64 isAdVideo() const { return m_isAdVideo; }
    // The extraction rules this parser reads: the shared store unless another was given.
    BBSParserCenter *parserCenter() const;
    void setParserCenter(BBSParserCenter *center);

    // --- Text helpers --------------------------------------------------------------------------
    // The first run of digits of the cleaned text; 0 without one.
    static quint64 scanUint64String(const QString &text);
    // Percent escapes in UTF-8, the URL delimiters ":/?#[]@!$&()*+,;=" included.
    static QString urlEncodeValue(const QString &text);
    // Percent escapes in GB 18030 for addresses with Chinese text; "" for a null text.
    static QString AddPercentString(const QString &text);

    // --- Addresses (scheme and port of the page are kept) ------------------------------------
    // "scheme://host[:port]" of the page; null without a page address.
    QString BaseURLString() const;
    // The same followed by the page's path.
    QString BaseRelateString() const;
    // Texts starting with "http" unchanged; else BaseRelateString followed by the text.
    QString addRelateURLPath(const QString &path) const;
    // Texts starting with "http" trimmed; else the text below the site's root.
    QString addURLPath(const QString &path) const;
    // The address up to its first "?".
    static QString filterURLQury(const QString &url);
    // A link of the page resolved against the page address; null for no text or no page address.
    QString addURLAllPath(const QString &path) const;
    // A link resolved against the given address; null when that address has no path.
    static QString AddAllURLStr(const QString &base, const QString &path);

    // --- Post bodies ---------------------------------------------------------------------------
    // The attributes that hold a picture's address, in order.
    virtual QStringList imgAttributes() const { return {QStringLiteral("src"), QStringLiteral("SRC")}; }
    // Whether a picture address is a smiley.
    virtual bool isEmotionPhoto(const QString &url) const;
    // Inserts a video element playing `videoURL` before the node (before the outermost flash
    // object holding it, so that removing the object keeps the video).
    void addNode(const HTMLNode &node, const QString &videoURL);
    // The picture pass, then the video pass.
    void handleContentNode(const HTMLNode &node);
    // Pictures keep a plain address, or become tap-to-load placeholders while picture loading is
    // off: a link of the class "append" to "http://showimg/<id>" before the picture with that id.
    void handleImgNode(const HTMLNode &node);
    // The ids of the placeholders this parser made, in every body it read: fresh UUIDs, so that
    // the clean-up tells its own placeholders from copies a body writes.
    const QSet<QString> &placeholderIds() const { return m_placeholderIds; }
    // Whether pictures load with the page (the settings' choice, given by the parser's maker).
    bool loadImage() const { return m_loadImage; }
    void setLoadImage(bool loadImage) { m_loadImage = loadImage; }
    // Flash players of the video sites and MP4 links become video elements.
    void handleVideoNode(const HTMLNode &node);
    // Removes from a post body everything that could run script in the reader; only the
    // placeholders this parser made keep their handler and the class the reader knows them by.
    void sanitizeContentNode(const HTMLNode &node) const;
    static QString UK_VideoIDSFromURL(const QString &url);
    static QString UK_GetRealM3U8URL(const QString &videoId);
    static QString UK_GetRealM3U8URLFromURL(const QString &url);
    // Flash objects pointing at a YouTube video become embed frames.
    static QString extendYouTubeSupportInHtml(const QString &html);

    // The stage that asks the video sites for this page (its limits, its own thread); none asks no site.
    std::shared_ptr<BBSVideoSiteStage> videoSiteStage() const { return m_videoStage; }
    void setVideoSiteStage(const std::shared_ptr<BBSVideoSiteStage> &stage) { m_videoStage = stage; }
    // A video site's answer as UTF-8 text; null on failure, time-out, a spent budget or without a
    // stage. Answers and failures are remembered per address for the run (BBSVideoAnswers).
    QString fetchVideoAnswer(const QString &url);
    // Hands the stage the addresses not answered yet, in lanes: one lane per site, its addresses
    // in the order given. Returns at once; an answer asked for while they are out, and
    // waitForVideoAnswers(), wait for them.
    void fetchVideoAnswers(const QStringList &urls);
    void waitForVideoAnswers();
    // Whether addresses handed over by fetchVideoAnswers() are still unanswered.
    bool videoAnswersOut() const;
    // Whether the video pass may ask the sites at all.
    bool asksVideoSites() const;

protected:
    // What the constructors read; each answers false for "no parser". A subclass may redirect them.
    virtual bool readGBKData(const QByteArray &data, const QString &declaredCharset);
    virtual bool readHTMLData(const QByteArray &data);
    virtual bool readHTMLString(const QString &text);
    // The video count of the last body's pass, set back when the bodies were not passed in order.
    void setIsAdVideo(qint64 count) { m_isAdVideo = count; }
    // The document of a decoded page: its source, cleaned by filtSourceString, read whole. A
    // subclass that knows how its pages are laid out may read them otherwise.
    virtual std::shared_ptr<HTMLParser> readDocument(const QString &text, Error *error);
    // The source, cleaned before it is read; unchanged here.
    virtual QString filtSourceString(const QString &text) { return text; }
    virtual QByteArray filtSourceData(const QByteArray &data) { return data; }

private:
    bool storeDocument(const std::shared_ptr<HTMLParser> &parser, bool failed);

    mutable QMutex m_lock;   // held while the document or the cancel flag changes
    std::shared_ptr<HTMLParser> m_mHTMLParser;
    bool m_bCancel = false;
    QString m_mHtmlUrl;
    qint64 m_isAdVideo = 0;
    qint64 m_currentPage = 1;
    QPointer<BBSParserCenter> m_parserCenter;
    bool m_loadImage = true;
    QSet<QString> m_placeholderIds;

    std::shared_ptr<BBSVideoSiteStage> m_videoStage;
    bool m_videoAskedAhead = false;   // the page's bodies were asked about together

    friend class BBSVideoRewriter;
};
