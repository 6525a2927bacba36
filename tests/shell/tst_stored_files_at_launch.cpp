// Starting on stored files that cannot be read: each file the app reads at launch (the defaults
// file, the archives in it, the poster blacklist, the two weather databases) is damaged in turn,
// a second process starts the settings and services on it and saves, and the test checks that it
// started, recorded what it lost, kept everything else, and wrote over nothing it did not read.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSItem.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/VLWeather/CityInfo.h"
#include "forum/Model/Favories.h"
#include "platform/PropertyList.h"
#include "services/Settings.h"
#include "platform/StorageLossReport.h"
#include "screens/VLWeather/UserCityManager.h"
#include "platform/UserDefaults.h"
#include "screens/VLWeather/WeatherCityListDB.h"
#include "WithoutFileAccessOverride.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

// Runs a start of the app in a second process on a data folder with one thing damaged. The program
// starts itself again: the first process has a child seed a good home folder once, then for each
// row copies it, damages one file or archive, and has another child launch on the copy and save.
// The child prints what it read as STATE lines, which the first process compares with the seeded
// values before it looks at the files left on disk. Environment variables tell a process which
// part it plays, so the child's parts skip in the first process and the damage test skips in a
// child.
const char *const kChildPart = "MOLAN_STORED_FILES_PART";
// Set for the rows with an unreadable file; the child then insists that file permissions really
// bind it.
const char *const kWithoutOverride = "MOLAN_STORED_FILES_NO_OVERRIDE";

// What a start reads back, one "key=value" line each, as the second process prints it.
using State = QMap<QString, QString>;

// Has to agree with what seedPart() stores and with the keys printState() prints. Lists are joined
// with a bar. seedPart() adds just 上海; 北京 is already there once the weather part has started.
State seededState()
{
    return {{"night", "1"}, {"fontType", "2"}, {"username", "reader"}, {"favourites", "收藏的帖子"},
            {"blacklist", "灌水王"}, {"cities", "北京|上海"}, {"cityList", "上海"}};
}

// Prints the state for the first process to parse, so the line format here and the parsing in
// aDamagedFileCostsOnlyItself() must change together.
void printState()
{
    // What the start itself recorded as lost, before anything here reads a store.
    QStringList losses;
    for (const auto &loss : StorageLossReport::shared().all())
        losses.append(loss.item);
    Settings *settings = Settings::defaultSetting();
    QStringList favourites;
    for (const auto &item : Favories::defaultFavories()->list())
        favourites.append(item->title());
    QStringList cities;
    UserCityManager *store = UserCityManager::defaultCenter();
    for (uint i = 0; i < store->count(); ++i)
        cities.append(store->objectFromIndex(i)->mCityName());
    const QStringList blacklist = settings->filterPosters();
    const State state{{"night", QString::number(settings->night())},
                      {"fontType", QString::number(settings->fontType())},
                      {"username", settings->username()},
                      {"favourites", favourites.join('|')},
                      {"blacklist", blacklist.join('|')},
                      {"cities", cities.join('|')},
                      {"cityList", WeatherCityListDB::defaultDB()->queryCityInfo(QStringLiteral("shanghai")).value("city_name").toString()},
                      {"losses", losses.join('|')}};
    for (auto it = state.cbegin(); it != state.cend(); ++it)
        std::printf("STATE %s=%s\n", qPrintable(it.key()), it.value().toUtf8().constData());
    // Standard output into a pipe is buffered in blocks. The flush puts the lines out at once, so
    // they do not depend on how the process ends.
    std::fflush(stdout);
}

// The weather part of a launch, without locating.
void startWeather()
{
    CalWeather *weather = CalWeather::sharedCalWeather();
    weather->InitWeatherData();
    // Switched off before willStart(), so the start already finds it off.
    weather->setIsOpenGPS(false);
    weather->willStart();
}

// A folder, a missing file and one that may not be opened all give an empty array, the same as an
// empty file; callers tell them apart by type and mode.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Rebuilds each path by swapping the root: with from "/a" and to "/b", "/a/data/x" becomes
// "/b/data/x". The target should start out empty, because QFile::copy() refuses to replace an
// existing file. Folders are made as they come up, ahead of the files inside them.
void copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = to + source.mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QVERIFY(QFile::copy(source, target));
    }
}

