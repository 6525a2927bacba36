// Bodies that write the tail the page writes after a post's body, in every spelling and inside
// comments, scripts and the like, then a whole row: read as the page's own order reads them, no
// post is added or lost, wherever the body stands.
// Each shape goes into the sample thread's first page at floor 2, in the last post, in the last
// post of a page cut short, and in the owner's post; the page is read by the parser (its own
// queries and the shipped rule file) and shown by the reader in its template, and both are
// judged post by post.
#include "MolanTest.h"

#include "HostileRowsCheck.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

using HostileRows::Place;

class TestHostileRowsTails : public QObject {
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
        for (const HostileRows::Shape &shape : HostileRows::shapes({QStringLiteral("forged tails"), QStringLiteral("wrapped rows")})) {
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
    }
};

MOLAN_TEST_MAIN(TestHostileRowsTails)
#include "tst_hostile_rows_tails.moc"
