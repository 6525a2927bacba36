/*
 * Shows the default city's weather in a panel beneath a top bar, with buttons to refresh and to go
 * back. viewDidLoad builds the panel, finds the bar's widgets by name and connects them; the city
 * comes from CalWeather. After that the panel is laid out again when the view resizes or appears,
 * its data is updated on each appearance, and the colours follow the night setting. Panel and
 * widgets may be missing, so they are tested before use.
 */
#include "screens/VLWeather/VLWeatherViewController.h"

#include "foundation/Common/CPopoverManager.h"
#include "screens/VLWeather/CalWeather.h"
#include "platform/DeviceProfile.h"
#include "platform/PopoverController.h"
#include "screens/VLWeather/UCityInfo.h"
#include "screens/shell/UIViewController+Tracker.h"
#include "platform/UiClassRegistry.h"
#include "screens/VLWeather/WeatherView.h"
#include "screens/VLWeather/WeatherView_iPad.h"
#include "services/Settings.h"

#include <QEvent>

namespace {
// Runs while the program's statics are set up, so the screen can be made from its name alone. The
// bool is there only to give the call a place to run.
const bool registered = [] {
    UiClassRegistry::registerViewController<VLWeatherViewController>(QStringLiteral("VLWeatherViewController"));
    return true;
}();

constexpr int kTopBarHeight = 44;
} // namespace

VLWeatherViewController::VLWeatherViewController(QObject *parent)
    : BaseModalViewController(QStringLiteral("VLWeatherViewController"), parent)
{
    Q_UNUSED(registered)
    setTitle(QStringLiteral("天气"));
}

VLWeatherViewController::~VLWeatherViewController() = default;

void VLWeatherViewController::viewDidLoad()
{
    // The app answers as iOS 8 or later: the two-page panel on every device.
    const bool sixDayPanel = DeviceProfile::isiPad() && !DeviceProfile::systemVersionAtLeast(QStringLiteral("8"));
    // Only an iPad that reports a system below 8 gets the other panel. Loading may give null,
    // which the code below allows for.
    m_mWeatherView = sixDayPanel ? WeatherView_iPad::loadFromNib() : WeatherView::loadFromNib();
    // The panel follows the sheet's size.
    view()->installEventFilter(this);
    if (m_mWeatherView) {
        m_mWeatherView->setParent(view());
        // Sized before it is shown, so it does not appear first at the size of its interface file.
        layoutWeatherView();
        // Behind the top bar, the title and the buttons of the interface file.
        m_mWeatherView->lower();
        m_mWeatherView->show();
    }
    BaseModalViewController::viewDidLoad();
    // The widgets are looked up by their names in the interface file; renaming one there leaves
    // its pointer null and its part of the screen without function.
    m_navView = outlet<QWidget>(QStringLiteral("navView"));
    m_titleLable = outlet<QLabel>(QStringLiteral("titleLable"));
    m_backButton = outlet<QPushButton>(QStringLiteral("backButton"));
    if (m_backButton)
        connect(m_backButton, &QPushButton::clicked, this, [this] { backAction(m_backButton); });
    if (auto *refresh = outlet<QPushButton>(QStringLiteral("refreshButton")))
        connect(refresh, &QPushButton::clicked, this, [this, refresh] { reflushWeather(refresh); });
    if (m_titleLable)
        m_titleLable->setText(CalWeather::sharedCalWeather()->defaultCityName());
    if (m_mWeatherView)
        m_mWeatherView->setMCityInfo(CalWeather::sharedCalWeather()->defaultCityInfo());
    // Has to follow the lookup of navView, since the bar is coloured only once it is known.
    updateBackground();
    // The connection ends with this controller, as it is the context object. Only the night key
    // matters, and the colours are set only while there is a view to carry them.
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        if (key == QLatin1String("night") && isViewLoaded())
            updateBackground();
    });
    UIViewController_Tracker::trackCategory(this, QStringLiteral("天气"));
}

