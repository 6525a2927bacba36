/*
 * Starts the app through its own launch path, but with launch services that do nothing. The
 * services are handed over before the launch, and success means that the window became visible,
 * not just that the launch returned true.
 */
#include "QuietLaunch.h"

#include "app/AppDelegate.h"
#include "app/LifeCycleServices.h"
#include "app/MainInterface.h"
#include "platform/Window.h"

#include <QTest>

#include <memory>

namespace {
class QuietServices : public LifeCycleServices {
public:
    void weatherInitWeatherData() override {}
    void weatherWillStart() override {}
    void reachabilityRegister() override {}
    bool reviewIsInReview() override { return true; }
    void rulesBackgroundUpdateConfig() override {}
    void adLoad() override {}
};
} // namespace

namespace QuietLaunch {

void load(AppDelegate &delegate)
{
    MainInterface::load(&delegate);
    delegate.setServices(std::make_unique<QuietServices>());
}

bool launch(AppDelegate &delegate)
{
    if (!delegate.applicationDidFinishLaunchingWithOptions())
        return false;
    Window *window = delegate.window();
    // The wait runs the event loop under qWaitFor's default time limit, so a window that never
    // shows gives false.
    return window && QTest::qWaitFor([window] { return window->isVisible(); });
}

bool start(AppDelegate &delegate)
{
    load(delegate);
    return launch(delegate);
}

} // namespace QuietLaunch
