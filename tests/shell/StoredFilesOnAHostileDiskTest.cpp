// Every file the app keeps besides the settings file (whose hostile disk the launch test covers
// with the app itself), each on a hostile disk: a named pipe, a link to /dev/zero or a file past
// the size bound in its place; its folder read-only; its disk full (a small file system of its
// own). A second process uses the file through the app's own code, as a user would (it reads the
// store, changes it, saves), and the test checks, byte for byte, that reading never waited, that
// what could not be read was left as it was (or kept aside, or replaced, as that store does), that
// no temporary file was left behind, and what the user was told. And the settings killed in the
// middle of a burst of changes: sound, and short of no more than the last save's wait.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"
#include "platform/WebImageLoader.h"
#include "forum/Model/BBSComWord.h"
#include "forum/parsers/BBSParserCenter.h"
#include "screens/account/SmiliesManager.h"
#include "screens/browse/SearchTopicViewController.h"
#include "screens/shell/AppPrompt.h"
#include "screens/shell/AppPromptCenter.h"
#include "screens/shell/BBSShareCenter.h"
#include "screens/words/VLWordsBaseView.h"
#include "services/BBSComWordManager.h"
#include "services/SPScope.h"
#include "services/Settings.h"

#include "DiskState.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char *const kChildPart = "MOLAN_HOSTILE_DISK_PART";
const char *const kChildStore = "MOLAN_HOSTILE_DISK_STORE";

// A picture of the sample forum's gallery, and where the picture cache keeps it.
const QString kPicture = QStringLiteral("http://photo.molan.test/gallery/g02.png");

QString cachedPicture()
{
    return QStringLiteral("cache/molan/webimages/")
        + QString::fromLatin1(QCryptographicHash::hash(QUrl(kPicture).toEncoded(), QCryptographicHash::Md5).toHex());
}

// The stores, each with its file below the test home and the most it reads of it.
struct Store {
    QString name;
    QString file;
    qint64 maximumSize = StoredFile::maximumSize;
};

const QList<Store> &stores()
{
    static const QList<Store> all{
        {QStringLiteral("pictures"), cachedPicture(), WebImageLoader::MaximumPictureBytes},
        {QStringLiteral("smilies"), QStringLiteral("data/molan/Documents/smiles/sm01.png")},
        {QStringLiteral("blacklist"), QStringLiteral("data/molan/Documents/filterposters")},
        {QStringLiteral("phrases"), QStringLiteral("data/molan/Documents/BBSCustomComwords.plist")},
        {QStringLiteral("prompts"), QStringLiteral("data/molan/Documents/PH")},
        {QStringLiteral("rules"), QStringLiteral("data/molan/Documents/config/shell.plist")},
        {QStringLiteral("search"), QStringLiteral("cache/molan/scopes")},
        {QStringLiteral("sharing"), QStringLiteral("tmp/molan-%1/authListCache.plist").arg(::getuid())},
        {QStringLiteral("settings copy"), QStringLiteral("data/molan/UserDefaults.plist.bak")},
    };
    return all;
}

const Store &storeNamed(const QString &name)
{
    for (const Store &s : stores()) {
        if (s.name == name)
            return s;
    }
    static const Store none;
    return none;
}

QString fileOf(const QString &store)
{
    return storeNamed(store).file;
}

// What becomes of a file its store could not read.
enum class Fate {
    LeftAlone,   // as it was
    KeptAside,   // moved to "<name>.corrupt-<time>" as it was, a new file in its place
    Replaced,    // a new file in its place
};

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

// ---- the second process

std::shared_ptr<SPScope> oneScope(const QString &words)
{
    auto scope = SPScope::initWIthFormatURLString(QStringLiteral("http://search.molan.test/bbs?pn=1&q=%@"), QStringLiteral("全文"));
    scope->setSearchText(words);
    return scope;
}

