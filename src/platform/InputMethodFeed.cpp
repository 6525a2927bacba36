#include "platform/InputMethodFeed.h"

#include <QKeyEvent>

// The platform's input context: Qt offers no public way to hand it a key.
#include <private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

namespace InputMethodFeed {

bool feed(const QKeyEvent *key)
{
    QPlatformIntegration *integration = key ? QGuiApplicationPrivate::platformIntegration() : nullptr;
    QPlatformInputContext *context = integration ? integration->inputContext() : nullptr;
    // The context answers a key only while what has the keys takes an input method.
    return context && context->isValid() && context->filterEvent(key);
}

} // namespace InputMethodFeed
