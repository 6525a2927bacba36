#pragma once

#include <QString>

class BBSPostImage;
class HttpRequest;
class ReplyTextViewController;

// What the reply composer asks its owner at each step of a send: check the login, upload a
// picture, build the request, read the answer, and ask for a verification code. The result code
// goes by reference: 1 go on, 0 success, 2 login failed, 3 still not logged in, 4 no network,
// 6 failed quietly, 7 closed for replies, 8 a code is needed, anything else failed. Every
// operation is optional.
class ReplyTextThreadProtocal {
public:
    virtual ~ReplyTextThreadProtocal() = default;

    virtual HttpRequest *postReplyContentToServer(const QString &text, int &error)
    {
        Q_UNUSED(text) Q_UNUSED(error) return nullptr;
    }
    virtual QString ReplyPostWithHandleLogin(ReplyTextViewController *sender, int &error)
    {
        Q_UNUSED(sender) Q_UNUSED(error) return QString();
    }
    virtual bool ReplyPostInsertImageIsLocalAndError(ReplyTextViewController *sender, BBSPostImage *image, bool isLocal, int &error)
    {
        Q_UNUSED(sender) Q_UNUSED(image) Q_UNUSED(isLocal) Q_UNUSED(error) return false;
    }
    virtual HttpRequest *ReplyPostRequestMessageWithDescriptionAndError(ReplyTextViewController *sender, const QString &text,
                                                                       QString &description, int &error)
    {
        Q_UNUSED(sender) Q_UNUSED(text) Q_UNUSED(description) Q_UNUSED(error) return nullptr;
    }
    virtual QString ReplyPostHandleResultResult(ReplyTextViewController *sender, HttpRequest *request, int &result)
    {
        Q_UNUSED(sender) Q_UNUSED(request) Q_UNUSED(result) return QString();
    }
    virtual void ReplyPostCancel(ReplyTextViewController *sender) { Q_UNUSED(sender) }
    virtual void ReplyPostFinish(ReplyTextViewController *sender) { Q_UNUSED(sender) }
    virtual bool getVerifyCode(ReplyTextViewController *sender) { Q_UNUSED(sender) return false; }
};
