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
    m_check.reset();
    Settings::defaultSetting()->setNight(false);
}

void HostileRowsShapesTest::shapes_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("place");
    QTest::addColumn<int>("gaps");
    QTest::addColumn<bool>("undecidable");
    for (const HostileRows::Shape &shape : HostileRows::shapes(m_kinds)) {
        for (const HostileRows::Layout &layout : HostileRows::layouts()) {
            QTest::addRow("%s: %s, %s", qPrintable(shape.kind), qPrintable(shape.name), qPrintable(HostileRows::layoutName(layout)))
                << HostileRows::page(shape, layout) << int(layout.place) << int(layout.gaps) << shape.undecidable.contains(layout.place);
        }
    }
}

void HostileRowsShapesTest::shapes()
{
    QFETCH(QString, page);
    QFETCH(int, place);
    QFETCH(int, gaps);
    QFETCH(bool, undecidable);
    const HostileRows::Layout layout{Place(place), HostileRows::Gaps(gaps)};
    m_check->verifyParsed(page, layout, undecidable);
    if (QTest::currentTestFailed() || layout.gaps != HostileRows::Gaps::None)
        return;
    judgeShown(page, layout, undecidable);
}

void HostileRowsShapesTest::judgeShown(const QString &page, const HostileRows::Layout &layout, bool undecidable)
{
    m_check->verifyShown(page, layout, undecidable);
}
