#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class BBSLink;
class BBSPost;

// The getters of a thread page, answered by every thread page parser whatever its base (HTML or
// JSON): the reader holds its parser through this interface. Until a site parser fills them
// they answer nil (a null pointer, null text, no list, NO).
class BBSContentReading {
public:
    virtual ~BBSContentReading() = default;

    // The thread owner's post found on the page.
    virtual std::shared_ptr<BBSPost> getOwner() { return nullptr; }
    // The posts of the page in page order; read before getOwner.
    virtual std::optional<QList<std::shared_ptr<BBSPost>>> getAllPost() { return std::nullopt; }
    // The paging record of the page.
    virtual std::shared_ptr<BBSLink> getLinkInfo() { return nullptr; }
    // The reply endpoint and the reply form's fields.
    virtual QString getReplyURL() { return QString(); }
    virtual std::optional<QVariantMap> getReplyParams() { return std::nullopt; }
    // The thread title; the view and reply counts go through the pointers (each optional) when
    // the page gives them, and stay untouched otherwise.
    virtual QString getPostsTitleAndPostsReplyInfo(quint64 *views, quint64 *replies)
    {
        Q_UNUSED(views);
        Q_UNUSED(replies);
        return QString();
    }
    // Whether the address is a thread page of the same forum.
    virtual bool isInnerItem(const QString &address) const
    {
        Q_UNUSED(address);
        return false;
    }
};
