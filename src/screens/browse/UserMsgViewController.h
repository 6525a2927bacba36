#pragma once

#include "screens/browse/UserPageChannelViewController.h"

struct Notification;

// The messages pane of the user page: the author's message channels (system and user messages on
// the own page), shown as message rows. A click shows the message's text in an alert instead of
// opening a thread.
class UserMsgViewController : public UserPageChannelViewController {
    Q_OBJECT
public:
    explicit UserMsgViewController(QObject *parent = nullptr);
    ~UserMsgViewController() override;

    // Messages deleted elsewhere: the pane keeps what it shows.
    void deleteMessageNotification(const Notification &notification);

    QString itemCellClass() override { return QStringLiteral("MsgItemCell"); }
    void willPresendThreadWithItem(const std::shared_ptr<BBSItem> &item) override;

protected:
    void addObservers() override;
    void removeObservers() override;
    QStringList authorChannels(const BBSAuthor &author) const override;
    QString authorChannelRequest(const BBSAuthor &author, int index) const override;
    QString authorChannelParserClass(const BBSAuthor &author, int index) const override;
    QString emptyChannelNote() const override { return QStringLiteral("还没有消息"); }
};