// Reads the store, changes it and saves, as the app does; says what it read.
void useStore(const QString &store, const QString &change)
{
    QString read;
    if (store == QLatin1String("blacklist")) {
        Settings *settings = Settings::defaultSetting();
        read = settings->filterPosters().join(QLatin1Char('|'));
        settings->addFilterPoster(change);
        settings->saveSetting();
    } else if (store == QLatin1String("phrases")) {
        VLWordsBaseView::copyComWordsToDocumentsDirAtomically(false);
        auto phrases = BBSComWordManager::initWithPath(VLWordsBaseView::customWordsPath());
        read = phrases ? QString::number(phrases->getWords().size()) : QStringLiteral("none");
        if (phrases) {
            auto word = std::make_shared<BBSComWord>();
            word->setContent(change);
            word->setDes(change);
            phrases->addWord(word);
            phrases->update();
        }
    } else if (store == QLatin1String("prompts")) {
        AppPromptCenter *center = AppPromptCenter::sharedAppPromptCenter();
        center->load();
        read = QString::number(center->count());
        auto app = std::make_shared<AppPrompt>();
        app->setAppid(QStringLiteral("81000000%1").arg(change.size()));
        app->setAppName(change);
        center->addApp(app);
        center->save();
    } else if (store == QLatin1String("rules")) {
        BBSParserCenter rules;
        read = QString::number(rules.currentVersion());
    } else if (store == QLatin1String("search")) {
        SearchTopicViewController screen;
        screen.loadCacheScopes();
        read = screen.scopes().isEmpty() ? QStringLiteral("none") : screen.scopes().first()->searchText();
        screen.setScopes({oneScope(change)});
        screen.saveCacheScopes();
    } else if (store == QLatin1String("sharing")) {
        BBSShareCenter::shared()->userInfoUpdateHandler(
            {{QStringLiteral("type"), 1}, {QStringLiteral("user"), QVariantMap{{QStringLiteral("nickname"), change}}}});
        read = QStringLiteral("-");
    } else if (store == QLatin1String("pictures")) {
        // The picture from the cache; one not cached is fetched and kept in its place, else
        // another one is fetched and kept beside it.
        WebImageLoader *loader = WebImageLoader::sharedLoader();
        const bool cached = !loader->imageFromCache(QUrl(kPicture)).isNull();
        read = cached ? QStringLiteral("cached") : QStringLiteral("none");
        TestEnvironment::forum();
        bool finished = false;
        const QUrl fetched(cached ? QStringLiteral("http://photo.molan.test/gallery/g01.jpg") : kPicture);
        loader->downloadImage(fetched, {}, [&](const QImage &, const Error &, bool) { finished = true; });
        if (!QTest::qWaitFor([&] { return finished; }, 60000))
            read += QStringLiteral(", not fetched");
    } else if (store == QLatin1String("smilies")) {
        // The picker's icons: one not on the disk as a file it can read is fetched and kept in its place.
        TestEnvironment::forum();
        SmiliesManager manager;
        const bool ready = manager.startDownloadIcons();
        read = ready ? QStringLiteral("all there") : QStringLiteral("fetched");
        if (!ready && !QTest::qWaitFor([&] { return !manager.isDownLoading(); }, 60000))
            read = QStringLiteral("not fetched");
    } else if (store == QLatin1String("settings copy")) {
        UserDefaults &defaults = UserDefaults::standard();
        read = defaults.stringForKey(QStringLiteral("hostileDiskMark"));
        defaults.setObject(change, QStringLiteral("hostileDiskMark"));
        defaults.synchronize();
    }
    // Every save has been tried once before what was told is read.
    StoredFileWriter::shared().waitForWrites(60000);
    std::printf("READ %s\n", read.toUtf8().constData());
    for (const StorageLossReport::Loss &loss : StorageLossReport::shared().all())
        std::printf("LOSS %s|%d|%d\n", loss.item.toUtf8().constData(), int(loss.kind), loss.errorNumber);
    std::fflush(stdout);
}

// The machine's monotonic clock, the same in every process.
qint64 monotonicMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// A change of the settings reaches the disk at most this long after it was made: the save's wait
// (a second from the first unsaved change), and the write itself on a busy machine.
constexpr qint64 kSavedWithinMs = 2000;

} // namespace

class TestStoredFilesOnAHostileDisk : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aPipeOrDeviceInAFilesPlace_data();
    void aPipeOrDeviceInAFilesPlace() { hostileRow(); }
    void anOversizedFile_data();
    void anOversizedFile() { hostileRow(); }
    void aReadOnlyFolder_data();
    void aReadOnlyFolder() { hostileRow(); }
    void aFullDisk_data();
    void aFullDisk() { hostileRow(); }
    void aKillDuringABurstOfChangesLosesOnlyTheLastWait_data();
    void aKillDuringABurstOfChangesLosesOnlyTheLastWait();
    // The parts that run in the second process.
    void seedPart();
    void usePart();
    void burstPart();

private:
    void addColumns();
    void addRows(const QString &hostile);
    void hostileRow();
    // Runs a part on the home; false when it did not end well in time.
    bool runPart(const QString &home, const QString &part, const QString &store, const QString &hostile, QByteArray *output,
                 const QString &out = QString());

    QTemporaryDir m_seeded;
};

