/*
 * Shows the default city's name, temperature and weather icon, and turns clicks into one delayed
 * tap for a delegate. The labels come from the interface file, so awakeFromNib() has to run before
 * a redraw or recolouring has anything to work on. A weather broadcast leads to
 * updateDefaultCityWeatherInfo(), a change of the "night" setting to updateBackgroud(). Mouse
 * events only start the timer or set a flag; the delegate is called from the timer's end.
 */
#include "screens/VLWeather/WeatherTitleView.h"

#include "screens/VLWeather/CalWeather.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "screens/VLWeather/UCityInfo.h"
#include "platform/UiClassRegistry.h"
#include "platform/UiLoader.h"
#include "screens/VLWeather/WDSetting.h"
#include "screens/VLWeather/WDUtility.h"
#include "screens/VLWeather/WeatherTitleViewTapProtocol.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace {
// Runs while the program's static objects are initialised, so the class name is known to the
// registry before an interface file is loaded.
const bool registered = [] {
    UiClassRegistry::registerWidget<WeatherTitleView>(QStringLiteral("WeatherTitleView"));
    return true;
}();

void setLabelColor(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    // QLabel draws its text in the WindowText role; the other roles of the palette stay as they
    // are.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

WeatherTitleView::WeatherTitleView(QWidget *parent)
    : QWidget(parent)
{
    Q_UNUSED(registered)
    m_tapTimer.setSingleShot(true);
    // Precise: a coarse timer may fire up to 5 % early, and a single tap waits its whole 200 ms for
    // a second click that makes it a double one.
    m_tapTimer.setTimerType(Qt::PreciseTimer);
    m_tapTimer.setInterval(200);
    connect(&m_tapTimer, &QTimer::timeout, this, &WeatherTitleView::tapEvent);
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("update_weather_data"),
                                                    [this](const Notification &) { updateDefaultCityWeatherInfo(); });
    connect(Settings::defaultSetting(), &Settings::keyChanged, this, [this](const QString &key) {
        if (key == QLatin1String("night"))
            updateBackgroud();
    });
}

WeatherTitleView::~WeatherTitleView() = default;

WeatherTitleView *WeatherTitleView::loadFromNib()
{
    return qobject_cast<WeatherTitleView *>(UiLoader::loadNib(QStringLiteral("WeatherTitleView"),
                                                              QStringLiteral("WeatherTitleView")));
}

void WeatherTitleView::awakeFromNib()
{
    // A name absent from the interface file gives null, which is why each later use checks its
    // label.
    m_mImageView = findChild<QLabel *>(QStringLiteral("mImageView"));
    m_mCityName = findChild<QLabel *>(QStringLiteral("mCityName"));
    m_mCityWeather = findChild<QLabel *>(QStringLiteral("mCityWeather"));
    // Clicks belong to the view as a whole.
    for (QLabel *label : {m_mImageView.data(), m_mCityName.data(), m_mCityWeather.data()})
        if (label)
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Comes after the lookups: setLabelColor() skips a null label.
    updateBackgroud();
}

void WeatherTitleView::updateDefaultCityWeatherInfo()
{
    // Without a city the texts stay empty and the view is cleared instead of keeping the last
    // city's values.
    const std::shared_ptr<UCityInfo> city = CalWeather::sharedCalWeather()->defaultCityInfo();
    QString name;
    QString temperature;
    QString state;
    bool day = true;
    if (city) {
        day = WDUtility::getChinaDay();
        const bool celsius = WDSetting::getTempUnitFlag();
        const int today = city->justtingSetOff();
        name = city->mCityName();
        state = city->weatherSKState(day, today);
        temperature = city->weatherTempOfIndex(today, day, celsius);
    }
    if (m_mCityName)
        m_mCityName->setText(name);
    if (m_mCityWeather)
        m_mCityWeather->setText(temperature);
    if (m_mImageView)
        m_mImageView->setPixmap(QPixmap::fromImage(WDUtility::ImageOfWeatherState(state, !day)));
}

void WeatherTitleView::updateBackgroud()
{
    const QColor color = Settings::defaultSetting()->frontColor();
    setLabelColor(m_mCityName, color);
    setLabelColor(m_mCityWeather, color);
}

void WeatherTitleView::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // The release that ends a double click has a tap count of 2: it schedules nothing.
    if (m_secondClick) {
        // In a double click the first release starts the timer, the second press sets this flag,
        // and the second release clears it and leaves before start(). The timer runs once, so one
        // tap is told.
        m_secondClick = false;
        return;
    }
    // A press dragged off the view before it is released is no tap.
    if (rect().contains(event->position().toPoint()))
        m_tapTimer.start();
}

void WeatherTitleView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        m_secondClick = true;
}

void WeatherTitleView::tapEvent()
{
    if (m_mTapDelegate)
        m_mTapDelegate->WeatherTitleViewDidTap();
}
