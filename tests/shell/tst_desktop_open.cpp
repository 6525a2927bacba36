// Addresses handed to the desktop: an ad's landing page and the weather panel's "更多天气". Where
// the desktop opens nothing, the user reads so in the status message line and the app's log
// category has it (at the info level, off unless asked for: no warning reaches the terminal);
// where it opens the address, nothing more is said. An opener that fails only when it ends (it
// found no browser) is a failure too.
#include "platform/AdFeed.h"
#include "platform/AppLog.h"
#include "platform/DesktopOpener.h"
#include "MolanTest.h"
#include "platform/NotificationCenter.h"
#include "StatusMessages.h"
#include "screens/VLWeather/WeatherView.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Stands in for the desktop's browser when a test installs it for "http".
class FakeBrowser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

} // namespace

class TestDesktopOpen : public QObject {
    Q_OBJECT
private:
    enum Opener { AdLanding, MoreWeather };

    static QByteArray noPrograms() { return QFile::encodeName(QDir::temp().filePath(QStringLiteral("no-programs-here"))); }

    // Hands an address to the desktop the way the user's click does; answers that address.
    static QUrl click(Opener opener)
    {
        if (opener == AdLanding) {
            const QUrl landing(QStringLiteral("http://shop.velmora.test/landing?id=7"));
            AdFeed::openLanding(landing);
            return landing;
        }
        std::unique_ptr<WeatherView> panel(WeatherView::loadFromNib());
        auto *button = panel ? panel->findChild<QAbstractButton *>(QStringLiteral("weatherAppButton")) : nullptr;
        if (!button)
            return {};
        button->click();
        return WeatherView::weatherAppUrl();
    }

private Q_SLOTS:
    // A desktop without any browser: no launcher (xdg-open, a browser) is found on the path.
    // The log lines of the app are asked for, so that the test sees them.
    void initTestCase()
    {
        QVERIFY(!lcMolan().isInfoEnabled());
        QLoggingCategory::setFilterRules(QStringLiteral("molan.info=true"));
        qputenv("PATH", noPrograms());
    }
    void cleanupTestCase() { QLoggingCategory::setFilterRules(QString()); }
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("could not open"))); }
    void cleanup()
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        qputenv("PATH", noPrograms());
    }

    void desktopAnswers_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<bool>("browserThere");
        QTest::newRow("ad, no browser") << int(AdLanding) << false;
        QTest::newRow("ad, a browser") << int(AdLanding) << true;
        QTest::newRow("更多天气, no browser") << int(MoreWeather) << false;
        QTest::newRow("更多天气, a browser") << int(MoreWeather) << true;
    }
    void desktopAnswers()
    {
        QFETCH(int, opener);
        QFETCH(bool, browserThere);
        FakeBrowser browser;
        if (browserThere)
            QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        else
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^the desktop could not open http://")));
        StatusMessages status;
        const QUrl address = click(Opener(opener));
        QVERIFY(address.isValid());
        if (browserThere) {
            QCOMPARE(browser.opened, QList<QUrl>{address});
            QCOMPARE(status.messages, QStringList());
        } else {
            QCOMPARE(status.messages.size(), 1);
            QVERIFY2(status.messages.first().contains(address.toDisplayString()), qPrintable(status.messages.first()));
        }
    }

    // The desktop's opener is found and starts, then ends: with status 0 it opened the address;
    // any other status (3: no browser found, 4: the browser failed) is said as a failure is.
    void openerTellsHowItEnded_data()
    {
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("更多天气, opened") << int(MoreWeather) << 0;
        QTest::newRow("更多天气, no browser found") << int(MoreWeather) << 3;
        QTest::newRow("ad, the browser failed") << int(AdLanding) << 4;
    }
    void openerTellsHowItEnded()
    {
        QFETCH(int, opener);
        QFETCH(int, exitStatus);
        QTemporaryDir programs;
        QVERIFY(programs.isValid());
        const QString record = programs.filePath(QStringLiteral("opened"));
        QFile script(programs.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(record).arg(exitStatus).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(programs.path()));

        std::unique_ptr<DesktopOpener> desktop(DesktopOpener::install(nullptr));
        QVERIFY(desktop);
        QSignalSpy ended(desktop.get(), &DesktopOpener::ended);
        if (exitStatus != 0)
            QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("^the desktop could not open http://.*status %1")
                                                                      .arg(exitStatus)));
        StatusMessages status;
        const QUrl address = click(Opener(opener));
        QVERIFY(address.isValid());
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
        QCOMPARE(ended.first().at(0).toUrl(), address);
        QCOMPARE(ended.first().at(1).toBool(), exitStatus == 0);
        QFile opened(record);
        QVERIFY(opened.open(QIODevice::ReadOnly));
        QCOMPARE(QUrl(QString::fromUtf8(opened.readAll())), address);
        if (exitStatus == 0) {
            QCOMPARE(status.messages, QStringList());
        } else {
            QCOMPARE(status.messages.size(), 1);
            QVERIFY2(status.messages.first().contains(address.toDisplayString()), qPrintable(status.messages.first()));
        }
        // Gone with the opener: the next address takes Qt's own way again.
        desktop.reset();
        FakeBrowser browser;
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "open");
        QCOMPARE(click(Opener(opener)), address);
        QCOMPARE(browser.opened, QList<QUrl>{address});
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }
};

MOLAN_TEST_MAIN(TestDesktopOpen)
#include "tst_desktop_open.moc"
