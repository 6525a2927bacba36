// Starting on stored files that cannot be read: each file the app reads at launch (the defaults
// file, the archives in it, the poster blacklist, the two weather databases) is damaged in turn,
// a second process starts the settings and services on it and saves, and the test checks that it
// started, recorded what it lost, kept everything else, and wrote over nothing it did not read.
// Then the app itself on a hostile disk (a damaged archive with a good last copy, one damaged in
// both copies, both files damaged, the settings file missing beside a good copy, a read-only
// folder, a full disk or file system, a named pipe, an endless or oversized file, a window saved
// off the screen): it starts, tells the user what it must, quits on SIGTERM, and leaves on the
// disk what it must, byte for byte.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "forum/Model/BBSItem.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/VLWeather/CityInfo.h"
#include "forum/Model/Favories.h"
#include "app/MainWindowPlacement.h"
#include "platform/StoredFile.h"
#include "platform/PropertyList.h"
#include "services/Settings.h"
#include "platform/StorageLossReport.h"
#include "screens/VLWeather/UserCityManager.h"
#include "platform/UserDefaults.h"
#include "screens/VLWeather/WeatherCityListDB.h"
#include "WithoutFileAccessOverride.h"

#include "AppProcess.h"
#include "DiskState.h"

#include <QDir>
#include <QDataStream>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <csignal>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kChildPart = "MOLAN_STORED_FILES_PART";
const char *const kWithoutOverride = "MOLAN_STORED_FILES_NO_OVERRIDE";

// What a start reads back, one "key=value" line each, as the second process prints it.
using State = QMap<QString, QString>;

State seededState()
{
    return {{"night", "1"}, {"fontType", "2"}, {"username", "reader"}, {"favourites", "收藏的帖子"},
            {"blacklist", "灌水王"}, {"cities", "北京|上海"}, {"cityList", "上海"}};
}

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
    std::fflush(stdout);
}

// The weather part of a launch, without locating.
void startWeather()
{
    CalWeather *weather = CalWeather::sharedCalWeather();
    weather->InitWeatherData();
    weather->setIsOpenGPS(false);
    weather->willStart();
}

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

QByteArray damaged(const QByteArray &good, const QString &damage)
{
    if (damage == QLatin1String("truncated"))
        return good.left(good.size() / 2);
    if (damage == QLatin1String("garbage"))
        return QByteArray("\x00\x13\x37 this is not what was written \xff\xfe", 36).repeated(4);
    return QByteArray();
}

int fileMode(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Whether the process holds the capability in its effective set.
bool hasCapability(qint64 pid, int capability)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("CapEff:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16) & (quint64(1) << capability);
    }
    return false;
}

// The outer frame of a window geometry saved by QWidget::saveGeometry (its first rectangle).
QRect savedFrame(const QByteArray &geometry)
{
    QDataStream stream(geometry);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 major = 0;
    quint16 minor = 0;
    QRect frame;
    stream >> magic >> major >> minor >> frame;
    return stream.status() == QDataStream::Ok ? frame : QRect();
}

QByteArray geometryOf(const QRect &frame)
{
    QWidget window;
    window.setGeometry(frame);
    return window.saveGeometry();
}

// Runs the app with its data folder on a small file system of its own that is full: in a mount
// namespace of its own, the folder's files are copied onto a tmpfs mounted over it and the rest of
// the tmpfs is filled; SIGTERM is handed on to the app; once it has ended, the folder as it then
// is goes to <out>/after for the test to look at. Arguments: the data folder, <out>, the app.
const char *const kOnAFullFileSystem = R"(
data=$1; out=$2; app=$3
trap 'kill -TERM $child' TERM
cp -a "$data" "$out/staging" && mount -t tmpfs -o size=1m tmpfs "$data" && cp -a "$out/staging/." "$data/" || exit 90
dd if=/dev/zero of="$data/filler" bs=4k 2>/dev/null
"$app" & child=$!
wait $child
wait $child
status=$?
rm -f "$data/filler"
mkdir "$out/after" && cp -a "$data/." "$out/after/" || exit 91
exit $status
)";

// The app's soft limit on the size of the files it writes; past it a write fails with EFBIG, as on
// a full disk (SIGXFSZ ignored, so that it is a failure and not the end of the process).
constexpr rlim_t kFullDiskBytes = 512;

} // namespace

