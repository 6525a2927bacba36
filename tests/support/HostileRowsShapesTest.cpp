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
    QTest::addColumn<bool>("undecidable");
    for (const HostileRows::Shape &shape : HostileRows::shapes(m_kinds)) {
        for (const Place place : HostileRows::places()) {
            QTest::addRow("%s: %s, %s", qPrintable(shape.kind), qPrintable(shape.name), qPrintable(HostileRows::placeName(place)))
                << HostileRows::page(shape, place) << int(place) << shape.undecidable.contains(place);
        }
    }
}

void HostileRowsShapesTest::shapes()
{
    QFETCH(QString, page);
    QFETCH(int, place);
    QFETCH(bool, undecidable);
    judge(page, Place(place), undecidable);
}

void HostileRowsShapesTest::judge(const QString &page, Place place, bool undecidable)
{
    m_check->verifyParsed(page, place, undecidable);
    if (QTest::currentTestFailed())
        return;
    m_check->verifyShown(page, place, undecidable);
}
