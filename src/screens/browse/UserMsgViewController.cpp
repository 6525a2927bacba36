/*
 * Fits the shared channel pane of the user page to messages: the base class runs channels and
 * loading, and the overrides here answer with the author's message channels, their requests and
 * their parsers. A click on a row ends in an alert.
 */
#include "screens/browse/UserMsgViewController.h"

#include "forum/Model/BBSAuthor.h"
#include "forum/Model/BBSItem.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NotificationCenter.h"

namespace {
const QString DeleteMessage = QStringLiteral("_BBSUSER_CENTER_DELETE_MSG_");
}

UserMsgViewController::UserMsgViewController(QObject *parent) : UserPageChannelViewController(parent)
{
}

UserMsgViewController::~UserMsgViewController()
{
    // Called here because in a base destructor virtual calls would no longer reach this class's
    // removeObservers.
    autoRemoveObservers();
}

void UserMsgViewController::addObservers()
{
    UserPageChannelViewController::addObservers();
    NotificationCenter::defaultCenter().addObserver(this, DeleteMessage,
                                                    [this](const Notification &n) { deleteMessageNotification(n); });
}

void UserMsgViewController::removeObservers()
{
    NotificationCenter::defaultCenter().removeObserver(this, DeleteMessage);
    UserPageChannelViewController::removeObservers();
}

void UserMsgViewController::deleteMessageNotification(const Notification &)
{
}

QStringList UserMsgViewController::authorChannels(const BBSAuthor &author) const
{
    return author.getMessageChannel();
}

// The index is the channel's position in the author's message channels, as the base class keeps it
// in m_selectIndex.
QString UserMsgViewController::authorChannelRequest(const BBSAuthor &author, int index) const
{
    return author.getMessageRequest(index);
}

QString UserMsgViewController::authorChannelParserClass(const BBSAuthor &author, int index) const
{
    return author.getMessageParserClass(index);
}

// Doesn't call the base class, so no thread is opened; a null item is ignored.
void UserMsgViewController::willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item)
{
    if (item)
        NLBaseAlert::SystemAlert(item->content());
}
