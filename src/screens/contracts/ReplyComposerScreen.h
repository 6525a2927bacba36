#pragma once

#include <QString>

#include <memory>

class BBSItem;
class ReplyTextThreadProtocal;

// What the reader hands its reply composer (the screen of `replyViewControllerClass`): what answers
// the posting questions (the reader, through the protocol alone), the thread, and the text the
// composer starts with.
class ReplyComposerScreen {
public:
    virtual ~ReplyComposerScreen() = default;
    virtual void setReplyDelegate(ReplyTextThreadProtocal *delegate) = 0;
    virtual void setBbsItem(std::shared_ptr<BBSItem> item) = 0;
    virtual void setInitContent(const QString &text) = 0;
};