class TestStoredFilesAtLaunch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // A damaged file, or a damaged value of the defaults: two halves of one table.
    void aDamagedFileCostsOnlyItself_data() { damageRows(true); }
    void aDamagedFileCostsOnlyItself() { damagedRow(); }
    void aDamagedValueCostsOnlyItself_data() { damageRows(false); }
    void aDamagedValueCostsOnlyItself() { damagedRow(); }
    // The app on a disk that holds damaged or missing files, and on one that refuses writes or
    // reads: two halves of one table.
    void aDamagedOrMissingFileIsRestoredAndTold_data() { hostileRows(false); }
    void aDamagedOrMissingFileIsRestoredAndTold() { aHostileDiskLosesNothing(); }
    void aDiskThatRefusesLosesNothing_data() { hostileRows(true); }
    void aDiskThatRefusesLosesNothing() { aHostileDiskLosesNothing(); }
    // The parts that run in the second process.
    void seedPart();
    void startPart();

private:
    void damageRows(bool wholeFiles);
    void damagedRow();
    void hostileRows(bool refusing);
    void aHostileDiskLosesNothing();
    QProcess::ExitStatus runPart(const QString &home, const QString &part, bool withoutOverride, QByteArray *output);

    QTemporaryDir m_seeded;
};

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
    child.start(QCoreApplication::applicationFilePath(), {part});
    child.waitForFinished(180000);
    *output = child.readAllStandardOutput() + child.readAllStandardError();
    if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 && output->contains("PASS   : TestStoredFilesAtLaunch::" + part.toLatin1()))
        return QProcess::NormalExit;
    return QProcess::CrashExit;
}

void TestStoredFilesAtLaunch::initTestCase()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        return;
    QByteArray output;
    QCOMPARE(runPart(m_seeded.path(), QStringLiteral("seedPart"), false, &output), QProcess::NormalExit);
}

void TestStoredFilesAtLaunch::seedPart()
{
    if (qgetenv(kChildPart) != "seedPart")
        QSKIP("runs in the second process");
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
    QCOMPARE(UserCityManager::defaultCenter()->count(), 2u);
    settings->saveSetting();
    Favories::defaultFavories()->saveFavories();
    QVERIFY(UserDefaults::standard().synchronizeAndWait(60000));
    printState();
    CalWeather::sharedCalWeather()->willExit();
}

void TestStoredFilesAtLaunch::startPart()
{
    if (qgetenv(kChildPart) != "startPart")
        QSKIP("runs in the second process");
    WithoutFileAccessOverride guard;
    if (qEnvironmentVariableIsSet(kWithoutOverride))
        QVERIFY(guard.modesBind());
    // A launch, then the saves of going to the background.
    Settings *settings = Settings::defaultSetting();
    Favories::defaultFavories();
    startWeather();
    printState();
    settings->saveSetting();
    Favories::defaultFavories()->saveFavories();
    UserDefaults::standard().synchronizeAndWait(60000);
    CalWeather::sharedCalWeather()->willExit();
}

void TestStoredFilesAtLaunch::damageRows(bool wholeFiles)
{
    QTest::addColumn<QString>("file");     // a file of the data folder, or "<key>" of the defaults
    QTest::addColumn<QString>("damage");   // truncated, garbage, empty, unreadable, folder, missing
    QTest::addColumn<State>("lost");       // what reads back otherwise than seeded
    QTest::addColumn<QString>("losses");   // what the start records as lost

    const State noSettings{{"night", "0"}, {"fontType", "1"}, {"username", ""}};
    const QStringList fileDamages{"truncated", "garbage", "empty", "unreadable", "folder"};
    const QStringList valueDamages{"truncated", "garbage", "empty"};
    if (!wholeFiles) {
        // A damaged archive in a sound file gives way to the last good copy's: nothing is lost.
        for (const QString &damage : valueDamages) {
            QTest::addRow("settings archive, %s", qPrintable(damage)) << "<setting>" << damage << State() << "setting";
            QTest::addRow("favourites archive, %s", qPrintable(damage)) << "<favoriesList>" << damage << State() << "favoriesList";
        }
        // Without a good copy the archive alone is lost.
        for (const QString &damage : valueDamages) {
            QTest::addRow("settings archive and its copy, %s", qPrintable(damage)) << "<<setting>>" << damage << noSettings << "setting";
            QTest::addRow("favourites archive and its copy, %s", qPrintable(damage)) << "<<favoriesList>>" << damage << State{{"favourites", ""}}
                                                                                    << "favoriesList";
        }
        return;
    }
    for (const QString &damage : fileDamages) {
        // The last good copy stands in for the defaults file: nothing is lost.
        QTest::addRow("defaults file, %s", qPrintable(damage)) << "UserDefaults.plist" << damage << State() << "UserDefaults.plist";
        QTest::addRow("blacklist, %s", qPrintable(damage)) << "Documents/filterposters" << damage << State{{"blacklist", ""}} << "filterposters";
        // An empty store is what a first making cut short leaves: nothing was ever in it to tell of.
        const bool neverMade = damage == QLatin1String("empty");
        QTest::addRow("city store, %s", qPrintable(damage)) << "Documents/qirvat" << damage << State{{"cities", "北京"}}
                                                            << (neverMade ? "" : "qirvat");
        // The city list is shipped data: a fresh copy loses nothing.
        QTest::addRow("city list, %s", qPrintable(damage)) << "Documents/vlss" << damage << State() << "";
    }
    // No blacklist yet is the usual state, not a loss.
    QTest::newRow("blacklist, missing") << "Documents/filterposters" << "missing" << State{{"blacklist", ""}} << "";
}

