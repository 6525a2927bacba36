#pragma once

#include <QByteArray>
#include <QString>

class CaptchaPanelDelegate;

// The verification-code panel as a login waiting for a typed code sees it. The panel itself is a
// screen (made by the registered CaptchaPresenter); a login only starts it, polls it, gives up on
// it and takes it away. Called on the main thread, except that its owner may drop it anywhere.
class CaptchaPanel {
public:
    // The request kinds the panel asks its delegate to build.
    enum Event { GetCodeEvent = 2, SubmitCodeEvent = 3 };

    virtual ~CaptchaPanel() = default;

    // False once the panel went away on its own, with its window.
    virtual bool exists() const = 0;
    // Whether it stands on a window.
    virtual bool isShowing() const = 0;
    // Its requests carry the referer and its questions go to the delegate; fetches the first picture.
    virtual void start(const QString &referer, CaptchaPanelDelegate *delegate) = 0;
    virtual bool isVeritySuccess() const = 0;
    virtual bool isCancel() const = 0;
    // The typed code without control characters and surrounding white space; null when empty.
    virtual QString userInputMessage() const = 0;
    virtual void cancel() = 0;
    // Shows a fetched picture; whether it was one.
    virtual bool loadVerityImageData(const QByteArray &data) = 0;
    // Takes the panel off its window; it asks nothing more.
    virtual void remove() = 0;
};
