// Addresses handed to the desktop: an ad's landing page and the weather panel's "更多天气". Where
// the desktop opens nothing, the user reads so in the status message line and the log has it;
// where it opens the address, nothing more is said.
#include "platform/AdFeed.h"
#include "MolanTest.h"
#include "platform/NotificationCenter.h"
#include "StatusMessages.h"
#include "screens/VLWeather/WeatherView.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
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
    void initTestCase() { qputenv("PATH", QFile::encodeName(QDir::temp().filePath(QStringLiteral("no-programs-here")))); }
    void cleanup() { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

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
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^the desktop could not open http://")));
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
};

MOLAN_TEST_MAIN(TestDesktopOpen)
#include "tst_desktop_open.moc"