void TestStoredFilesAtLaunch::damagedRow()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QFETCH(QString, file);
    QFETCH(QString, damage);
    QFETCH(State, lost);
    QFETCH(QString, losses);

    QTemporaryDir home;
    DiskState::copyTree(m_seeded.path(), home.path());
    const QString dataDir = home.path() + QStringLiteral("/data/molan/");
    const QString defaultsPath = dataDir + QStringLiteral("UserDefaults.plist");
    QVERIFY2(QFile::exists(defaultsPath), qPrintable(defaultsPath));

    QString path;
    if (file.startsWith('<')) {
        // One archive inside the defaults file ("<<key>>": in its last good copy too); the files
        // themselves stay sound.
        const bool inBoth = file.startsWith(QLatin1String("<<"));
        const QString key = file.mid(inBoth ? 2 : 1, file.size() - (inBoth ? 4 : 2));
        QStringList files{defaultsPath};
        if (inBoth)
            files.append(defaultsPath + QStringLiteral(".bak"));
        for (const QString &target : files) {
            QVariantMap values = PropertyList::readFile(target).toMap();
            QVERIFY(values.contains(key));
            values.insert(key, damaged(values.value(key).toByteArray(), damage));
            QVERIFY(PropertyList::writeFile(target, values));
        }
    } else {
        path = dataDir + file;
        QVERIFY2(QFile::exists(path), qPrintable(path));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        } else if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(path));
        } else if (damage == QLatin1String("unreadable")) {
            QVERIFY(QFile::setPermissions(path, {}));
        } else {
            writeAll(path, damaged(readAll(path), damage));
        }
    }
    const QByteArray bytesBefore = path.isEmpty() ? QByteArray() : readAll(path);
    const int modeBefore = path.isEmpty() ? 0 : fileMode(path);

    QByteArray output;
    QVERIFY2(runPart(home.path(), QStringLiteral("startPart"), damage == QLatin1String("unreadable"), &output) == QProcess::NormalExit,
             output.constData());

    State expected = seededState();
    expected.insert(lost);
    expected.insert(QStringLiteral("losses"), losses);
    State seen;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("STATE ")) {
            const QString entry = QString::fromUtf8(line.mid(6));
            seen.insert(entry.section('=', 0, 0), entry.section('=', 1));
        }
    }
    QVERIFY2(!seen.isEmpty(), output.constData());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(seen.value(it.key()) == it.value(),
                 qPrintable(QStringLiteral("%1 reads \"%2\", not \"%3\"").arg(it.key(), seen.value(it.key()), it.value())));

    const bool leftAlone = damage == QLatin1String("unreadable") || damage == QLatin1String("folder");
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
        // An empty list that did not change is nothing to write.
        QCOMPARE(aside, QStringList());
        QVERIFY(!QFileInfo::exists(path));
    } else if (damage == QLatin1String("empty") && (file == QLatin1String("Documents/qirvat") || file == QLatin1String("Documents/vlss"))) {
        // Never made whole: a fresh copy took its place, the user's alone, and nothing was kept aside.
        QCOMPARE(aside, QStringList());
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(fileMode(path), 0600);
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
        if (!QFileInfo(kept).isDir())
            QCOMPARE(readAll(kept), bytesBefore);
        QVERIFY(QFileInfo(path).isFile());
    }
}