bool TestStoredFilesOnAHostileDisk::runPart(const QString &home, const QString &part, const QString &store, const QString &hostile,
                                            QByteArray *output, const QString &out)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOLAN_TEST_HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // Nothing leaves the machine: the rule store's check of the maker's server fails at once.
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QString::fromLatin1(kChildPart), part);
    env.insert(QString::fromLatin1(kChildStore), store);
    child.setProcessEnvironment(env);
    if (hostile == QLatin1String("read-only folder")) {
        // Root passes over file modes: without these the folder's mode binds nobody.
        child.setChildProcessModifier([] {
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
            ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        });
    }
    if (hostile == QLatin1String("full disk")) {
        const QString folder = QFileInfo(home + QLatin1Char('/') + fileOf(store)).absolutePath();
        DiskState::startOnAFullFileSystem(child, folder, out, {QCoreApplication::applicationFilePath(), part});
    } else {
        child.start(QCoreApplication::applicationFilePath(), {part});
    }
    // Reading never waits: a part that hangs on a pipe or a device runs out of this time.
    const bool ended = child.waitForFinished(90000);
    if (!ended)
        child.kill();
    child.waitForFinished(10000);
    *output = child.readAllStandardOutput() + child.readAllStandardError();
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output->contains("PASS   : TestStoredFilesOnAHostileDisk::" + part.toLatin1());
}

void TestStoredFilesOnAHostileDisk::initTestCase()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        return;
    QDir(m_seeded.path()).mkpath(QStringLiteral("tmp"));
    QByteArray output;
    QVERIFY2(runPart(m_seeded.path(), QStringLiteral("seedPart"), QString(), QString(), &output), output.constData());
    for (const Store &store : stores())
        QVERIFY2(QFileInfo(m_seeded.filePath(store.file)).isFile(), qPrintable(store.file));
}

void TestStoredFilesOnAHostileDisk::seedPart()
{
    if (qgetenv(kChildPart) != "seedPart")
        QSKIP("runs in the second process");
    for (const Store &store : stores())
        useStore(store.name, QStringLiteral("旧的"));
    QVERIFY(UserDefaults::standard().synchronizeAndWait(60000));
}

void TestStoredFilesOnAHostileDisk::usePart()
{
    if (qgetenv(kChildPart) != "usePart")
        QSKIP("runs in the second process");
    useStore(qEnvironmentVariable(kChildStore), QStringLiteral("新的"));
}

void TestStoredFilesOnAHostileDisk::addColumns()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("hostile");
    QTest::addColumn<int>("fate");
    QTest::addColumn<QStringList>("told");   // "<item>|<kind>|<error number>" for each loss
}

void TestStoredFilesOnAHostileDisk::addRows(const QString &hostile)
{
    using Kind = StorageLossReport::Loss::Kind;
    const auto loss = [](const QString &item, Kind kind, int errorNumber) {
        return QStringLiteral("%1|%2|%3").arg(item).arg(int(kind)).arg(errorNumber);
    };
    const bool notAFile = hostile == QLatin1String("named pipe") || hostile == QLatin1String("endless file");
    const bool unreadable = notAFile || hostile == QLatin1String("oversized file");
    for (const Store &store : stores()) {
        const QString item = QFileInfo(store.file).fileName();
        // Copies the app fetches again (the shipped rules stand in for the maker's): a failed write
        // is nothing to tell.
        const bool fetchedAgain = store.name == QLatin1String("rules") || store.name == QLatin1String("pictures")
            || store.name == QLatin1String("smilies");
        Fate fate = Fate::LeftAlone;
        QStringList told;
        if (unreadable) {
            // A store tells what it could not read, not the system's number for it.
            const int readError = 0;
            if (store.name == QLatin1String("blacklist")) {
                // Told; a list changed on purpose replaces it, the unread one kept aside first.
                fate = Fate::KeptAside;
                told << loss(item, Kind::Unreadable, readError);
            } else if (store.name == QLatin1String("phrases")) {
                // Told, and nothing to write over it with.
                told << loss(item, Kind::Unreadable, readError);
            } else if (store.name == QLatin1String("prompts") || store.name == QLatin1String("search")
                       || store.name == QLatin1String("sharing")) {
                // Started afresh; the next save replaces a file, never something that is none.
                fate = notAFile ? Fate::LeftAlone : Fate::Replaced;
                if (notAFile)
                    told << loss(item, Kind::NotWritten, 0);
            } else if (fetchedAgain) {
                // The copy fetched again replaces a file, never anything else.
                fate = notAFile ? Fate::LeftAlone : Fate::Replaced;
            }
            // The settings copy beside a sound settings file is left alone, and never written.
        } else {
            // A read-only folder or a full disk: byte for byte, and told, but for what can be
            // fetched again.
            const int writeError = hostile == QLatin1String("read-only folder") ? EACCES : ENOSPC;
            if (store.name == QLatin1String("settings copy"))
                told << loss(QStringLiteral("UserDefaults.plist"), Kind::NotWritten, writeError);
            else if (!fetchedAgain)
                told << loss(item, Kind::NotWritten, writeError);
        }
        QTest::addRow("%s, %s", qPrintable(store.name), qPrintable(hostile)) << store.name << hostile << int(fate) << told;
    }
}

