/*
 * Paints the container's view and navigation bar from the shared Settings object. loadView
 * subscribes to setting changes, viewDidLoad does the first painting, and from then on a change of
 * either watched key runs updateBackground again. The status bar style is not pushed from here;
 * preferredStatusBarStyle reads the night setting each time it is asked.
 */
#include "screens/shell/VLNavigationController.h"

#include "platform/NavigationBar.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"

namespace {
constexpr int kTitlePointSize = 17;
}

VLNavigationController::VLNavigationController(ViewController *rootViewController, QObject *parent)
    : VLModalNavigationController(rootViewController, parent)
{
}

VLNavigationController::VLNavigationController(NavigationBar *customBar, ViewController *rootViewController,
                                               QObject *parent)
    : VLModalNavigationController(customBar, rootViewController, parent)
{
}

void VLNavigationController::loadView()
{
    // With this as the context object, Qt drops the connection when the controller is destroyed,
    // so the lambda cannot run on a dead one.
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        if (key == QLatin1String("night") || key == QLatin1String("threadBKOption"))
            updateBackground();
    });
    VLModalNavigationController::loadView();
}

void VLNavigationController::viewDidLoad()
{
    VLModalNavigationController::viewDidLoad();
    updateBackground();
}

StatusBar::Style VLNavigationController::preferredStatusBarStyle() const
{
    return Settings::defaultSetting()->night() ? StatusBar::Style::LightContent : StatusBar::Style::Default;
}

void VLNavigationController::updateBackground()
{
    Settings *settings = Settings::defaultSetting();
    QWidget *container = view();
    QPalette palette = container->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    container->setPalette(palette);
    container->setAutoFillBackground(true);

    NavigationBar *bar = navigationBar();
    bar->setTranslucent(false);
    bar->setBarTintColor(settings->backgroundColor());
    QFont titleFont;
    titleFont.setPointSize(kTitlePointSize);
    bar->setTitleTextAttributes(settings->frontColor(), titleFont);
    // Set the title again so the new attributes show at once.
    if (NavigationItem *top = bar->topItem(); top && !top->title().isNull()) {
        // The text is copied before the item is cleared, or it would be lost.
        const QString title = top->title();
        top->setTitle(QString());
        top->setTitle(title);
    }
    bar->setShowsShadowLine(false);
}