void TestStoredFilesAtLaunch::hostileRows(bool refusing)
{
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<QStringList>("told");   // a pattern for each line of the alert (in any order)
    const QString data = QStringLiteral("[^（]*/data/molan/");
    if (!refusing) {
        QTest::newRow("damaged favourites, a good last copy")
            << "damaged favourites" << QStringList{"收藏已损坏（.+），原文件已移到 " + data + "UserDefaults\\.plist\\.favoriesList\\.corrupt-[0-9-]+；已换用上次保存的备份。"};
        QTest::newRow("both files damaged")
            << "both damaged" << QStringList{"设置文件已损坏（.+），原文件已移到 " + data + "UserDefaults\\.plist\\.corrupt-[0-9-]+；已重新开始。",
                                             "设置文件的备份已损坏（.+），已移到 " + data + "UserDefaults\\.plist\\.bak\\.corrupt-[0-9-]+。"};
        QTest::newRow("favourites damaged in both files")
            << "favourites damaged in both" << QStringList{"收藏已损坏（.+），原文件已移到 " + data + "UserDefaults\\.plist\\.favoriesList\\.corrupt-[0-9-]+"
                                                             "，备份中的也已损坏，已移到 " + data + "UserDefaults\\.plist\\.bak\\.favoriesList\\.corrupt-[0-9-]+；已重新开始。"};
        // A settings file gone (a restore cut short, a cleaner) with its good copy beside it.
        QTest::newRow("settings file missing, a good copy")
            << "missing" << QStringList{"设置文件不见了（" + data + "UserDefaults\\.plist），已换用上次保存的备份。"};
        QTest::newRow("window saved off the screen") << "window off screen" << QStringList();
        // Writes a kill cut short: their new files are cleared at the start, nothing is told.
        QTest::newRow("leftovers of interrupted writes") << "leftovers" << QStringList();
        return;
    }
    const QString notSaved = QStringLiteral("设置文件无法保存：%1（") + data + QStringLiteral("UserDefaults\\.plist: %2）。设置、收藏和浏览历史的改动暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。");
    // The update prompts' list is saved at every launch; on a full disk it waits with the rest.
    const QString promptsNotSaved = QStringLiteral("更新提示记录无法保存：%1（") + data + QStringLiteral("Documents/PH: %2）。更新提示的记录暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。");
    QTest::newRow("read-only folder") << "read-only folder" << QStringList{notSaved.arg("没有写入权限", "Permission denied")};
    QTest::newRow("full disk") << "full disk" << QStringList{notSaved.arg("文件超出允许的大小", "File too large"),
                                                             promptsNotSaved.arg("文件超出允许的大小", "File too large")};
    QTest::newRow("full disk, then room") << "full disk, then room" << QStringList{notSaved.arg("文件超出允许的大小", "File too large"),
                                                                                   promptsNotSaved.arg("文件超出允许的大小", "File too large")};
    QTest::newRow("full file system") << "full file system" << QStringList{notSaved.arg("磁盘已满", "No space left on device"),
                                                                           promptsNotSaved.arg("磁盘已满", "No space left on device")};
    const QString unread = QStringLiteral("设置文件无法读取（") + data + QStringLiteral("UserDefaults\\.plist: %1），文件保持原样，不会被覆盖；已换用上次保存的备份；本次运行的设置改动不会保存。");
    QTest::newRow("named pipe") << "named pipe" << QStringList{unread.arg("not a regular file \\(a named pipe\\)")};
    QTest::newRow("endless file") << "endless file" << QStringList{unread.arg("not a regular file \\(a device\\)")};
    QTest::newRow("oversized file") << "oversized file" << QStringList{unread.arg("larger than 16 MiB")};
}

