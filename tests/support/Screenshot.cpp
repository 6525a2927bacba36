/*
 * Lets one test function run by day and by night: the rows fill the column that a Theme object
 * fetches and turns into the app-wide night setting for as long as it lives.
 */
#include "Screenshot.h"

#include "services/Settings.h"

#include <QtTest>

namespace Screenshot {

void addDayAndNightRows()
{
    QTest::addColumn<bool>("night");
    QTest::newRow("day") << false;
    QTest::newRow("night") << true;
}

void keep(const QImage &image, const QString &name)
{
    // A failed QVERIFY returns from this helper alone, so the calling test function runs on.
    QVERIFY(image.save(QStringLiteral("/tmp/molan-") + name + QStringLiteral(".png")));
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

Theme::Theme()
{
    QFETCH(bool, night);
    m_night = night;
    Settings::defaultSetting()->setNight(night);
}

Theme::~Theme()
{
    Settings::defaultSetting()->setNight(false);
}

QString Theme::name() const
{
    return m_night ? QStringLiteral("night") : QStringLiteral("day");
}

} // namespace Screenshot
