// Post rows written inside a body, whatever the body leaves open and wherever the page ends, as
// the reader shows the page in its template: they stay that body's content, no post of their own,
// never the owner's look; harmless bodies in the same places keep every post of the page.
#include "MolanTest.h"

#include "HostileBodies.h"
#include "HostileTemplate.h"
#include "platform/UserDefaults.h"
#include "services/Settings.h"

namespace {
// Posts of the sample thread's first page after the owner's.
constexpr int kReplies = 24;
} // namespace

class TestHostileBodiesRows : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<HostileTemplate> m_template;

private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        Settings::defaultSetting()->setLoadImage(true);
        m_template = std::make_unique<HostileTemplate>();
    }

    void cleanupTestCase()
    {
        m_template.reset();
        Settings::defaultSetting()->setNight(false);
    }

    // A post row written inside a body, whatever the body leaves open and wherever the page ends,
    // stays that body's content in the template: no post of its own, never the owner's look.
    // Harmless bodies in the same places keep every post of the page.
    void rowsWrittenInABodyStayInIt_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("place");
        for (const HostileBodies::RowShape &shape : HostileBodies::rowShapes())
            QTest::newRow(qPrintable(shape.name)) << shape.body << int(shape.place);
    }
    void rowsWrittenInABodyStayInIt()
    {
        QFETCH(QString, body);
        QFETCH(int, place);
        const auto where = HostileBodies::Place(place);
        const QVariantMap page = m_template->shown(HostileBodies::threadPage(body, where));
        QVERIFY(!page.isEmpty());
        const int hostile = where == HostileBodies::Place::SecondPost ? 1 : kReplies;
        m_template->verifyThreadShown(page, hostile);
        if (QTest::currentTestFailed())
            return;
        const QStringList contents = page.value(QStringLiteral("contents")).toStringList();
        for (int i = 0; i < contents.size(); ++i) {
            if (i != hostile)
                QVERIFY2(!contents.at(i).contains(QStringLiteral("伪造")), qPrintable(QString::number(i)));
        }
    }
};

MOLAN_TEST_MAIN(TestHostileBodiesRows)
#include "tst_hostile_bodies_rows.moc"
