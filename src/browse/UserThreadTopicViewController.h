#pragma once

#include "TopicViewController.h"

#include <QPointer>

#include <memory>

class BBSAuthor;
#include "NavigationController.h"

// The threads-and-replies pane of the user page: the author's thread channels as the strip, each
// channel's request and parser from the author record. Rows open threads as every list does;
// pushes go on the page's navigation controller. An author the forum cannot know (none, or no
// id) gives no channels and requests nothing.
class UserThreadTopicViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit UserThreadTopicViewController(QObject *parent = nullptr);
    ~UserThreadTopicViewController() override;

    std::shared_ptr<BBSAuthor> author() const { return m_author; }
    void setAuthor(const std::shared_ptr<BBSAuthor> &author) { m_author = author; }
    int selectIndex() const { return m_selectIndex; }
    void setSelectIndex(int index) { m_selectIndex = index; }
    NavigationController *nav() const { return m_nav; }
    void setNav(NavigationController *nav) { m_nav = nav; }

    // The channel's address, or a null text when the author gives none.
    QString channelRequest(int index) const;
    // New address for the channel, rows dropped, loading 0.1 s later.
    void refreshUserData();

    QStringList getSectionArray() override;
    void didSelecteChannel(ChannelView *channelView, int index) override;
    QString parserClass() override;
    NavigationController *getNavigationController() override { return m_nav; }
    bool needAddImagBackButton() override { return false; }

protected:
    void viewDidLoad() override;

private:
    std::shared_ptr<BBSAuthor> m_author;
    int m_selectIndex = 0;
    QPointer<NavigationController> m_nav;
};
