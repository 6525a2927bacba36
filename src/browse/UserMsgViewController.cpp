/*
 * Lists an author's messages by channel. The author record supplies the channel names, addresses
 * and parser, and m_selectIndex says which of them apply. setAuthor and setSelectIndex only store
 * their values, so a change after the view has loaded needs refreshUserData() to take effect.
 */
#include "UserMsgViewController.h"

#include "BBSAuthor.h"
#include "BBSItem.h"
#include "DelayedPerform.h"
#include "NLBaseAlert.h"
#include "NotificationCenter.h"

namespace {
const QString RefreshKey = QStringLiteral("UserMsg.refresh");
const QString DeleteMessage = QStringLiteral("_BBSUSER_CENTER_DELETE_MSG_");
}

UserMsgViewController::UserMsgViewController(QObject *parent) : TopicViewController(parent)
{
}

UserMsgViewController::~UserMsgViewController()
{
    // The delayed load captures this object, so it must not run after the object is gone.
    DelayedPerform::cancelAll(this);
    autoRemoveObservers();
}

QString UserMsgViewController::channelRequest(int index) const
{
    if (!m_author || m_author->author_id().isEmpty())
        return QString();
    return m_author->getMessageRequest(index);
}

void UserMsgViewController::viewDidLoad()
{
    // The address is in place before the base class does its own loading work.
    setTopicURL(channelRequest(m_selectIndex));
    TopicViewController::viewDidLoad();
}

void UserMsgViewController::addObservers()
{
    TopicViewController::addObservers();
    NotificationCenter::defaultCenter().addObserver(this, DeleteMessage,
                                                    [this](const Notification &n) { deleteMessageNotification(n); });
}

void UserMsgViewController::removeObservers()
{
    NotificationCenter::defaultCenter().removeObserver(this, DeleteMessage);
    TopicViewController::removeObservers();
}

void UserMsgViewController::deleteMessageNotification(const Notification &)
{
}

QStringList UserMsgViewController::getSectionArray()
{
    if (!m_author || m_author->author_id().isEmpty())
        return QStringList();
    return m_author->getMessageChannel();
}

void UserMsgViewController::didSelecteChannel(ChannelView *, int index)
{
    // Stored before the refresh, which reads it to build the new address, as parserClass does to
    // choose the parser.
    m_selectIndex = index;
    refreshUserData();
}

void UserMsgViewController::refreshUserData()
{
    // The answer of the channel left behind must not fill the new one.
    releaseRequest();
    stopLoading();
    setTopicURL(channelRequest(m_selectIndex));
    cleanContents();
    // Follows cleanContents so that the table drops the old channel's rows at once instead of
    // keeping them until the new answer.
    reloadData();
    DelayedPerform::perform(this, RefreshKey, 100, [this] { startLoading(); });
}

QString UserMsgViewController::parserClass()
{
    // Only a missing author falls back to the base parser; an author without an id is still asked,
    // though channelRequest gives no address for it.
    if (!m_author)
        return TopicViewController::parserClass();
    return m_author->getMessageParserClass(m_selectIndex);
}

void UserMsgViewController::willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item)
{
    if (item)
        NLBaseAlert::SystemAlert(item->content());
}
