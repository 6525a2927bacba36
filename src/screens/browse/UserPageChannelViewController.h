#pragma once

#include "screens/browse/TopicViewController.h"

#include <QPointer>

#include <memory>

class BBSAuthor;
#include "platform/NavigationController.h"

// A channel pane of the user page: the strip holds the author's channels, each with its own
// request and parser from the author record; pushes go on the page's navigation controller. An
// author the forum cannot know (none, or no id) gives no channels and requests nothing. Subclasses
// say which of the author's channel sets they show.
class UserPageChannelViewController : public TopicViewController {
    Q_OBJECT
public:
    explicit UserPageChannelViewController(QObject *parent = nullptr);
    ~UserPageChannelViewController() override;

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
    void downloadPaserDataState(bool success) override;
    void requestFailed(HttpRequest *request) override;
    void reloadData() override;
    bool needAddImagBackButton() override { return false; }

protected:
    void viewDidLoad() override;

    // The author's channel set this pane shows (the author is known: present, with an id, except
    // for the parser, asked whenever an author is present).
    virtual QStringList authorChannels(const BBSAuthor &author) const = 0;
    virtual QString authorChannelRequest(const BBSAuthor &author, int index) const = 0;
    virtual QString authorChannelParserClass(const BBSAuthor &author, int index) const = 0;
    // The line the pane shows when the channel answered with nothing in it.
    virtual QString emptyChannelNote() const = 0;

private:
    bool authorKnown() const;
    QString emptyPaneNote() const;

    // How the channel's last load ended, for the line of an empty pane.
    enum class LoadEnd { None, Answered, Failed };
    LoadEnd m_loadEnd = LoadEnd::None;

    std::shared_ptr<BBSAuthor> m_author;
    int m_selectIndex = 0;
    QPointer<NavigationController> m_nav;
};
