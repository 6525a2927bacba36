#pragma once

#include <QString>

class BBSPostImage;
class HttpRequest;
class NewThreadComposerScreen;

// What the new-thread composer asks its owner at each step of a send, with the result codes of
// the reply composer's steps (ReplyTextThreadProtocal): the picture upload, the request and the
// reading of the answer are required, the rest optional.
class PostNewThreadProtocal {
public:
    virtual ~PostNewThreadProtocal() = default;

    virtual bool PostNewThreadInsertImageIsLocalAndError(NewThreadComposerScreen *sender, BBSPostImage *image, bool isLocal,
                                                         int &error) = 0;
    virtual HttpRequest *PostNewThreadRequestMessageWithDescriptionAndError(NewThreadComposerScreen *sender, const QString &text,
                                                                           QString &description, int &error) = 0;
    virtual QString PostNewThreadHandleResultResult(NewThreadComposerScreen *sender, HttpRequest *request, int &result) = 0;
    virtual QString PostNewThreadWithHandleLogin(NewThreadComposerScreen *sender, int &error)
    {
        Q_UNUSED(sender) Q_UNUSED(error) return QString();
    }
    virtual void PostNewThreadCancel(NewThreadComposerScreen *sender) { Q_UNUSED(sender) }
    virtual void PostNewThreadFinish(NewThreadComposerScreen *sender) { Q_UNUSED(sender) }
};