void TestStoredFilesOnAHostileDisk::aPipeOrDeviceInAFilesPlace_data()
{
    addColumns();
    addRows(QStringLiteral("named pipe"));
    // A link to /dev/zero: a device, and endless.
    addRows(QStringLiteral("endless file"));
}

void TestStoredFilesOnAHostileDisk::anOversizedFile_data()
{
    addColumns();
    addRows(QStringLiteral("oversized file"));
}

void TestStoredFilesOnAHostileDisk::aReadOnlyFolder_data()
{
    addColumns();
    addRows(QStringLiteral("read-only folder"));
}

void TestStoredFilesOnAHostileDisk::aFullDisk_data()
{
    addColumns();
    addRows(QStringLiteral("full disk"));
}

void TestStoredFilesOnAHostileDisk::hostileRow()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QFETCH(QString, store);
    QFETCH(QString, hostile);
    QFETCH(int, fate);
    QFETCH(QStringList, told);

    QTemporaryDir home;
    DiskState::copyTree(m_seeded.path(), home.path());
    const QString path = home.filePath(fileOf(store));
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray native = QFile::encodeName(path);
    if (hostile == QLatin1String("named pipe")) {
        QVERIFY(QFile::remove(path));
        QCOMPARE(::mkfifo(native.constData(), 0600), 0);
    } else if (hostile == QLatin1String("endless file")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (hostile == QLatin1String("oversized file")) {
        // Its own bytes first, then past the bound (sparse, so it costs no disk).
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(storeNamed(store).maximumSize + 1));
    } else if (hostile == QLatin1String("read-only folder")) {
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    }
    const QString before = DiskState::describe(path);
    const QStringList folderBefore = entriesOf(folder);

    const bool fullDisk = hostile == QLatin1String("full disk");
    QTemporaryDir out;
    if (fullDisk && QProcess::execute(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"}) != 0)
        QSKIP("no mount namespace can be made here for a small file system");
    QByteArray output;
    const bool ended = runPart(home.path(), QStringLiteral("usePart"), store, hostile, &output, out.path());
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY2(ended, output.constData());

    QStringList seen;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith("LOSS "))
            seen.append(QString::fromUtf8(line.mid(5)));
    }
    QCOMPARE(seen, told);

    // What is in the file's folder afterwards (for a file system of its own, as the part left it).
    const QString after = fullDisk ? out.path() + QStringLiteral("/after") : folder;
    const QString afterPath = after + QLatin1Char('/') + QFileInfo(path).fileName();
    QStringList folderAfter = entriesOf(after);
    for (const QString &entry : std::as_const(folderAfter))
        QVERIFY2(!StoredFile::isLeftoverName(entry), qPrintable(entry));
    switch (Fate(fate)) {
    case Fate::LeftAlone:
        QCOMPARE(DiskState::describe(afterPath), before);
        QCOMPARE(folderAfter, folderBefore);
        break;
    case Fate::KeptAside: {
        const QStringList aside = QDir(after).entryList({QFileInfo(path).fileName() + QStringLiteral(".corrupt-*")}, QDir::AllEntries | QDir::System);
        QCOMPARE(aside.size(), 1);
        QCOMPARE(DiskState::describe(after + QLatin1Char('/') + aside.first()), before);
        QVERIFY(StoredFile::read(afterPath).bytes.contains("新的"));
        break;
    }
    case Fate::Replaced:
        QVERIFY(QFileInfo(afterPath).isFile() && !QFileInfo(afterPath).isSymLink());
        QVERIFY(QFileInfo(afterPath).size() < storeNamed(store).maximumSize);
        break;
    }
}