QByteArray damaged(const QByteArray &good, const QString &damage)
{
    if (damage == QLatin1String("truncated"))
        return good.left(good.size() / 2);
    // The length is given because the bytes begin with a zero, where a plain C string would end.
    // 36 bytes four times over make 144.
    if (damage == QLatin1String("garbage"))
        return QByteArray("\x00\x13\x37 this is not what was written \xff\xfe", 36).repeated(4);
    // Reached for "empty". The damages that concern a whole file, such as "folder" or "missing",
    // are dealt with by the caller.
    return QByteArray();
}

int fileMode(const QString &path)
{
    struct stat info {};
    // The mask keeps the permission bits and drops the file type: 0100644 gives 0644. stat() needs
    // no right to read the file itself, so this also works at mode 0; -1 means that stat() failed.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

} // namespace

class TestStoredFilesAtLaunch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aDamagedFileCostsOnlyItself_data();
    void aDamagedFileCostsOnlyItself();
    // The parts that run in the second process.
    void seedPart();
    void startPart();

private:
    QProcess::ExitStatus runPart(const QString &home, const QString &part, bool withoutOverride, QByteArray *output);

    // The seeded home, kept for the whole run. Rows work on copies of it, so damage done in one
    // row does not reach the next.
    QTemporaryDir m_seeded;
};

// NormalExit here means that the part passed, and CrashExit stands for every other outcome. The
// output is handed back in both cases for the failure message.
QProcess::ExitStatus TestStoredFilesAtLaunch::runPart(const QString &home, const QString &part, bool withoutOverride,
                                                      QByteArray *output)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOLAN_TEST_HOME"), home);
    env.insert(QString::fromLatin1(kChildPart), part);
    if (withoutOverride)
        env.insert(QString::fromLatin1(kWithoutOverride), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    // The part's name as argument makes QtTest run just that test function, besides the init and
    // cleanup slots.
    child.start(QCoreApplication::applicationFilePath(), {part});
    child.waitForFinished(180000);
    *output = child.readAllStandardOutput() + child.readAllStandardError();
    // The PASS line is required as well as exit code 0, because a part that skipped itself would
    // also exit with 0.
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output->contains("PASS   : TestStoredFilesAtLaunch::" + part.toLatin1()))
        return QProcess::NormalExit;
    return QProcess::CrashExit;
}

void TestStoredFilesAtLaunch::initTestCase()
{
    // A child runs this slot too. Without the return it would start a child of its own, and so on
    // without end.
    if (qEnvironmentVariableIsSet(kChildPart))
        return;
    QByteArray output;
    QCOMPARE(runPart(m_seeded.path(), QStringLiteral("seedPart"), false, &output), QProcess::NormalExit);
}

void TestStoredFilesAtLaunch::seedPart()
{
    if (qgetenv(kChildPart) != "seedPart")
        QSKIP("runs in the second process");
    // The weather part starts first, since the city stores are used below to look up and add a
    // city.
    startWeather();
    Settings *settings = Settings::defaultSetting();
    settings->setFontType(2);
    settings->setUsername(QStringLiteral("reader"));
    settings->setNight(true);
    settings->addFilterPoster(QStringLiteral("灌水王"));
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml"));
    item->setTitle(QStringLiteral("收藏的帖子"));
    Favories::defaultFavories()->addFavor(item);
    for (const auto &city : WeatherCityListDB::defaultDB()->getListAllCityInfo()) {
        if (city->mCityName() == QStringLiteral("上海"))
            QCOMPARE(UserCityManager::defaultCenter()->AddCityFromSYSCity(city), 0);
    }
    // One city from the start itself plus the one just added. If the name were not found in the
    // city list, the count would show it.
    QCOMPARE(UserCityManager::defaultCenter()->count(), 2u);
    settings->saveSetting();
    Favories::defaultFavories()->saveFavories();
    // Comes after the two saves, because settings and favourites are archives inside the defaults
    // and must be in there before the file is written.
    QVERIFY(UserDefaults::standard().synchronize());
    printState();
    CalWeather::sharedCalWeather()->willExit();
}

