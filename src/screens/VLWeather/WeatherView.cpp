/*
 * Fills the weather panel from the default city and serves the forecast pages to the scroll view
 * as its delegate. awakeFromNib() finds the widgets, a resize attaches the delegate and sets up
 * the dots, and a weather broadcast takes the current default city and redraws. Labels are written
 * by updateData(), while the pages get the same city in VLScrollView(). Dots and arrow keys both
 * turn pages through showPage(), and a shown page is reported back to the dots.
 */
#include "screens/VLWeather/WeatherView.h"

#include "screens/VLWeather/CalWeather.h"
#include "screens/VLWeather/CellPage.h"
#include "platform/DesktopBrowser.h"
#include "platform/DeviceProfile.h"
#include "foundation/Common/NLPageControl.h"
#include "platform/NotificationCenter.h"
#include "platform/Sites.h"
#include "screens/VLWeather/UCityInfo.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"
#include "foundation/Common/VLCustomScrollView.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>
#include <QUrl>

namespace {
// The order in which files run such initialisers is unspecified, so the two helper classes are
// registered only when no other place has done it yet.
const bool registered = [] {
    UiClassRegistry::registerWidget<WeatherView>(QStringLiteral("WeatherView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("VLCustomScrollView")))
        UiClassRegistry::registerWidget<VLCustomScrollView>(QStringLiteral("VLCustomScrollView"));
    if (!UiClassRegistry::hasWidget(QStringLiteral("NLPageControl")))
        UiClassRegistry::registerWidget<NLPageControl>(QStringLiteral("NLPageControl"));
    return true;
}();

// The weather apps the panel points to, one for the iPad and one for other devices.
const QString kWeatherAppIPad = QStringLiteral("/app/id700100201");
const QString kWeatherAppOther = QStringLiteral("/app/id700100200");
} // namespace

WeatherView::WeatherView(QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(registered)
    setFocusPolicy(Qt::StrongFocus);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("update_weather_data"),
                                                    [this](const Notification &) { updateDefaultCityWeatherInfo(); });
}

WeatherView::~WeatherView()
{
    // The scroll view is a child and is deleted by QWidget's destructor, after the WeatherView
    // part is gone. Without this it could call a delegate that no longer exists.
    if (m_mCSView)
        m_mCSView->setMDelegate(nullptr);
    setMCityInfo(nullptr);
}

WeatherView *WeatherView::loadFromNib()
{
    return qobject_cast<WeatherView *>(UiLoader::loadNib(QStringLiteral("WeatherView"), QStringLiteral("WeatherView")));
}

void WeatherView::awakeFromNib()
{
    m_mCity = findChild<QLabel *>(QStringLiteral("mCity"));
    m_mToday = findChild<QLabel *>(QStringLiteral("mToday"));
    m_mTemptureNow = findChild<QLabel *>(QStringLiteral("mTemptureNow"));
    m_mWeather = findChild<QLabel *>(QStringLiteral("mWeather"));
    m_mShidu = findChild<QLabel *>(QStringLiteral("mShidu"));
    m_mWind = findChild<QLabel *>(QStringLiteral("mWind"));
    m_mLastupdate = findChild<QLabel *>(QStringLiteral("mLastupdate"));
    m_mCSView = findChild<VLCustomScrollView *>(QStringLiteral("mCSView"));
    m_mPageControl = findChild<NLPageControl *>(QStringLiteral("mPageControl"));
    // A click beside the shown dot turns the forecast to that side, as the dot moves.
    if (m_mPageControl)
        connect(m_mPageControl, &NLPageControl::valueChanged, this, [this] { showPage(m_mPageControl->currentPage()); });
    if (auto *app = findChild<QAbstractButton *>(QStringLiteral("weatherAppButton")))
        connect(app, &QAbstractButton::clicked, this, [this] { weatherApp(); });
}

void WeatherView::setMCityInfo(const std::shared_ptr<UCityInfo> &city)
{
    QMutexLocker locker(&m_cityLock);
    // Setting the same city again leaves its update delegate alone; only a city that is replaced
    // loses it.
    if (city == m_mCityInfo)
        return;
    std::shared_ptr<UCityInfo> old = std::move(m_mCityInfo);
    if (old)
        old->setMUpdateDelegate(nullptr);
    m_mCityInfo = city;
}

void WeatherView::updateDefaultCityWeatherInfo()
{
    setMCityInfo(CalWeather::sharedCalWeather()->defaultCityInfo());
    updateData();
}

void WeatherView::updateData()
{
    // The local pointer keeps the city alive through the redraw. With no city the labels keep what
    // they showed.
    const std::shared_ptr<UCityInfo> city = m_mCityInfo;
    if (!city)
        return;
    const bool day = WDUtility::getChinaDay();
    const bool celsius = WDSetting::getTempUnitFlag();
    const int today = city->justtingSetOff();
    const auto set = [](QLabel *label, const QString &text) {
        if (label)
            label->setText(text);
    };
    set(m_mCity, city->mCityName());
    set(m_mTemptureNow, city->weatherSKTemp(celsius));
    set(m_mToday, QStringLiteral("%1 农历%2").arg(city->weatherDateOfIndex(today), city->weatherNongliOfIndex(today)));
    set(m_mWeather, city->weatherSKState(day, today));
    set(m_mShidu, QStringLiteral("湿度%1").arg(city->weatherSKShiDu()));
    set(m_mLastupdate, city->weatherDataReleaseDate());
    set(m_mWind, city->weatherWindOfIndex(today));
    // The labels are set above but the pages take their city in VLScrollView(), so the scroll view
    // has to be told separately.
    if (m_mCSView)
        m_mCSView->reloadData();
}

QUrl WeatherView::weatherAppUrl()
{
    return QUrl(Sites::url(QStringLiteral("storeSite"), DeviceProfile::isiPad() ? kWeatherAppIPad : kWeatherAppOther));
}

void WeatherView::weatherApp(QObject *sender)
{
    Q_UNUSED(sender)
    DesktopBrowser::open(weatherAppUrl());
}

void WeatherView::showPage(qint64 index)
{
    // With 2 pages only 0 and 1 pass: Right on page 1 asks for 2 and Left on page 0 asks for -1,
    // and both do nothing. The negative test must precede the unsigned cast below, which would
    // turn -1 into a huge index.
    if (!m_mCSView || index < 0 || index >= pages())
        return;
    m_mCSView->setContentOffset(m_mCSView->contentOffsetForPageAtIndex(static_cast<quint64>(index)), true);
}

qint64 WeatherView::pageCountsAtVLScrollView(VLCustomScrollView *)
{
    return pages();
}

// The hook through which a subclass supplies its own kind of page; pageViewForVLScrollView() goes
// through it.
VLScrollPageViewProtocol *WeatherView::newPage()
{
    return CellPage::loadFromNib();
}

VLScrollPageViewProtocol *WeatherView::pageViewForVLScrollView(VLCustomScrollView *)
{
    return newPage();
}

void WeatherView::VLScrollView(VLCustomScrollView *, VLScrollPageViewProtocol *page, quint64 index)
{
    auto *cell = dynamic_cast<CellPage *>(page);
    if (!cell)
        return;
    // The page learns its index before it is filled. The city passed last may still be null, as
    // none is set until the first update.
    cell->setIndex(index);
    cell->reSet();
    cell->updateWeatherInfo(m_mCityInfo);
}

void WeatherView::VLScrollViewDidShowPageForIndex(VLCustomScrollView *, quint64 index)
{
    if (m_mPageControl)
        m_mPageControl->setCurrentPage(static_cast<int>(index));
}

// Runs on every resize, so each step here must bear repeating. pages() is virtual, so the number
// of dots follows the subclass.
void WeatherView::layoutSubviews()
{
    if (m_mCSView) {
        m_mCSView->setMDelegate(this);
        QPalette palette = m_mCSView->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        m_mCSView->setPalette(palette);
    }
    if (m_mPageControl) {
        m_mPageControl->setNumberOfPages(pages());
        m_mPageControl->setMCurrentRoundColor(QColor(255, 149, 0));
        m_mPageControl->setRoundColor(QColor(142, 142, 147));
    }
    // Waits for the event loop, so the redraw happens after the resize has been handled; with this
    // view as context it is dropped if the view goes first.
    QTimer::singleShot(0, this, &WeatherView::updateData);
}

void WeatherView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void WeatherView::keyPressEvent(QKeyEvent *event)
{
    // The arrows are used up here even at the first or last page; other keys go to QWidget.
    if (m_mCSView && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        showPage(m_mCSView->currentPageIndex() + (event->key() == Qt::Key_Right ? 1 : -1));
        return;
    }
    QWidget::keyPressEvent(event);
}