void TestStoredFilesAtLaunch::aHostileDiskLosesNothing()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QFETCH(QString, hostile);
    QFETCH(QStringList, told);

    QTemporaryDir home;
    QTemporaryDir runtime;
    DiskState::copyTree(m_seeded.path(), home.path());
    const QString dataDir = home.path() + QStringLiteral("/data/molan/");
    const QString defaultsPath = dataDir + QStringLiteral("UserDefaults.plist");
    const QString backupPath = defaultsPath + QStringLiteral(".bak");
    const QVariantMap seeded = PropertyList::readFile(defaultsPath).toMap();
    QVERIFY(PropertyList::readFile(backupPath).toMap() == seeded);
    const QByteArray favourites = seeded.value(QStringLiteral("favoriesList")).toByteArray();
    QVERIFY(!favourites.isEmpty());

    const QByteArray garbage = damaged(QByteArray(), QStringLiteral("garbage"));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();   // the app's offscreen screen is the same
    const QByteArray offScreen = geometryOf(QRect(screen.right() - 60, screen.bottom() - 40, 700, 500));
    bool dropFileAccessOverride = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    if (hostile == QLatin1String("damaged favourites")) {
        QVariantMap values = seeded;
        values.insert(QStringLiteral("favoriesList"), favourites.left(favourites.size() / 2));
        QVERIFY(PropertyList::writeFile(defaultsPath, values));
    } else if (hostile == QLatin1String("both damaged")) {
        writeAll(defaultsPath, garbage);
        writeAll(backupPath, garbage + "of the copy");
    } else if (hostile == QLatin1String("favourites damaged in both")) {
        QVariantMap values = seeded;
        values.insert(QStringLiteral("favoriesList"), favourites.left(favourites.size() / 2));
        QVERIFY(PropertyList::writeFile(defaultsPath, values));
        values.insert(QStringLiteral("favoriesList"), garbage);
        QVERIFY(PropertyList::writeFile(backupPath, values));
    } else if (hostile == QLatin1String("missing")) {
        QVERIFY(QFile::remove(defaultsPath));
    } else if (hostile == QLatin1String("leftovers")) {
        QDir().mkpath(dataDir + QStringLiteral("Documents/config"));
        writeAll(dataDir + QStringLiteral("UserDefaults.plist.tmp-Ab12Cd"), QByteArray(1 << 20, 'x'));
        writeAll(dataDir + QStringLiteral("UserDefaults.plist.bak.tmp-x9Y8z7"), "cut short");
        writeAll(dataDir + QStringLiteral("Documents/PH.tmp-Qq11Ww"), "cut short");
        writeAll(dataDir + QStringLiteral("Documents/config/shell.plist.tmp-Zz99Yy"), "cut short");
    } else if (hostile == QLatin1String("read-only folder")) {
        QVERIFY(QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::ExeOwner));
        dropFileAccessOverride = ::geteuid() == 0;
    } else if (hostile.startsWith(QLatin1String("full disk"))) {
        fileSizeLimit = kFullDiskBytes;
        QVERIFY(QFileInfo(defaultsPath).size() > qint64(kFullDiskBytes));
    } else if (hostile == QLatin1String("named pipe")) {
        QVERIFY(QFile::remove(defaultsPath));
        QCOMPARE(::mkfifo(QFile::encodeName(defaultsPath).constData(), 0600), 0);
    } else if (hostile == QLatin1String("endless file")) {
        QVERIFY(QFile::remove(defaultsPath));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), defaultsPath));
    } else if (hostile == QLatin1String("oversized file")) {
        // A sound property list, only past the size bound (which the app's own writes keep to).
        QVariantMap values = seeded;
        values.insert(QStringLiteral("padding"), QByteArray(int(StoredFile::maximumSize), 'x'));
        writeAll(defaultsPath, PropertyList::toXml(values));
    } else if (hostile == QLatin1String("window off screen")) {
        // Only the title bar's corner left on the screen.
        QVariantMap values = seeded;
        values.insert(MainWindowPlacement::kGeometryKey, offScreen);
        QVERIFY(PropertyList::writeFile(defaultsPath, values));
        QVERIFY(PropertyList::writeFile(backupPath, values));
    }
    const QString defaultsBefore = DiskState::describe(defaultsPath);
    const QString backupBefore = DiskState::describe(backupPath);
    const QStringList folderBefore = QDir(dataDir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);

    // A file system of its own needs a mount namespace, which not every machine grants.
    const bool fullFileSystem = hostile == QLatin1String("full file system");
    QTemporaryDir out;
    if (fullFileSystem) {
        QProcess unshare;
        unshare.start(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"});
        if (!unshare.waitForFinished(10000) || unshare.exitStatus() != QProcess::NormalExit || unshare.exitCode() != 0) {
            const QString why = QString::fromLocal8Bit(unshare.readAllStandardError()).trimmed();
            QSKIP(qPrintable(QStringLiteral("a small file system needs a mount namespace, which this machine does not grant (%1); "
                                            "the row runs where the tests run as root, as CI runs them")
                                 .arg(why.isEmpty() ? unshare.errorString() : why)));
        }
    }

    TestEnvironment::forum();
    QProcess app;
    QProcessEnvironment env = AppProcess::environment(home.path() + QStringLiteral("/data"), runtime.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("molan.info=true"));
    app.setProcessEnvironment(env);
    app.setChildProcessModifier([dropFileAccessOverride, fileSizeLimit] {
        if (dropFileAccessOverride) {
            // Root passes over file modes: without these the folder's mode binds the app too.
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        }
        if (fileSizeLimit != RLIM_INFINITY) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = fileSizeLimit;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            ::signal(SIGXFSZ, SIG_IGN);
        }
    });
    QByteArray errors;
    connect(&app, &QProcess::readyReadStandardError, this, [&] { errors += app.readAllStandardError(); });
    if (fullFileSystem)
        app.start(QStringLiteral("unshare"), {"-m", "--propagation", "private", "sh", "-c", QString::fromLatin1(kOnAFullFileSystem), "sh",
                                              QDir(dataDir).absolutePath(), out.path(), QStringLiteral(MOLAN_APP_PATH)});
    else
        app.start(QStringLiteral(MOLAN_APP_PATH), {});
    QVERIFY(app.waitForStarted(10000));
    const qint64 pid = app.processId();
    auto stop = qScopeGuard([&app] {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(10000);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(AppProcess::catchesSignal(pid, SIGTERM), 60000);
    if (dropFileAccessOverride && hasCapability(pid, CAP_DAC_OVERRIDE))
        QSKIP("the app cannot be started without the power to pass over file modes");

    // What the user is told, once the launch is over (a line of the log each).
    auto toldLines = [&errors] { return AppProcess::toldLines(errors); };
    auto saved = [&defaultsPath] { return PropertyList::readFile(defaultsPath).toMap(); };
    if (!told.isEmpty()) {
        QTRY_VERIFY2_WITH_TIMEOUT(toldLines().size() >= told.size(), errors.constData(), 90000);
    } else {
        // Nothing to tell: the launch is over once the window has shown and its place is saved.
        QTRY_VERIFY2_WITH_TIMEOUT(saved().contains(MainWindowPlacement::kGeometryKey)
                                      && saved().value(MainWindowPlacement::kGeometryKey).toByteArray() != offScreen,
                                  errors.constData(), 90000);
    }
    if (hostile == QLatin1String("full disk, then room")) {
        // The disk frees up: the changes held back are written with the next try.
        QVERIFY(!saved().contains(MainWindowPlacement::kGeometryKey));
        rlimit limit{};
        QCOMPARE(::prlimit(pid_t(pid), RLIMIT_FSIZE, nullptr, &limit), 0);
        limit.rlim_cur = limit.rlim_max;
        QCOMPARE(::prlimit(pid_t(pid), RLIMIT_FSIZE, &limit, nullptr), 0);
        QTRY_VERIFY_WITH_TIMEOUT(saved().contains(MainWindowPlacement::kGeometryKey), 60000);
    }
    QCOMPARE(app.state(), QProcess::Running);
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(app.waitForFinished(30000), "the app did not quit on SIGTERM");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(app.exitCode(), 0);
    errors += app.readAllStandardError();

    // Each pattern matches a line of its own: files that fail together are told in the order the
    // disk refused them.
    QStringList lines = toldLines();
    QCOMPARE(lines.size(), told.size());
    for (const QString &pattern : std::as_const(told)) {
        const QRegularExpression expression(QLatin1Char('^') + pattern + QLatin1Char('$'));
        const auto match = std::find_if(lines.begin(), lines.end(), [&](const QString &line) { return expression.match(line).hasMatch(); });
        QVERIFY2(match != lines.end(), qPrintable(QStringLiteral("nothing told matches /%1/ in:\n%2").arg(pattern, lines.join('\n'))));
        lines.erase(match);
    }

    // What is on the disk afterwards (for a file system of its own, as it was when the app ended).
    QVERIFY(QFile::setPermissions(dataDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QString after = fullFileSystem ? out.path() + QStringLiteral("/after/") : dataDir;
    QStringList folderAfter = QDir(after).entryList(QDir::AllEntries | QDir::System | QDir::Hidden);
    // The one-copy lock the app holds in its data folder (where the folder lets it make one).
    folderAfter.removeAll(QStringLiteral("molan.lock"));
    const bool leftAlone = hostile == QLatin1String("read-only folder") || hostile == QLatin1String("full disk") || fullFileSystem
        || hostile == QLatin1String("named pipe") || hostile == QLatin1String("endless file") || hostile == QLatin1String("oversized file");
    if (leftAlone) {
        // Both files byte for byte, nothing new beside them (no temporary file left behind).
        QCOMPARE(DiskState::describe(after + QStringLiteral("UserDefaults.plist")), defaultsBefore);
        QCOMPARE(DiskState::describe(after + QStringLiteral("UserDefaults.plist.bak")), backupBefore);
        QCOMPARE(folderAfter, folderBefore);
        return;
    }
    const QVariantMap file = saved();
    const QVariantMap backup = PropertyList::readFile(backupPath).toMap();
    QVERIFY(!file.isEmpty());
    if (hostile == QLatin1String("damaged favourites")) {
        // The good favourites are back in the file and still in its copy; the damaged ones kept aside.
        QCOMPARE(file.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
        QCOMPARE(backup.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
        const QStringList aside = QDir(dataDir).entryList({QStringLiteral("UserDefaults.plist.favoriesList.corrupt-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(readAll(dataDir + aside.first()), favourites.left(favourites.size() / 2));
    } else if (hostile == QLatin1String("favourites damaged in both")) {
        // Both values kept aside as they were; the favourites start empty in both files.
        const QStringList fileAside = QDir(dataDir).entryList({QStringLiteral("UserDefaults.plist.favoriesList.corrupt-*")});
        const QStringList backupAside = QDir(dataDir).entryList({QStringLiteral("UserDefaults.plist.bak.favoriesList.corrupt-*")});
        QCOMPARE(fileAside.size(), 1);
        QCOMPARE(backupAside.size(), 1);
        QCOMPARE(readAll(dataDir + fileAside.first()), favourites.left(favourites.size() / 2));
        QCOMPARE(readAll(dataDir + backupAside.first()), garbage);
    } else if (hostile == QLatin1String("leftovers")) {
        for (const QString &folder : {dataDir, dataDir + QStringLiteral("Documents/"), dataDir + QStringLiteral("Documents/config/")}) {
            for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
                QVERIFY2(!StoredFile::isLeftoverName(entry), qPrintable(folder + entry));
        }
    } else if (hostile == QLatin1String("missing")) {
        // The good copy's values are back in the file, and the copy lost none of them.
        QCOMPARE(file.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
        QCOMPARE(backup.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
        for (auto it = seeded.cbegin(); it != seeded.cend(); ++it) {
            QVERIFY2(file.contains(it.key()), qPrintable(it.key()));
            QVERIFY2(backup.contains(it.key()), qPrintable(it.key()));
        }
    } else if (hostile == QLatin1String("both damaged")) {
        // Each damaged file kept as it was; fresh ones in their places.
        const QStringList fileAside = QDir(dataDir).entryList({QStringLiteral("UserDefaults.plist.corrupt-*")});
        const QStringList backupAside = QDir(dataDir).entryList({QStringLiteral("UserDefaults.plist.bak.corrupt-*")});
        QCOMPARE(fileAside.size(), 1);
        QCOMPARE(backupAside.size(), 1);
        QCOMPARE(readAll(dataDir + fileAside.first()), garbage);
        QCOMPARE(readAll(dataDir + backupAside.first()), garbage + "of the copy");
        QVERIFY(!backup.isEmpty());
    } else if (hostile == QLatin1String("full disk, then room")) {
        // The changes of the run, and what was there.
        QVERIFY(file.contains(MainWindowPlacement::kGeometryKey));
        QCOMPARE(file.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
        QCOMPARE(backup, file);
    } else if (hostile == QLatin1String("window off screen")) {
        // Placed afresh, centred on the screen (give or take the frame the platform adds).
        const QRect frame = savedFrame(file.value(MainWindowPlacement::kGeometryKey).toByteArray());
        QVERIFY2(screen.adjusted(-4, -4, 4, 4).contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())));
        QVERIFY(qAbs(frame.center().x() - screen.center().x()) <= 10);
        QVERIFY(qAbs(frame.center().y() - screen.center().y()) <= 40);
    }
}

MOLAN_TEST_MAIN(TestStoredFilesAtLaunch)
#include "StoredFilesAtLaunchTest.moc"
