#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

class QWidget;

// The weather module's shared helpers: the two weather databases, China time and the day flag,
// weather icons, the links to the weather service (hosts from the sites table) and small alert,
// path, nib, UUID and random helpers. Main thread.
class WDUtility {
public:
    static QString appDocumentsDir();
    static QString appDocumentsFile(const QString &name);
    static QString appBundleFile(const QString &name);

    // The city list "vlss" and the seed user-city database "qirvat", copied from the resources
    // into Documents when Documents has none or its copy cannot be opened or fails a sanity
    // query (that copy is moved aside first, but for one a first making cut short: it is
    // replaced); updateSYSDatabase replaces the city list and answers whether the copy
    // succeeded. A copy is written whole, readable by its user only.
    static void copySYSDatabase();
    static bool updateSYSDatabase();
    static void copyUserDatabase();

    // Now, shifted so that shown in the device's zone it reads China's wall clock.
    static QDateTime currentChinaDate();
    // Sets the day flag from China's hour (day from 07:00 to 17:59) and answers it.
    static bool dayChinaCurrentTime();
    // The day flag: YES until dayChinaCurrentTime first runs.
    static bool getChinaDay();

    // The icon of a weather text ("晴" gives 001.png); the default picture for a text the table
    // lacks. A picture that cannot be read gives a null image. `night` has no effect.
    static QImage ImageOfWeatherState(const QString &state, bool night);
    static QString ImageNameOfWeatherState(const QString &state, bool night);
    // "N/A" for a text containing "暂无"; null for null.
    static QString WeatherStringFilter(const QString &text);

    // The service's links for a city id; null for a null id.
    static QUrl WeatherChinaSKLink(const QString &cityID);
    static QUrl WeatherChinaWebAPI(const QString &cityID);
    static QUrl WeatherChinaCommonLink(const QString &cityID);
    static QUrl WeatherChinaChartLink(const QString &cityID);
    static QUrl WeatherChinaMAPI(const QString &cityID);

    static void showAlert(const QString &text);
    static void CityMoreAlert();
    static QWidget *loadNib(const QString &className);
    static QString UUID();
    static int randomZeroTo(int n);
};
