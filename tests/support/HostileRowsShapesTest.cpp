/*
 * Crosses each shape of the given kinds with each layout into a data row, then judges the row's
 * page as parsed and, if that passed and the layout has no gaps, as shown. The rows share one
 * HostileRowsCheck, which lives from initTestCase() to cleanupTestCase().
 */
#include "HostileRowsShapesTest.h"

#include "TestEnvironment.h"
#include "platform/UserDefaults.h"
#include "services/Settings.h"

#include <QDateTime>
#include <QTest>

using HostileRows::Place;

HostileRowsShapesTest::HostileRowsShapesTest(QStringList kinds)
    : m_kinds(std::move(kinds))
{
}

HostileRowsShapesTest::~HostileRowsShapesTest() = default;

void HostileRowsShapesTest::initTestCase()
{
    TestEnvironment::forum();
    UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
    Settings::defaultSetting()->setLoadImage(true);
    Settings::defaultSetting()->setNight(false);
    m_check = std::make_unique<HostileRowsCheck>();
}

void HostileRowsShapesTest::cleanupTestCase()
{
    // Left to the destructor, the check would outlive the sample forum: MOLAN_TEST_MAIN stops the
    // forum before the test object goes.
    m_check.reset();
    Settings::defaultSetting()->setNight(false);
}

QList<HostileRows::Layout> HostileRowsShapesTest::layouts() const
{
    return HostileRows::layouts();
}

void HostileRowsShapesTest::shapes_data()
{
    QTest::addColumn<QString>("page");
    // The enums travel as int, and shapes() casts them back.
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("gaps");
    QTest::addColumn<bool>("cutAfter");
    QTest::addColumn<bool>("undecidable");
    QTest::addColumn<QStringList>("guessed");
    for (const HostileRows::Shape &shape : HostileRows::shapes(m_kinds)) {
        for (const HostileRows::Layout &layout : layouts()) {
            const QString body = shape.body(HostileRows::writerAt(layout.place));
            // A page cut short adds a second way to be undecidable: a shape listing only
            // LastPostPageCut is so in any layout with cutAfter, whatever its place.
            const bool undecidable = shape.undecidable.contains(layout.place)
                || (layout.cutAfter && shape.undecidable.contains(Place::LastPostPageCut));
            QTest::addRow("%s: %s, %s", qPrintable(shape.kind), qPrintable(shape.name), qPrintable(HostileRows::layoutName(layout)))
                << HostileRows::page(body, layout) << int(layout.place) << int(layout.gaps) << layout.cutAfter << undecidable
                << HostileRows::guessedReplyIds(body, layout.place);
        }
    }
}

void HostileRowsShapesTest::shapes()
{
    QFETCH(QString, page);
    QFETCH(int, place);
    QFETCH(int, gaps);
    QFETCH(bool, cutAfter);
    QFETCH(bool, undecidable);
    QFETCH(QStringList, guessed);
    const HostileRows::Layout layout{Place(place), HostileRows::Gaps(gaps), cutAfter};
    const Undecidable leeway{undecidable, guessed};
    m_check->verifyParsed(page, layout, leeway);
    // A failed QVERIFY or QCOMPARE returns only from the function it stands in, so a failure
    // inside verifyParsed() has to be asked for here.
    if (QTest::currentTestFailed() || layout.gaps != HostileRows::Gaps::None)
        return;
    judgeShown(page, layout, leeway);
}

void HostileRowsShapesTest::judgeShown(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable)
{
    m_check->verifyShown(page, layout, undecidable);
}
