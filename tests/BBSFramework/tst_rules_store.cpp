// The rule store against the sample forum: which copy of the rule file is read at launch, when
// the maker's server is asked, and which downloaded files replace the working copy.
#include "foundation/Common/AppInfo.h"
#include "platform/AppPaths.h"
#include "forum/parsers/BBSParserCenter.h"
#include "MolanTest.h"
#include "platform/PropertyList.h"
#include "platform/RunLoopWait.h"
#include "SampleForum.h"
#include "platform/Sites.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

namespace {

const QString kMaker = QStringLiteral("apps.velmora.test");
const QString kCheckDateKey = QStringLiteral("_shell_update_keys_");

QString rulePath()
{
    return QStringLiteral("/apps/%1/shell.plist").arg(AppInfo::bundleIdentifier());
}

QByteArray ruleFile(const QVariant &version, bool withContent = true)
{
    QVariantMap rules{{QStringLiteral("version"), version},
                      {QStringLiteral("topic"), QVariantMap{{QStringLiteral("hot"),
                                                             QVariantMap{{QStringLiteral("name"),
                                                                          QStringLiteral("{{value:热帖v%1}}-|-")
                                                                              .arg(version.toString())}}}}}};
    if (withContent)
        rules.insert(QStringLiteral("content"), QVariantMap());
    return PropertyList::toXml(rules);
}

// A rule file of a newer version that lacks one of its required keys.
QByteArray ruleFileWithout(const QString &key)
{
    QVariantMap rules = PropertyList::read(ruleFile(9)).toMap();
    if (rules.size() != 3 || !rules.remove(key))
        qFatal("the rule file fixture is not what it should be");
    return PropertyList::toXml(rules);
}

QString workingCopy()
{
    return AppPaths::documentsFile(QStringLiteral("config/shell.plist"));
}

QVariant workingVersion()
{
    return PropertyList::readFile(workingCopy()).toMap().value(QStringLiteral("version"));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(bytes);
}

} // namespace

