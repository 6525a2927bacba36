// Bodies that write the reader's own author line and the owner's name classes: drawn as text
// of the post, never in the owner's look, by day and at night.
// Each shape goes into the sample thread's first page at floor 2, in the last post, in the last
// post of a page cut short, and in the owner's post; the page is read by the parser (its own
// queries and the shipped rule file) and shown by the reader in its template, and both are
// judged post by post.
#include "MolanTest.h"

#include "HostileRowsCheck.h"
#include "HostileTemplate.h"
#include "platform/Window.h"
#include "ReaderTestDriver.h"
#include "Screenshot.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

using HostileRows::Place;

class TestHostileRowsLook : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<HostileRowsCheck> m_check;

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        Settings::defaultSetting()->setLoadImage(true);
        Settings::defaultSetting()->setNight(false);
        m_check = std::make_unique<HostileRowsCheck>();
    }

    void cleanupTestCase()
    {
        m_check.reset();
        Settings::defaultSetting()->setNight(false);
    }

    void shapes_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("undecidable");
        for (const HostileRows::Shape &shape : HostileRows::shapes({QStringLiteral("the owner's look")})) {
            for (const Place place : HostileRows::places()) {
                QTest::addRow("%s: %s, %s", qPrintable(shape.kind), qPrintable(shape.name), qPrintable(HostileRows::placeName(place)))
                    << HostileRows::page(shape, place) << int(place) << shape.undecidable.contains(place);
            }
        }
    }
    void shapes()
    {
        QFETCH(QString, page);
        QFETCH(int, place);
        QFETCH(bool, undecidable);
        const auto where = Place(place);
        m_check->verifyParsed(page, where, undecidable);
        if (QTest::currentTestFailed())
            return;
        m_check->verifyShown(page, where, undecidable);
        if (QTest::currentTestFailed())
            return;
        keepPicture();
        // The same page in the other theme: each page is judged by day and at night.
        Settings *settings = Settings::defaultSetting();
        settings->setNight(!settings->night());
        QTRY_COMPARE_WITH_TIMEOUT(m_check->probe().value(QStringLiteral("className")).toString(), settings->threadCssModel(), 60000);
        m_check->verifyShownAgain(where, undecidable);
        keepPicture();
    }

private:
    // What a reader sees of the second post holding the author line, once the page has drawn two
    // frames after scrolling to it.
    void keepPicture()
    {
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        if (!tag.contains(QLatin1String("with a link and a time, floor 2")))
            return;
        WebView *view = m_check->reader()->reader()->webView();
        QCOMPARE(HostileTemplate::answerOf(view, QStringLiteral(
                     "document.querySelectorAll('#postwrap > div.postcontent')[1].scrollIntoView(); window.scrollBy(0, -60);"
                     "window.drawn = 0; requestAnimationFrame(function () { requestAnimationFrame(function () {"
                     " window.drawn = 1; }); }); String(window.drawn)")),
                 QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(HostileTemplate::answerOf(view, QStringLiteral("String(window.drawn)")), QStringLiteral("1"),
                                  HostileTemplate::AnswerWaitMs);
        const bool night = Settings::defaultSetting()->night();
        Screenshot::keep(m_check->reader()->window()->grab().toImage(),
                         QStringLiteral("owners-look-in-a-body-%1").arg(night ? QStringLiteral("night") : QStringLiteral("day")));
    }
};

MOLAN_TEST_MAIN(TestHostileRowsLook)
#include "tst_hostile_rows_look.moc"
