#pragma once

#include "screens/browse/UserPageChannelViewController.h"

// The threads-and-replies pane of the user page: the author's thread channels as the strip. Rows
// open threads as every list does.
class UserThreadTopicViewController : public UserPageChannelViewController {
    Q_OBJECT
public:
    explicit UserThreadTopicViewController(QObject *parent = nullptr);
    ~UserThreadTopicViewController() override;

protected:
    QStringList authorChannels(const BBSAuthor &author) const override;
    QString authorChannelRequest(const BBSAuthor &author, int index) const override;
    QString authorChannelParserClass(const BBSAuthor &author, int index) const override;
    QString emptyChannelNote() const override { return QStringLiteral("还没有帖子"); }
};
