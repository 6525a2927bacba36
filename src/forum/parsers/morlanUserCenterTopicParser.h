#pragma once

#include "forum/parsers/BBSTopicJSONParser.h"
#include "forum/parsers/morlanUserCentreListState.h"

// A user's threads or replies from the forum's user API ("bbs.ice.getUserArticleList",
// "bbs.ice.getUserReplyList"), or a collection in the API's collection format (group 2 or more).
class morlanUserCenterTopicParser : public BBSTopicJSONParser, public morlanUserCentreListState {
    MOLAN_PARSER_CLASS(morlanUserCenterTopicParser)
public:
    morlanUserCenterTopicParser() = default;
    ~morlanUserCenterTopicParser() override = default;

    // The parser of an API answer, read UTF-8 first (see readGBKJSONData); null when no charset
    // decodes it or it is no JSON.
    static std::shared_ptr<morlanUserCenterTopicParser> initWithGBKJSONData(const QByteArray &data)
    {
        return initWithGBKData(data);
    }

    // The threads, possibly none; nil unless the answer is a dictionary with a dictionary "data".
    // Also reads the paging (`total`, `page`) of the answer.
    std::optional<QList<std::shared_ptr<BBSItem>>> getAllItems() override;
    // The page after `page` ("<base address>&page=<n>") while `page` is below `total`; else nil.
    // Asking again answers the same page.
    std::shared_ptr<BBSLink> getLinkInfo() override;

protected:
    // The API answers in UTF-8, older ones in GBK: UTF-8 is tried first.
    bool readGBKJSONData(const QByteArray &data, const QString &declaredCharset) override;

private:
    // `total` and `page` from the answer's "data".
    void readPaging(const QVariantMap &data);
    // The base address, or when unset the page address without a page number of ours.
    QString pageBase() const;
};