void TestStoredFilesAtLaunch::startPart()
{
    if (qgetenv(kChildPart) != "startPart")
        QSKIP("runs in the second process");
    WithoutFileAccessOverride guard;
    // A process allowed to override permissions would read a file of mode 0 without trouble, and
    // the row would prove nothing.
    if (qEnvironmentVariableIsSet(kWithoutOverride))
        QVERIFY(guard.modesBind());
    // A launch, then the saves of going to the background.
    Settings *settings = Settings::defaultSetting();
    // Called for its effect: the favourites are opened here so that a loss in them is on record
    // before printState() gathers the losses.
    Favories::defaultFavories();
    startWeather();
    // Printed before the saves, so it shows what the start read and not what saving left behind.
    printState();
    settings->saveSetting();
    Favories::defaultFavories()->saveFavories();
    UserDefaults::standard().synchronize();
    CalWeather::sharedCalWeather()->willExit();
}

void TestStoredFilesAtLaunch::aDamagedFileCostsOnlyItself_data()
{
    QTest::addColumn<QString>("file");     // a file of the data folder, or "<key>" of the defaults
    QTest::addColumn<QString>("damage");   // truncated, garbage, empty, unreadable, folder, missing
    QTest::addColumn<State>("lost");       // what reads back otherwise than seeded
    QTest::addColumn<QString>("losses");   // what the start records as lost

    // What settings read as when their archive is lost. The blacklist is not among them, because
    // it has its own file and must survive.
    const State noSettings{{"night", "0"}, {"fontType", "1"}, {"username", ""}};
    const QStringList fileDamages{"truncated", "garbage", "empty", "unreadable", "folder"};
    // "unreadable" and "folder" are missing here since they need a file of their own, and an
    // archive is just a value inside the defaults file.
    const QStringList valueDamages{"truncated", "garbage", "empty"};
    for (const QString &damage : fileDamages) {
        // The last good copy stands in for the defaults file: nothing is lost.
        QTest::addRow("defaults file, %s", qPrintable(damage)) << "UserDefaults.plist" << damage << State() << "UserDefaults.plist";
        QTest::addRow("blacklist, %s", qPrintable(damage)) << "Documents/filterposters" << damage << State{{"blacklist", ""}} << "filterposters";
        // A lost city store reads as 北京 alone, the city a fresh start brings, so 上海 is what the
        // user loses.
        QTest::addRow("city store, %s", qPrintable(damage)) << "Documents/qirvat" << damage << State{{"cities", "北京"}} << "qirvat";
        // The city list is shipped data: a fresh copy loses nothing.
        QTest::addRow("city list, %s", qPrintable(damage)) << "Documents/vlss" << damage << State() << "";
    }
    // No blacklist yet is the usual state, not a loss.
    QTest::newRow("blacklist, missing") << "Documents/filterposters" << "missing" << State{{"blacklist", ""}} << "";
    for (const QString &damage : valueDamages) {
        QTest::addRow("settings archive, %s", qPrintable(damage)) << "<setting>" << damage << noSettings << "setting";
        QTest::addRow("favourites archive, %s", qPrintable(damage)) << "<favoriesList>" << damage << State{{"favourites", ""}} << "favoriesList";
    }
}