void VLWeatherViewController::updateBackground()
{
    const Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    // By day a sky-blue sheet under a bar blue enough for its white titles; at night the
    // theme's dark ground and text, under a dark blue bar.
    const QColor bar = night ? QColor(0x1C, 0x2B, 0x3A) : QColor(0x1F, 0x6B, 0xA5);
    const QColor barText = night ? QColor(0xE8, 0xE8, 0xE8) : QColor(Qt::white);
    const QColor ground = night ? settings->backgroundColor2() : QColor(0xEA, 0xF4, 0xFB);
    const QColor text = night ? settings->frontColor() : QColor(0x1A, 0x1A, 0x1A);
    const QColor link = night ? QColor(0x6C, 0xB4, 0xF0) : QColor(0x1A, 0x5C, 0x96);
    // name() gives the form #rrggbb, so the daytime ground enters the sheet as #eaf4fb. The label
    // colour applies to all labels below the view unless a nearer sheet overrides it.
    view()->setStyleSheet(QStringLiteral("#VLWeatherViewController { background-color: %1; } QLabel { color: %2; }"
                                         " QPushButton#weatherAppButton { color: %3; border: none; }")
                              .arg(ground.name(), text.name(), link.name()));
    if (m_navView) {
        // The bar has a sheet of its own, which wins over the view's for the labels inside it. By
        // day this keeps the title white while the text of the panel is dark.
        m_navView->setStyleSheet(QStringLiteral("#navView { background-color: %1; } QLabel, QPushButton { color: %2; border: none; }")
                                     .arg(bar.name(), barText.name()));
    }
}

void VLWeatherViewController::layoutWeatherView()
{
    if (!m_mWeatherView)
        return;
    // The panel takes what is left below the bar: at 320 by 480 it starts at y 44 and is 436 high.
    const QSize size = contentSizeForViewInPopover();
    m_mWeatherView->setGeometry(0, kTopBarHeight, size.width(), size.height() - kTopBarHeight);
}

bool VLWeatherViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Whether the view is loaded is asked before view() is called. The event is only observed and
    // still goes on to the base class.
    if (event->type() == QEvent::Resize && isViewLoaded() && watched == view())
        layoutWeatherView();
    return BaseModalViewController::eventFilter(watched, event);
}

void VLWeatherViewController::viewWillAppear(bool animated)
{
    BaseModalViewController::viewWillAppear(animated);
    // The size can have changed while the screen was away, so the panel is fitted again before its
    // data is updated.
    layoutWeatherView();
    if (m_mWeatherView)
        m_mWeatherView->updateData();
}

void VLWeatherViewController::viewDidAppear(bool animated)
{
    BaseModalViewController::viewDidAppear(animated);
    // The arrow keys turn the forecast: the panel takes the keys once it shows (a hidden widget
    // cannot take them).
    if (m_mWeatherView)
        m_mWeatherView->setFocus(Qt::OtherFocusReason);
}

void VLWeatherViewController::viewDidUnload()
{
    m_backButton = nullptr;
    // viewDidLoad made the panel itself, so it is deleted here; a null pointer is harmless.
    // Deleting it also takes it out of its parent view.
    delete m_mWeatherView.data();
    m_titleLable = nullptr;
}

QSize VLWeatherViewController::contentSizeForViewInPopover() const
{
    // Only a form sheet whose view exists has a size of its own to follow; otherwise the fixed
    // size below is used, and a resize leaves the panel as it is. The cast is needed because
    // view() is not const.
    if (modalPresentationStyle() == ModalPresentationStyle::FormSheet && isViewLoaded())
        return const_cast<VLWeatherViewController *>(this)->view()->size();
    return QSize(320, 480);
}

void VLWeatherViewController::reflushWeather(QObject *sender)
{
    // Refreshes just the default city, where StartRequestAllWeatherInfo goes through the whole
    // list. Without a default city the button does nothing.
    Q_UNUSED(sender)
    if (const std::shared_ptr<UCityInfo> city = CalWeather::sharedCalWeather()->defaultCityInfo())
        city->StartGetWeatherData(QVariant());
}

void VLWeatherViewController::backAction(QObject *sender)
{
    // If this screen is the content of the current popover, giving up that popover is the whole
    // way back, and the base class must not act as well. A popover showing another screen is left
    // alone.
    if (DeviceProfile::isiPad()) {
        CPopoverManager *popovers = CPopoverManager::instance();
        PopoverController *current = popovers->currentPopoverController();
        if (current && current->contentViewController() == this) {
            popovers->setCurrentPopoverController(nullptr);
            return;
        }
    }
    BaseModalViewController::backAction(sender);
}

void VLWeatherViewController::handleCustomTopViewAtViewDidLoad()
{
    if (m_navView)
        m_navView->move(m_navView->x(), m_navView->y() + 20);
}

void VLWeatherViewController::updateStatusBarFinished()
{
    // The strip is looked up by name on each call and may not exist. It is visible exactly when
    // the status bar is.
    QWidget *strip = view()->findChild<QWidget *>(QStringLiteral("statusBarBackgroundView"));
    if (strip)
        strip->setVisible(!prefersStatusBarHidden());
}

// The base class must agree as well; on an iPad the answer is always no.
bool VLWeatherViewController::isHandleCustomTopView() const
{
    return BaseModalViewController::isHandleCustomTopView() && !DeviceProfile::isiPad();
}
