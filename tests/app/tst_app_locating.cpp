// The app as a process, locating on (the settings' default) with its position source replaying an
// NMEA log: the located city becomes the weather city, its weather is requested from the sample
// forum, and the city is still there on the next look at the store. Without a position source
// nothing changes.
#include "MolanTest.h"

#include "SampleForum.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <sqlite3.h>

namespace {

// The names of the cities in the store "qirvat" under the data folder.
QStringList storedCities(const QString &dataDir)
{
    QStringList names;
    QDirIterator files(dataDir, {QStringLiteral("qirvat")}, QDir::Files, QDirIterator::Subdirectories);
    if (!files.hasNext())
        return names;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(files.next()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT cityname FROM user_citydb ORDER BY sortID", -1, &statement, nullptr);
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            names.append(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return names;
}

} // namespace

class TestAppLocating : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locatesAtLaunch_data()
    {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("livePath");
        QTest::newRow("长沙 log") << "changsha.nmea" << "长沙" << "/sk_2d/900000019.html";
        QTest::newRow("no position source") << "missing.nmea" << "北京" << "";
    }

    void locatesAtLaunch()
    {
        QFETCH(QString, log);
        QFETCH(QString, city);
        QFETCH(QString, livePath);
        SampleForum &forum = TestEnvironment::forum();
        forum.clearLog();
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
        env.insert(QStringLiteral("MOLAN_NMEA_LOG"), TestEnvironment::dataFile(QStringLiteral("nmea/") + log));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("molan.info=true"));
        QProcess app;
        app.setProcessEnvironment(env);
        QByteArray said;
        connect(&app, &QProcess::readyReadStandardError, this, [&] { said += app.readAllStandardError(); });
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
        QVERIFY(app.waitForStarted(10000));
        if (!livePath.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!forum.requestsTo(QStringLiteral("d1.weather.test"), livePath).isEmpty(), 90000);
            QCOMPARE(forum.requestsTo(QStringLiteral("geocode.maps.test")).size(), 1);
        } else {
            // The app has looked for a position source and found none.
            QTRY_VERIFY_WITH_TIMEOUT(said.contains("Locating: no position source"), 90000);
        }
        app.terminate();
        QVERIFY(app.waitForFinished(30000));
        // Nothing was ever located without a source, in all the app's life.
        if (livePath.isEmpty())
            QVERIFY(forum.requestsTo(QStringLiteral("geocode.maps.test")).isEmpty());
        QCOMPARE(storedCities(data.path()), QStringList{city});
    }
};

MOLAN_TEST_MAIN(TestAppLocating)
#include "tst_app_locating.moc"
