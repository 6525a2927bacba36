// Bodies that write the reader's own author line and the owner's name classes: drawn as text
// of the post, never in the owner's look, by day and at night.
// Each shape goes into the sample thread's first page at floor 2, in the last post, in the last
// post of a page cut short, and in the owner's post; the page is read by the parser (its own
// queries and the shipped rule file) and shown by the reader in its template, and both are
// judged post by post.
#include "MolanTest.h"

#include "HostileRowsCheck.h"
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
        // The same page in the other theme: each page is judged by day and at night.
        Settings *settings = Settings::defaultSetting();
        settings->setNight(!settings->night());
        QTRY_COMPARE_WITH_TIMEOUT(m_check->probe().value(QStringLiteral("className")).toString(), settings->threadCssModel(), 60000);
        m_check->verifyShownAgain(where, undecidable);
    }
};

MOLAN_TEST_MAIN(TestHostileRowsLook)
#include "tst_hostile_rows_look.moc"
