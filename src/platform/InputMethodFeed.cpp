#include "platform/InputMethodFeed.h"

#include <QKeyEvent>

// The platform's input context: Qt offers no public way to hand it a key.
#include <private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

namespace {

QPlatformInputContext *platformContext()
{
    QPlatformIntegration *integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformInputContext *context = integration ? integration->inputContext() : nullptr;
    return context && context->isValid() ? context : nullptr;
}

} // namespace

namespace InputMethodFeed {

bool feed(const QKeyEvent *key)
{
    QPlatformInputContext *context = key ? platformContext() : nullptr;
    // The context answers a key only while what has the keys takes an input method.
    return context && context->filterEvent(key);
}

bool takesKeysNow()
{
    QPlatformInputContext *context = platformContext();
    return context && context->inputMethodAccepted();
}

} // namespace InputMethodFeed
