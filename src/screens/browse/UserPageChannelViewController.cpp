/*
 * Turns the thread list into a pane with one list per author channel, where subclasses supply the
 * channels, requests and parsers. Choosing a channel drops the running load, empties the list and
 * starts anew shortly after. m_loadEnd records how the last load ended, and reloadData turns it
 * into the note for an empty list.
 */
#include "screens/browse/UserPageChannelViewController.h"

#include "forum/Model/BBSAuthor.h"
#include "platform/DelayedPerform.h"
#include "screens/shell/EmptyListNote.h"

namespace {
const QString RefreshKey = QStringLiteral("UserPageChannel.refresh");
}

UserPageChannelViewController::UserPageChannelViewController(QObject *parent) : TopicViewController(parent)
{
}

UserPageChannelViewController::~UserPageChannelViewController()
{
    // The delayed start in refreshUserData captures this, so it must not outlive the pane.
    DelayedPerform::cancelAll(this);
}

bool UserPageChannelViewController::authorKnown() const
{
    return m_author && !m_author->author_id().isEmpty();
}

QString UserPageChannelViewController::channelRequest(int index) const
{
    if (!authorKnown())
        return QString();
    return authorChannelRequest(*m_author, index);
}

void UserPageChannelViewController::viewDidLoad()
{
    // Set before the base class sets up the view, so the address is already there for anything it
    // starts.
    setTopicURL(channelRequest(m_selectIndex));
    TopicViewController::viewDidLoad();
}

QStringList UserPageChannelViewController::getSectionArray()
{
    if (!authorKnown())
        return QStringList();
    return authorChannels(*m_author);
}

void UserPageChannelViewController::didSelecteChannel(ChannelView *, int index)
{
    m_selectIndex = index;
    refreshUserData();
}

// The order matters: the old request goes first, then address, end state and rows are reset. With
// LoadEnd::None the redraw shows no note while the new load is pending.
void UserPageChannelViewController::refreshUserData()
{
    // The answer of the channel left behind must not fill the new one.
    releaseRequest();
    stopLoading();
    setTopicURL(channelRequest(m_selectIndex));
    m_loadEnd = LoadEnd::None;
    cleanContents();
    reloadData();
    DelayedPerform::perform(this, RefreshKey, 100, [this] { startLoading(); });
}

QString UserPageChannelViewController::parserClass()
{
    if (!m_author)
        return TopicViewController::parserClass();
    return authorChannelParserClass(*m_author, m_selectIndex);
}

void UserPageChannelViewController::downloadPaserDataState(bool success)
{
    TopicViewController::downloadPaserDataState(success);
    m_loadEnd = LoadEnd::Answered;
}

void UserPageChannelViewController::requestFailed(HttpRequest *request)
{
    // Compared before the base class handles the failure, as that may change the current request.
    // A late failure of an older request leaves m_loadEnd alone.
    const bool current = request && request == mURLRequest();
    TopicViewController::requestFailed(request);
    // The list redraws later and then tells the failure.
    if (current)
        m_loadEnd = LoadEnd::Failed;
}

QString UserPageChannelViewController::emptyPaneNote() const
{
    switch (m_loadEnd) {
    case LoadEnd::Answered: return emptyChannelNote();
    case LoadEnd::Failed: return QStringLiteral("没有载入，请下拉再试");
    case LoadEnd::None: break;
    }
    return QString();
}

// The note follows the base redraw, so it is set against the table's new state.
void UserPageChannelViewController::reloadData()
{
    TopicViewController::reloadData();
    EmptyListNote::update(tableView(), emptyPaneNote());
}
