/*
 * Supplies the base pane with the author's thread channels, taking the names, addresses and parser
 * classes straight from the author record.
 */
#include "screens/browse/UserThreadTopicViewController.h"

#include "forum/Model/BBSAuthor.h"

UserThreadTopicViewController::UserThreadTopicViewController(QObject *parent) : UserPageChannelViewController(parent)
{
}

UserThreadTopicViewController::~UserThreadTopicViewController() = default;

QStringList UserThreadTopicViewController::authorChannels(const BBSAuthor &author) const
{
    return author.getThreadChannel();
}

QString UserThreadTopicViewController::authorChannelRequest(const BBSAuthor &author, int index) const
{
    // The index goes through unchanged, so the record must keep its requests in the order of its
    // channel names.
    return author.getThreadRequest(index);
}

QString UserThreadTopicViewController::authorChannelParserClass(const BBSAuthor &author, int index) const
{
    return author.getThreadParserClass(index);
}
