/*
 * Puts tool buttons into a screen's navigation item, or clears its left side, and routes their
 * clicks. Who handles a click is decided when it happens, not at setup: a screen that implements
 * ImageBackButtonActions gets the call, and the free functions at the end serve the others. The
 * night flag and the text colour are read from the settings once, while the button is being built.
 */
#include "screens/shell/UIViewController+ImageBackButton.h"

#include "screens/shell/BackButtonLook.h"
#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "screens/shell/ImageBackButtonActions.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "services/Settings.h"
#include "platform/ViewController.h"

#include <QPointer>
#include <QToolButton>

namespace UIViewController_ImageBackButton {

void setUpImageBackButton(ViewController *controller)
{
    if (!controller)
        return;
    auto *button = new QToolButton;
    button->setFixedSize(32, 32);
    button->setAutoRaise(true);
    button->setIconSize(QSize(32, 32));
    BackButtonLook::dress(button, Settings::defaultSetting()->night());
    // A guarded pointer, because the button may still deliver a click after the screen is
    // destroyed; it then reads null and the click is ignored.
    QPointer<ViewController> screen(controller);
    QObject::connect(button, &QToolButton::clicked, button, [screen] {
        if (!screen)
            return;
        // The cast goes by the screen's run-time type, so an interface mixed in by a subclass is
        // found through the plain ViewController pointer.
        if (auto *actions = dynamic_cast<ImageBackButtonActions *>(screen.data()))
            actions->popCurrentViewController();
        else
            popCurrentViewController(screen);
    });
    NavigationItem *item = controller->navigationItem();
    item->setLeftBarButtonItem(BarButtonItem::withCustomView(button));
    item->setHidesBackButton(true);
}

void setUpEmptyBackButton(ViewController *controller)
{
    if (!controller)
        return;
    NavigationItem *item = controller->navigationItem();
    item->setTitle(QString());
    item->setLeftBarButtonItem(nullptr);
    item->setHidesBackButton(true);
}

void setUpImageRightButton(ViewController *controller, const QString &title)
{
    if (!controller)
        return;
    auto *button = new QToolButton;
    button->setFixedSize(64, 32);
    button->setAutoRaise(true);
    button->setText(title);
    QFont font = button->font();
    font.setPointSize(15);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Settings::defaultSetting()->frontColor());
    button->setPalette(palette);
    QPointer<ViewController> screen(controller);
    // The button is also the connection's context object, so the raw capture cannot outlive it:
    // the connection ends with the button.
    QObject::connect(button, &QToolButton::clicked, button, [screen, button] {
        if (!screen)
            return;
        if (auto *actions = dynamic_cast<ImageBackButtonActions *>(screen.data()))
            actions->rightBtnAction(button);
        else
            rightBtnAction(screen, button);
    });
    controller->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(button));
}

void rightBtnAction(ViewController *, QObject *)
{
}

void popCurrentViewController(ViewController *controller)
{
    if (!controller)
        return;
    NavigationController *navigation = controller->navigationController();
    if (!navigation) {
        controller->dismissViewControllerAnimated(true);
        return;
    }
    // Both conditions must hold to dismiss the container. With two screens on the stack the size
    // test fails and the pop below runs; that call names no controller, so the container decides
    // which screen goes.
    if (navigation->viewControllers().size() == 1 && navigation->viewControllers().first() == controller) {
        navigation->dismissViewControllerAnimated(true);
        return;
    }
    navigation->popViewControllerAnimated(true);
}

} // namespace UIViewController_ImageBackButton