void TestStoredFilesOnAHostileDisk::burstPart()
{
    if (qgetenv(kChildPart) != "burstPart")
        QSKIP("runs in the second process");
    // A reader dragging the brightness slider: a change every 100 ms until the test ends the
    // process; each said when it was made (on the machine's monotonic clock, which the test shares).
    Settings *settings = Settings::defaultSetting();
    QTimer step;
    int n = 0;
    connect(&step, &QTimer::timeout, this, [&] {
        // 100 to 249: never the stored 80, each value once in 15 s.
        const int brightness = 100 + (++n % 150);
        settings->setBrightness(brightness);
        std::printf("CHANGE %d %lld\n", brightness, static_cast<long long>(monotonicMs()));
        std::fflush(stdout);
    });
    step.start(100);
    QVERIFY(!QTest::qWaitFor([] { return false; }, 60000));
}

// A kill in the middle of a burst of settings changes (the process ends at once, no save on the
// way out) loses at most the changes of the last save's wait: the file is sound, and holds every
// change made longer ago than that. What the kill cut short is cleared at the next start.
void TestStoredFilesOnAHostileDisk::aKillDuringABurstOfChangesLosesOnlyTheLastWait_data()
{
    QTest::addColumn<qint64>("killAfterMs");
    QTest::newRow("early in the burst") << qint64(2500);
    QTest::newRow("later") << qint64(4100);
    QTest::newRow("much later") << qint64(6300);
}

void TestStoredFilesOnAHostileDisk::aKillDuringABurstOfChangesLosesOnlyTheLastWait()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QFETCH(qint64, killAfterMs);
    QTemporaryDir home;
    DiskState::copyTree(m_seeded.path(), home.path());
    const QString dataDir = home.path() + QStringLiteral("/data/molan/");

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOLAN_TEST_HOME"), home.path());
    env.insert(QStringLiteral("TMPDIR"), home.path() + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QString::fromLatin1(kChildPart), QStringLiteral("burstPart"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("burstPart")});
    QVERIFY(child.waitForStarted(10000));
    auto stop = qScopeGuard([&child] {
        child.kill();
        child.waitForFinished(10000);
    });
    // Each change with when it was made.
    QList<std::pair<int, qint64>> changes;
    QByteArray pending;
    qint64 killedAt = 0;
    connect(&child, &QProcess::readyReadStandardOutput, this, [&] {
        pending += child.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QList<QByteArray> fields = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (fields.size() == 3 && fields.at(0) == "CHANGE" && !killedAt) {
                changes.append({fields.at(1).toInt(), fields.at(2).toLongLong()});
                if (changes.last().second - changes.first().second >= killAfterMs) {
                    ::kill(pid_t(child.processId()), SIGKILL);
                    killedAt = monotonicMs();
                }
            }
        }
    });
    // A part that ended before the kill fails here at once, not when the wait runs out.
    QTRY_VERIFY_WITH_TIMEOUT(killedAt != 0 || child.state() == QProcess::NotRunning, 90000);
    QVERIFY2(killedAt != 0, child.readAllStandardError().constData());
    // The end may have been seen already, while the wait above let events in.
    QVERIFY(child.state() == QProcess::NotRunning || child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The file is sound, and holds a brightness the burst set no earlier than the last change
    // that was older than the save's wait when the process ended.
    const QVariantMap values = PropertyList::readFile(dataDir + QStringLiteral("UserDefaults.plist")).toMap();
    QVERIFY(!values.isEmpty());
    const auto stored = Settings::fromArchive(values.value(QStringLiteral("setting")).toByteArray());
    QVERIFY(stored);
    int oldestAllowed = -1;   // the index of the change that must be on the disk at least
    int found = -1;
    for (int i = 0; i < changes.size(); ++i) {
        if (changes.at(i).second <= killedAt - kSavedWithinMs)
            oldestAllowed = i;
        if (changes.at(i).first == stored->brightness())
            found = i;
    }
    QVERIFY2(oldestAllowed >= 0, "the burst was not long enough to show anything");
    QVERIFY2(found >= oldestAllowed,
             qPrintable(QStringLiteral("the disk holds change %1 of %2, older than change %3, made %4 ms before the end")
                            .arg(found).arg(changes.size()).arg(oldestAllowed).arg(killedAt - changes.at(oldestAllowed).second)));

    // The next start clears what a write cut short by the kill left behind.
    QByteArray output;
    QVERIFY2(runPart(home.path(), QStringLiteral("usePart"), QStringLiteral("blacklist"), QString(), &output), output.constData());
    for (const QString &folder : {dataDir, dataDir + QStringLiteral("Documents/")}) {
        for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QVERIFY2(!StoredFile::isLeftoverName(entry), qPrintable(folder + entry));
    }
}

MOLAN_TEST_MAIN(TestStoredFilesOnAHostileDisk)
#include "StoredFilesOnAHostileDiskTest.moc"
