#pragma once

#include "forum/parsers/BBSContentParser.h"
#include "forum/parsers/BBSRuleValue.h"

#include <QList>

class BBSLink;
class BBSPost;

// One page of a thread of the forum: its posts, the owner's post, title and counts, the paging
// record, and the address and fields of a reply. It reads the rules of the rule store
// ("/content/…") and falls back to built-in queries that match the forum's thread pages. Post
// bodies are cleaned, their pictures and videos rewritten, and made safe before they are kept.
class morlanContentParser : public BBSContentParser {
    MOLAN_PARSER_CLASS(morlanContentParser)
public:
    morlanContentParser() = default;
    ~morlanContentParser() override = default;

    // The page's posts in page order (possibly empty); read once, later calls answer the same list.
    std::optional<QList<std::shared_ptr<BBSPost>>> getAllPost() override;
    // The owner's post found by getAllPost.
    std::shared_ptr<BBSPost> getOwner() override { return m_owner; }
    QString getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies) override;
    // A morlanBBSLink for the page; never null.
    std::shared_ptr<BBSLink> getLinkInfo() override;
    // The forum's reply endpoint.
    QString getReplyURL() override;
    std::optional<QVariantMap> getReplyParams() override;
    // A thread page of the forum.
    bool isInnerItem(const QString &address) const override;

    // The forum's pages keep a picture's real address in "original".
    QStringList imgAttributes() const override { return {QStringLiteral("original")}; }
    // Cleans a post body in place: frames, styles and the mobile site's web links go, pictures and
    // videos are rewritten, and nothing that could run script stays.
    void postContentXMLFilter(const HTMLNode &node);
    QString filtContentString(const QString &text) const { return text; }
    QList<std::shared_ptr<BBSPost>> getAllPostFromNewVersion(const HTMLNode &body);

    std::shared_ptr<BBSPost> owner() const { return m_owner; }
    void setOwner(const std::shared_ptr<BBSPost> &owner) { m_owner = owner; }
    // The interaction-trace text sent with a reply; made once per parser.
    QString retAction() const { return m_retAction; }
    void setRetAction(const QString &action) { m_retAction = action; }

    // Three digits, 000 to 898.
    static QString random3Text();
    // Whole seconds since 1970 followed by random3Text.
    static QString datetime13();

protected:
    // Each of the page's own posts, from its row's start to the next row's, is read on its own, so
    // that nothing its body opens (a tag, a quote, a comment, a script, a declaration) reaches past
    // it; the rows so read are marked as the page's own.
    std::shared_ptr<HTMLParser> readDocument(const QString &text, Error *error) override;

private:
    BBSRuleValue rule(const QString &path, const QVariant &container, const HTMLNode &current = HTMLNode()) const;
    QString ruleText(const QString &path, const QVariant &container, const HTMLNode &current = HTMLNode()) const;
    QList<std::shared_ptr<BBSPost>> postsFromRules(const HTMLNode &body);
    QList<std::shared_ptr<BBSPost>> postsFromPage(const HTMLNode &body);
    void makeRetAction();

    std::shared_ptr<BBSPost> m_owner;
    QString m_retAction;
    std::optional<QList<std::shared_ptr<BBSPost>>> m_posts;
    // The value that marks the page's own rows; empty when none were marked.
    QString m_rowMark;
};
