/*
 * Lists an author's threads by channel, with address and parser taken from the author record for
 * m_selectIndex. Choosing a channel stops the running load, empties the list and starts a new load
 * shortly after. A new author set after the view has loaded shows only after refreshUserData().
 */
#include "UserThreadTopicViewController.h"

#include "BBSAuthor.h"
#include "DelayedPerform.h"

namespace {
const QString RefreshKey = QStringLiteral("UserThread.refresh");
}

UserThreadTopicViewController::UserThreadTopicViewController(QObject *parent) : TopicViewController(parent)
{
}

UserThreadTopicViewController::~UserThreadTopicViewController()
{
    // Drops a load still waiting out its 100 ms, whose callback captures this object.
    DelayedPerform::cancelAll(this);
}

QString UserThreadTopicViewController::channelRequest(int index) const
{
    if (!m_author || m_author->author_id().isEmpty())
        return QString();
    return m_author->getThreadRequest(index);
}

void UserThreadTopicViewController::viewDidLoad()
{
    // Set before the base class's viewDidLoad, so the address is already there when that runs.
    setTopicURL(channelRequest(m_selectIndex));
    TopicViewController::viewDidLoad();
}

QStringList UserThreadTopicViewController::getSectionArray()
{
    if (!m_author || m_author->author_id().isEmpty())
        return QStringList();
    return m_author->getThreadChannel();
}

void UserThreadTopicViewController::didSelecteChannel(ChannelView *, int index)
{
    m_selectIndex = index;
    refreshUserData();
}

void UserThreadTopicViewController::refreshUserData()
{
    // The answer of the channel left behind must not fill the new one.
    releaseRequest();
    stopLoading();
    // Must follow the change of m_selectIndex, since the address is built from it.
    setTopicURL(channelRequest(m_selectIndex));
    cleanContents();
    reloadData();
    DelayedPerform::perform(this, RefreshKey, 100, [this] { startLoading(); });
}

QString UserThreadTopicViewController::parserClass()
{
    if (!m_author)
        return TopicViewController::parserClass();
    return m_author->getThreadParserClass(m_selectIndex);
}