class TestRulesStore : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_resources;
    QByteArray m_answer;           // what the maker's server answers
    int m_status = 200;
    bool m_routed = false;

    int requestCount() const
    {
        return static_cast<int>(TestEnvironment::forum().requestsTo(kMaker, rulePath()).size());
    }

    // A store made as at launch, once its refresh (if any) has ended.
    std::unique_ptr<BBSParserCenter> launch()
    {
        auto center = std::make_unique<BBSParserCenter>();
        if (!RunLoopWait::waitUntil([&] { return !center->isUpdating(); }, 15000))
            qWarning("the refresh did not end");
        return center;
    }

    void refresh(BBSParserCenter &center)
    {
        center.backgroundUpdateConfig();
        QVERIFY(RunLoopWait::waitUntil([&] { return !center.isUpdating(); }, 15000));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The log lines this test reads are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        Sites::baseUrl(QStringLiteral("makerServer"));  // the sites table is read from the real resources
        QFile::copy(AppPaths::resourceFile(QStringLiteral("sites.plist")), m_resources.filePath(QStringLiteral("sites.plist")));
        qputenv("MOLAN_RESOURCES_DIR", QFile::encodeName(m_resources.path()));
    }

    void init()
    {
        // The sample forum's own answer serves the first test; the others answer for themselves.
        if (!m_routed && QByteArray(QTest::currentTestFunction()) != "sampleForumPublishesTheShippedRules") {
            m_routed = true;
            TestEnvironment::forum().addRoute(kMaker, rulePath(), [this](const SampleRequest &) {
                if (m_status != 200)
                    return SampleResponse::error(m_status, "Server Error");
                return SampleResponse::bytes(m_answer, "application/x-plist");
            });
        }
        writeFile(m_resources.filePath(QStringLiteral("shell.plist")), ruleFile(5));
        // A copy the last test saved reaches the disk before this one clears it.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        QFile::remove(workingCopy());
        UserDefaults::standard().removeObjectForKey(kCheckDateKey);
        m_answer = ruleFile(5);
        m_status = 200;
        TestEnvironment::forum().clearLog();
    }

    void sampleForumPublishesTheShippedRules()
    {
        // Shipped and published rules are the same file: nothing is written, the check counts.
        QFile::remove(m_resources.filePath(QStringLiteral("shell.plist")));
        QVERIFY(QFile::copy(QStringLiteral(MOLAN_RESOURCES_DIR "/shell.plist"),
                            m_resources.filePath(QStringLiteral("shell.plist"))));
        const auto center = launch();
        QCOMPARE(requestCount(), 1);
        QCOMPARE(center->currentVersion(), 1);
        QVERIFY(UserDefaults::standard().objectForKey(kCheckDateKey).isValid());
        QCOMPARE(center->itemsForPath(QStringLiteral("/content/posters")).size(), 1);
        QCOMPARE(center->nodeForPath(QStringLiteral("/topic/hot/name"))->value(), QStringLiteral("墨岚热帖"));
    }

    void copyAtLaunch_data()
    {
        QTest::addColumn<QByteArray>("working");  // empty: none
        QTest::addColumn<qint64>("version");
        QTest::newRow("no working copy: the resource copy") << QByteArray() << qint64(5);
        QTest::newRow("older working copy is replaced") << ruleFile(3) << qint64(5);
        QTest::newRow("newer working copy stays") << ruleFile(7) << qint64(7);
        QTest::newRow("version as text") << ruleFile(QStringLiteral("8")) << qint64(8);
        QTest::newRow("broken working copy is replaced") << QByteArray("<plist><dict><key>") << qint64(5);
        QTest::newRow("a list is no working copy") << PropertyList::toXml(QVariantList{1, 2}) << qint64(5);
    }

    void copyAtLaunch()
    {
        QFETCH(QByteArray, working);
        QFETCH(qint64, version);
        if (!working.isEmpty())
            writeFile(workingCopy(), working);
        const auto center = launch();
        QCOMPARE(center->currentVersion(), version);
        QCOMPARE(workingVersion().toLongLong(), version);
        QCOMPARE(BBSParserCenter::getLocalCacheFolder(), AppPaths::documentsFile(QStringLiteral("config")));
    }

    void throttle()
    {
        QTest::ignoreMessage(QtInfoMsg, "UPDATE SHELL SUCCESS!");
        m_answer = ruleFile(6);
        const auto center = launch();
        QCOMPARE(requestCount(), 1);
        QCOMPARE(center->currentVersion(), 6);
        const QDateTime checked = UserDefaults::standard().objectForKey(kCheckDateKey).toDateTime();
        QVERIFY(qAbs(checked.secsTo(QDateTime::currentDateTimeUtc())) < 60);

        // Within 600 s of an accepted check nobody asks again.
        refresh(*center);
        const auto second = launch();
        QCOMPARE(requestCount(), 1);

        // Each date well on its side of the 600 s, so that a slow step between setting it and the
        // check (a busy machine) cannot carry it across.
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc().addSecs(-590), kCheckDateKey);
        refresh(*center);
        QCOMPARE(requestCount(), 1);
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc().addSecs(-601), kCheckDateKey);
        refresh(*center);
        QCOMPARE(requestCount(), 2);

        // A date in the future counts as due.
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc().addDays(30), kCheckDateKey);
        refresh(*center);
        QCOMPARE(requestCount(), 3);

        // Something that is no date is removed, and the server is asked.
        UserDefaults::standard().setObject(QStringLiteral("yesterday"), kCheckDateKey);
        refresh(*center);
        QCOMPARE(requestCount(), 4);
        QCOMPARE(UserDefaults::standard().objectForKey(kCheckDateKey).typeId(), QMetaType::QDateTime);
    }

    void downloads_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("version");    // held afterwards
        QTest::addColumn<bool>("dateStored");
        QTest::addColumn<QString>("log");

        QTest::newRow("newer version replaces the working copy") << ruleFile(9) << 200 << qint64(9) << true
                                                                 << "UPDATE SHELL SUCCESS!";
        QTest::newRow("same version: not written, date stored") << ruleFile(5) << 200 << qint64(5) << true << "";
        QTest::newRow("older version changes nothing") << ruleFile(2) << 200 << qint64(5) << true << "";
        QTest::newRow("missing content is ignored") << ruleFile(9, false) << 200 << qint64(5) << false << "";
        QTest::newRow("missing topic is ignored") << ruleFileWithout(QStringLiteral("topic")) << 200 << qint64(5)
                                                  << false << "";
        QTest::newRow("missing version is ignored") << ruleFileWithout(QStringLiteral("version")) << 200 << qint64(5)
                                                    << false << "";
        QTest::newRow("no property list") << QByteArray("<html>maintenance</html>") << 200 << qint64(5) << false
                                          << "Get id(com.velmora.molan) failed!";
        QTest::newRow("a list instead of a dictionary")
            << PropertyList::toXml(QVariantList{QStringLiteral("version"), QStringLiteral("topic"), QStringLiteral("content")})
            << 200 << qint64(5) << false << "";
        QTest::newRow("huge version number is refused")
            << ruleFile(QStringLiteral("99999999999999999999")) << 200 << qint64(5) << false << "";
        QTest::newRow("a dictionary as version is refused") << ruleFile(QVariantMap{{QStringLiteral("a"), 1}}) << 200
                                                            << qint64(5) << false << "";
        QTest::newRow("server error") << ruleFile(9) << 500 << qint64(5) << false << "";
        QByteArray huge = ruleFile(9);
        huge.insert(huge.indexOf("<dict>"), QByteArray(BBSParserCenter::MaximumDownloadSize + 10, ' '));
        QTest::newRow("oversized download") << huge << 200 << qint64(5) << false << "";
    }

    void downloads()
    {
        QFETCH(QByteArray, answer);
        QFETCH(int, status);
        QFETCH(qint64, version);
        QFETCH(bool, dateStored);
        QFETCH(QString, log);
        m_answer = answer;
        m_status = status;
        if (log.startsWith(QLatin1String("UPDATE")))
            QTest::ignoreMessage(QtInfoMsg, qPrintable(log));
        else if (!log.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
        const auto center = launch();
        QCOMPARE(requestCount(), 1);
        QCOMPARE(center->currentVersion(), version);
        QCOMPARE(workingVersion().toLongLong(), version);
        QCOMPARE(center->nodeForPath(QStringLiteral("/topic/hot/name"))->value(),
                 QStringLiteral("热帖v%1").arg(version));
        QCOMPARE(UserDefaults::standard().objectForKey(kCheckDateKey).isValid(), dateStored);
        if (!dateStored) {
            // After a failure the next refresh asks again.
            refresh(*center);
            QCOMPARE(requestCount(), 2);
        }
    }

    void failedWriteKeepsTheRules()
    {
        const auto center = launch();
        QCOMPARE(center->currentVersion(), 5);
        // The working copy is written on the writer's thread: on the disk once its writes are done.
        QVERIFY(StoredFileWriter::shared().waitForWrites(60000));
        // The working copy cannot be replaced: a folder stands in its place.
        QVERIFY(QFile::remove(workingCopy()));
        QVERIFY(QDir().mkpath(workingCopy()));
        UserDefaults::standard().removeObjectForKey(kCheckDateKey);
        m_answer = ruleFile(9);
        refresh(*center);
        QCOMPARE(requestCount(), 2);
        QCOMPARE(center->currentVersion(), 5);
        QCOMPARE(center->nodeForPath(QStringLiteral("/topic/hot/name"))->value(), QStringLiteral("热帖v5"));
        QVERIFY(QDir(workingCopy()).removeRecursively());
    }
};

MOLAN_TEST_MAIN(TestRulesStore)
#include "tst_rules_store.moc"
