// The app's diagnostics stay off the standard output and error in normal use: its categories
// show warnings (real faults) only, unless the logging rules ask for more.
#include "services/AnalyticsTracker.h"
#include "platform/AppLog.h"
#include "MolanTest.h"

class TestQuietLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void categoriesShowOnlyWarnings_data()
    {
        QTest::addColumn<QString>("category");
        QTest::newRow("molan") << QString::fromLatin1(lcMolan().categoryName());
        QTest::newRow("molan.analytics") << QString::fromLatin1(lcAnalytics().categoryName());
    }
    void categoriesShowOnlyWarnings()
    {
        QFETCH(QString, category);
        const QLoggingCategory &logging = category == QLatin1String("molan") ? lcMolan() : lcAnalytics();
        QVERIFY(!logging.isDebugEnabled());
        QVERIFY(!logging.isInfoEnabled());
        QVERIFY(logging.isWarningEnabled());
        // What a user asks for shows.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        QVERIFY(logging.isDebugEnabled());
        QVERIFY(logging.isInfoEnabled());
        QLoggingCategory::setFilterRules(QString());
    }
};

MOLAN_TEST_MAIN(TestQuietLog)
#include "tst_quiet_log.moc"
