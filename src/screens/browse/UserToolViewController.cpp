/*
 * Lets the user log out or remove the account, then pops the page off its navigation controller.
 * Loading fetches the buttons from the interface view and wires their clicks. The colours come
 * from the shared settings and are applied on load, again at each appearance, and whenever a
 * setting that affects them changes.
 */
#include "screens/browse/UserToolViewController.h"

#include "services/BBSUser.h"
#include "platform/NavigationController.h"
#include "services/Settings.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QPushButton>

namespace {
// Runs during static initialisation, so the class can be looked up by name before any instance
// exists.
const bool registered = [] {
    UiClassRegistry::registerViewController<UserToolViewController>(QStringLiteral("UserToolViewController"));
    return true;
}();
} // namespace

UserToolViewController::UserToolViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("UserToolViewController"), parent)
{
    Q_UNUSED(registered)
}

UserToolViewController::~UserToolViewController() = default;

void UserToolViewController::viewDidLoad()
{
    BaseModalViewController::viewDidLoad();
    m_btnLogin = outlet<QPushButton>(QStringLiteral("btnLogin"));
    m_btnDel = outlet<QPushButton>(QStringLiteral("btnDel"));
    m_btnReg = outlet<QPushButton>(QStringLiteral("btnReg"));
    if (m_btnLogin)
        connect(m_btnLogin, &QPushButton::clicked, this, [this] { logout(); });
    if (m_btnDel)
        connect(m_btnDel, &QPushButton::clicked, this, [this] { remove(); });
    updateBackground();
}

void UserToolViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    updateBackground();
}

void UserToolViewController::addObservers()
{
    BaseModalViewController::addObservers();
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        // Only these two keys repaint the page; another setting that alters its colours has to be
        // added here.
        if (key == QLatin1String("night") || key == QLatin1String("threadBKOption"))
            updateBackground();
    });
}

void UserToolViewController::updateBackground()
{
    setFilledBackground(view(), Settings::defaultSetting()->backgroundColor2());
    updateBtn(m_btnLogin);
    updateBtn(m_btnDel);
}

void UserToolViewController::updateBtn(QPushButton *button)
{
    // Lets updateBackground pass its buttons on without checking them first.
    if (!button)
        return;
    const Theme theme = Settings::defaultSetting()->theme();
    const QColor background = theme.actionButtonColor();
    const QColor text = theme.actionButtonTitleColor();
    button->setAutoFillBackground(true);
    // name() gives #RRGGBB, so any transparency in the theme's colours is dropped.
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; font-size: 16px; }")
                              .arg(background.name(), text.name()));
}

void UserToolViewController::logout()
{
    Settings::defaultSetting()->currentUser()->logout();
    leave();
}

void UserToolViewController::remove()
{
    Settings *settings = Settings::defaultSetting();
    // The user is cleared and both stored fields are emptied before saveSetting, so the save sees
    // the emptied values.
    settings->currentUser()->clear();
    settings->setUsername(QString());
    settings->setPassword(QString());
    settings->saveSetting();
    leave();
}

void UserToolViewController::leave()
{
    // The controller is held weakly: if none was set, or it has been destroyed, the page stays
    // where it is.
    if (m_nav)
        m_nav->popViewControllerAnimated(true);
}
