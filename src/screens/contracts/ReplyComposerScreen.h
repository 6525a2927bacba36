#pragma once

#include <QString>

#include <memory>

class BBSItem;
class ThreadViewController;

// What the reader hands its reply composer (the screen of `replyViewControllerClass`): the reader
// that answers the posting questions, the thread, and the text the composer starts with.
class ReplyComposerScreen {
public:
    virtual ~ReplyComposerScreen() = default;
    virtual void setReplyDelegate(ThreadViewController *reader) = 0;
    virtual void setBbsItem(std::shared_ptr<BBSItem> item) = 0;
    virtual void setInitContent(const QString &text) = 0;
};
