#pragma once

#include "TopicViewController.h"

#include <QPointer>

#include <memory>

class BBSAuthor;
#include "NavigationController.h"
struct Notification;

// The messages pane of the user page: the author's message channels (system and user messages on
// the own page), shown as message rows. A click shows the message's text in an alert instead of
// opening a thread. An author the forum cannot know (none, or no id) requests nothing.
class UserMsgViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit UserMsgViewController(QObject *parent = nullptr);
    ~UserMsgViewController() override;

    std::shared_ptr<BBSAuthor> author() const { return m_author; }
    void setAuthor(const std::shared_ptr<BBSAuthor> &author) { m_author = author; }
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }
    NavigationController *nav() const { return m_nav; }
    void setNav(NavigationController *nav) { m_nav = nav; }

    QString channelRequest(int index) const;
    void refreshUserData();
    // Messages deleted elsewhere: the pane keeps what it shows.
    void deleteMessageNotification(const Notification &notification);

    QStringList getSectionArray() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;
    QString parserClass() override;
    QString itemCellClass() override { return QStringLiteral("MsgItemCell"); }
    void willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item) override;
    NavigationController *getNavigationController() override { return m_nav; }
    bool needAddImagBackButton() override { return false; }

protected:
    void viewDidLoad() override;
    void addObservers() override;
    void removeObservers() override;

private:
    std::shared_ptr<BBSAuthor> m_author;
    int m_selectIndex = 0;
    QPointer<NavigationController> m_nav;
};