void TestStoredFilesAtLaunch::aDamagedFileCostsOnlyItself()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(State, lost);
    QFETCH(QString, losses);

    QTemporaryDir home;
    copyTree(m_seeded.path(), home.path());
    const QString dataDir = home.path() + QStringLiteral("/data/molan/");
    const QString defaultsPath = dataDir + QStringLiteral("UserDefaults.plist");
    QVERIFY2(QFile::exists(defaultsPath), qPrintable(defaultsPath));

    QString path;
    if (file.startsWith('<')) {
        // One archive inside the defaults file; the file itself stays sound.
        const QString key = file.mid(1, file.size() - 2);
        QVariantMap values = PropertyList::readFile(defaultsPath).toMap();
        QVERIFY(values.contains(key));
        // For "empty" the key stays with an empty value; it is not removed, so this differs from a
        // key that was never saved.
        values.insert(key, damaged(values.value(key).toByteArray(), damage));
        QVERIFY(PropertyList::writeFile(defaultsPath, values));
    } else {
        path = dataDir + file;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            // Creates the folder under the file's name together with a subfolder, so the folder is
            // not empty.
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(path));
        } else if (damage == QLatin1String("unreadable")) {
            QVERIFY(QFile::setPermissions(path, {}));
        } else {
            // The good bytes are read before writeAll() is entered, and so before it truncates the
            // same file.
            writeAll(path, damaged(readAll(path), damage));
        }
    }
    // Taken after the damage and before the child runs, so the later comparisons show what the
    // child did to the file.
    const QByteArray bytesBefore = path.isEmpty() ? QByteArray() : readAll(path);
    const int modeBefore = path.isEmpty() ? 0 : fileMode(path);

    QByteArray output;
    QVERIFY2(runPart(home.path(), QStringLiteral("startPart"), damage == QLatin1String("unreadable"), &output) == QProcess::NormalExit,
             output.constData());

    State expected = seededState();
    // Overwrites the seeded values with the row's own, so a key the row does not name must read
    // back as seeded. For the settings archive, night goes from 1 to 0 while the favourites stay.
    expected.insert(lost);
    expected.insert(QStringLiteral("losses"), losses);
    State seen;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("STATE ")) {
            const QString entry = QString::fromUtf8(line.mid(6));
            // Splits at the first equals sign: "night=1" gives "night" and "1". A value may
            // contain further equals signs, as the second call takes the rest whole.
            seen.insert(entry.section('=', 0, 0), entry.section('=', 1));
        }
    }
    QVERIFY2(!seen.isEmpty(), output.constData());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(seen.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1 reads \"%2\", not \"%3\"").arg(it.key(), seen.value(it.key()), it.value())));

    const bool leftAlone = damage == QLatin1String("unreadable") || damage == QLatin1String("folder");
    // Lists copies set aside next to the file. The first star also lets a key stand in the name,
    // as in "UserDefaults.plist.favoriesList.corrupt-1", and the filters include folders, because
    // a folder in the file's place is moved aside as well.
    const QStringList aside = QDir(QFileInfo(path.isEmpty() ? defaultsPath : path).path())
                                  .entryList({QFileInfo(path.isEmpty() ? defaultsPath : path).fileName() + QStringLiteral("*.corrupt-*")},
                                             QDir::AllEntries | QDir::System);
    if (path.isEmpty()) {
        QCOMPARE(aside.size(), 1);   // the damaged archive, beside the defaults file
    } else if (file == QLatin1String("UserDefaults.plist") && leftAlone) {
        // Not damaged, only unreadable: untouched after a start and a save, not renamed.
        QCOMPARE(aside, QStringList());
        QCOMPARE(QFileInfo(path).isDir(), damage == QLatin1String("folder"));
        QCOMPARE(fileMode(path), modeBefore);
        QCOMPARE(readAll(path), bytesBefore);
    } else if (damage == QLatin1String("missing")) {
        // Written afresh by the save.
        QCOMPARE(aside, QStringList());
        QVERIFY(QFileInfo(path).isFile());
    } else if (file == QLatin1String("Documents/filterposters")) {
        // Not read, so not written over by the save.
        QCOMPARE(aside, QStringList());
        QCOMPARE(QFileInfo(path).isDir(), damage == QLatin1String("folder"));
        QCOMPARE(fileMode(path), modeBefore);
        QCOMPARE(readAll(path), bytesBefore);
    } else {
        // Kept aside as it was; a sound file took its place.
        QCOMPARE(aside.size(), 1);
        const QString kept = QFileInfo(path).path() + QLatin1Char('/') + aside.first();
        QCOMPARE(QFileInfo(kept).isDir(), damage == QLatin1String("folder"));
        // A folder has no bytes to compare, so for it the check on its type has to do.
        if (!QFileInfo(kept).isDir())
            QCOMPARE(readAll(kept), bytesBefore);
        QVERIFY(QFileInfo(path).isFile());
    }
}

MOLAN_TEST_MAIN(TestStoredFilesAtLaunch)
#include "tst_stored_files_at_launch.moc"
