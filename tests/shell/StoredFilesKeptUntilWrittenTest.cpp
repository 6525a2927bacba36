// Saves at the edges of the stored-file layer, each on a hostile disk, files compared byte for
// byte: the user's first phrase added while the disk is full (the copy of the shipped phrases
// fails with it): told once, kept in memory, read back by the next screen, and written once the
// disk has room; the last good copy of the settings saved while pictures waiting for a stalled disk
// fill the writer's memory budget: written, never dropped; the weather's first start on a full
// disk: no city store half made, and the next start makes it without a word; and the app itself
// started on leftovers of killed writes in its cache folders, showing no picture: they go at the
// start. A second process uses the app's own screens and stores, as a user would; the last case
// starts the app.
#include "MolanTest.h"

#include "forum/Model/BBSComWord.h"
#include "platform/AppPaths.h"
#include "platform/ActivityIndicatorView.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"
#include "platform/PropertyList.h"
#include "platform/StorageLossReport.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/WebImageLoader.h"
#include "platform/Window.h"
#include "screens/reader/InsideWebViewController.h"
#include "screens/reader/VLWebView.h"
#include "screens/reader/SelectedTextActions.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/words/CustomComWordsViewController.h"
#include "screens/words/EditComWordsViewController.h"
#include "screens/words/VLWordsView.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/VLWeather/UserCityManager.h"
#include "services/BBSComWordManager.h"

#include "AppProcess.h"
#include "DiskState.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMutex>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWaitCondition>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const char *const kChildPart = "MOLAN_KEPT_PART";
const char *const kChildRow = "MOLAN_KEPT_ROW";

const QString kPhrase = QStringLiteral("磁盘满时加的话");
const QString kPhrases = QStringLiteral("data/molan/Documents/BBSCustomComwords.plist");

QString digestOf(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList descriptionsOf(const QList<std::shared_ptr<BBSComWord>> &words)
{
    QStringList descriptions;
    for (const auto &word : words)
        descriptions.append(word ? word->des() : QString());
    return descriptions;
}

// Lines "<tag> <text>" of a part's output.
QStringList linesTagged(const QByteArray &output, const QByteArray &tag)
{
    QStringList lines;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(tag + ' '))
            lines.append(QString::fromUtf8(line.mid(tag.size() + 1)));
    }
    return lines;
}

void printLosses()
{
    for (const StorageLossReport::Loss &loss : StorageLossReport::shared().all())
        std::printf("LOSS %s|%d|%d\n", loss.item.toUtf8().constData(), int(loss.kind), loss.errorNumber);
    std::fflush(stdout);
}

// The phrase list screen at the root of a navigation container in a window of its own; adds a
// phrase as a user does: the add button, the text, the done button.
void addPhraseThroughTheListScreen(const QString &text)
{
    Window window;
    auto *list = new CustomComWordsViewController;
    auto *nav = new VLNavigationController(list);
    window.resize(320, 480 + 44);
    window.setRootViewController(nav);
    window.show();
    const auto click = [](BarButtonItem *item) {
        QVERIFY(item);
        if (auto *button = qobject_cast<QAbstractButton *>(item->customView()))
            button->click();
        else
            item->trigger();
    };
    QTRY_VERIFY(nav->topViewController() == list && list->isVisible());
    // The shipped phrases show before anything is added.
    QVERIFY(list->wordsView() && list->wordsView()->mCustomWM());
    QVERIFY(!list->wordsView()->mCustomWM()->getWords().isEmpty());
    click(list->navigationItem()->rightBarButtonItem());
    EditComWordsViewController *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<EditComWordsViewController *>(nav->topViewController())) && editor->isVisible());
    editor->mTextView()->setPlainText(text);
    click(editor->navigationItem()->rightBarButtonItem());
    QTRY_VERIFY(nav->topViewController() == list && list->isVisible());
    QCOMPARE(list->dataSources().first()->content(), text);
}

} // namespace

class TestStoredFilesKeptUntilWritten : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFirstPhraseOnAFullDisk_data();
    void aFirstPhraseOnAFullDisk();
    void aSettingsCopyPastTheWritersBudget();
    void leftoversInTheCacheFoldersGoAtStart();
    void aFirstWeatherStartOnAFullDisk();
    // The parts that run in the second process.
    void phrasePart();
    void settingsCopyPart();
    void cityStorePart();

private:
    // Runs a part on the home (with `fullFolder` on a full file system of its own when given);
    // false when it did not end well in time.
    bool runPart(const QString &home, const QString &part, const QString &row, QByteArray *output, const QString &fullFolder = QString(),
                 const QString &out = QString());
};

bool TestStoredFilesKeptUntilWritten::runPart(const QString &home, const QString &part, const QString &row, QByteArray *output,
                                              const QString &fullFolder, const QString &out)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("MOLAN_TEST_HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    // Nothing leaves the machine.
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:9"));
    env.insert(QString::fromLatin1(kChildPart), part);
    env.insert(QString::fromLatin1(kChildRow), row);
    child.setProcessEnvironment(env);
    if (!fullFolder.isEmpty())
        DiskState::startOnAFullFileSystem(child, fullFolder, out, {QCoreApplication::applicationFilePath(), part});
    else
        child.start(QCoreApplication::applicationFilePath(), {part});
    const bool ended = child.waitForFinished(120000);
    if (!ended)
        child.kill();
    child.waitForFinished(10000);
    *output = child.readAllStandardOutput() + child.readAllStandardError();
    return ended && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0
        && output->contains("PASS   : TestStoredFilesKeptUntilWritten::" + part.toLatin1());
}

void TestStoredFilesKeptUntilWritten::phrasePart()
{
    if (qgetenv(kChildPart) != "phrasePart")
        QSKIP("runs in the second process");
    const QString path = VLWordsBaseView::customWordsPath();
    StoredFileWriter &writer = StoredFileWriter::shared();
    QVERIFY(!QFileInfo::exists(path));
    if (qgetenv(kChildRow) == "phrase list") {
        addPhraseThroughTheListScreen(kPhrase);
    } else {
        // A selection saved from the in-app browser's text menu.
        auto manager = InsideWebViewController::bbsCustomWordManager();
        QVERIFY(manager);
        QVERIFY(SelectedTextActions::saveAsPhrase(*manager, kPhrase));
    }
    QVERIFY(writer.waitForWrites(60000));
    // Nothing reached the full disk; the phrase is kept, and the next picker reads it first.
    QVERIFY(writer.isFailing(path));
    QVERIFY(!QFileInfo::exists(path));
    std::unique_ptr<VLWordsView> picker(VLWordsView::loadFromNib());
    QVERIFY(picker && picker->mCustomWM());
    std::printf("READ %s\n", descriptionsOf(picker->mCustomWM()->getWords()).join(QLatin1Char('|')).toUtf8().constData());
    std::printf("KEPT %s\n", qPrintable(digestOf(writer.read(path).bytes)));
    printLosses();

    // Room on the disk: the next try writes what was kept.
    QVERIFY(QFile::remove(QFileInfo(path).path() + QStringLiteral("/filler")));
    QTRY_VERIFY_WITH_TIMEOUT(!writer.isFailing(path) && QFileInfo::exists(path), StoredFileWriter::retryDelayMs * 6);
    std::printf("AFTER ROOM\n");
    printLosses();
}

void TestStoredFilesKeptUntilWritten::aFirstPhraseOnAFullDisk_data()
{
    QTest::addColumn<QString>("row");
    QTest::newRow("added in the phrase list") << "phrase list";
    QTest::newRow("a selection saved in the browser") << "browser selection";
}

void TestStoredFilesKeptUntilWritten::aFirstPhraseOnAFullDisk()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QFETCH(QString, row);
    if (QProcess::execute(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"}) != 0)
        QSKIP("no mount namespace can be made here for a small file system");
    // A first use: no phrases of the user's yet.
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("data/molan/Documents")));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QTemporaryDir out;
    QByteArray output;
    QVERIFY2(runPart(home.path(), QStringLiteral("phrasePart"), row, &output, home.filePath(QStringLiteral("data/molan/Documents")), out.path()),
             output.constData());

    // Told once, with the system's reason, and not again when the retry wrote it.
    const QString told = QStringLiteral("BBSCustomComwords.plist|%1|%2").arg(int(StorageLossReport::Loss::Kind::NotWritten)).arg(ENOSPC);
    const QStringList losses = linesTagged(output, "LOSS");
    QCOMPARE(losses, (QStringList{told, told}));   // printed before and after the room
    QVERIFY(output.contains("AFTER ROOM"));

    // Kept: the new phrase first, then the shipped ones, as read by the next picker.
    auto seed = BBSComWordManager::initWithPath(AppPaths::resourceFile(QStringLiteral("BBSCustomComwords.plist")));
    QVERIFY(seed && !seed->getWords().isEmpty());
    const QStringList expected = QStringList{kPhrase} + descriptionsOf(seed->getWords());
    QCOMPARE(linesTagged(output, "READ"), QStringList{expected.join(QLatin1Char('|'))});

    // Written later, byte for byte what was kept; nothing else left beside it.
    const QString after = out.filePath(QStringLiteral("after/BBSCustomComwords.plist"));
    const QByteArray written = readAll(after);
    QCOMPARE(linesTagged(output, "KEPT"), QStringList{digestOf(written)});
    const QVariantMap root = PropertyList::read(written).toMap();
    QCOMPARE(root.value(QStringLiteral("version")), seed->getVersion());
    const QVariantList list = root.value(QStringLiteral("list")).toList();
    QCOMPARE(list.size(), expected.size());
    QCOMPARE(list.first().toMap().value(QStringLiteral("content")).toString(), kPhrase);
    for (const QString &entry : QDir(out.filePath(QStringLiteral("after"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        QVERIFY2(!StoredFile::isLeftoverName(entry), qPrintable(entry));
}

void TestStoredFilesKeptUntilWritten::settingsCopyPart()
{
    if (qgetenv(kChildPart) != "settingsCopyPart")
        QSKIP("runs in the second process");
    UserDefaults &defaults = UserDefaults::standard();
    const QString mark = QStringLiteral("hostileDiskMark");
    defaults.setObject(QStringLiteral("旧的"), mark);
    QVERIFY(defaults.synchronizeAndWait(60000));

    // A disk that stalls on a picture's write; the pictures behind it fill the writer's budget.
    const QString pictures = AppPaths::cachesFile(QStringLiteral("webimages"));
    const QString stalled = pictures + QStringLiteral("/stalled");
    QMutex mutex;
    QWaitCondition released;
    bool holding = true;
    bool held = false;
    StoredFile::setWriteSeam([&](const QString &path, StoredFile::WriteStep step) {
        if (step != StoredFile::WriteStep::Data || path != stalled)
            return 0;
        QMutexLocker lock(&mutex);
        held = true;
        const QDeadlineTimer limit(60000);
        while (holding && released.wait(&mutex, limit)) {
        }
        return 0;
    });
    auto unseam = qScopeGuard([] { StoredFile::setWriteSeam({}); });
    StoredFileWriter &writer = StoredFileWriter::shared();
    StoredFileWriter::Save first{stalled, "picture"};
    first.onFailure = StoredFileWriter::OnFailure::Drop;
    writer.save(first);
    QTRY_VERIFY([&] {
        QMutexLocker lock(&mutex);
        return held;
    }());
    // A change of the settings waits behind it, then pictures up to the budget.
    defaults.setObject(QStringLiteral("新的"), mark);
    defaults.synchronize();
    const qint64 pictureBytes = StoredFileWriter::maximumDroppableBytes / 4;
    for (int i = 0; i < 4; ++i) {
        StoredFileWriter::Save picture{pictures + QStringLiteral("/waiting-%1").arg(i), QByteArray(pictureBytes, char('a' + i))};
        picture.onFailure = StoredFileWriter::OnFailure::Drop;
        picture.maximumSize = WebImageLoader::MaximumPictureBytes;
        writer.save(picture);
    }
    QSignalSpy saved(&defaults, &UserDefaults::saved);
    {
        QMutexLocker lock(&mutex);
        holding = false;
        released.wakeAll();
    }
    // The file is written and its copy follows: saved() comes.
    QTRY_VERIFY_WITH_TIMEOUT(saved.count() > 0, 60000);
    QVERIFY(writer.waitForWrites(60000));
    printLosses();
}

void TestStoredFilesKeptUntilWritten::aSettingsCopyPastTheWritersBudget()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QByteArray output;
    QVERIFY2(runPart(home.path(), QStringLiteral("settingsCopyPart"), QString(), &output), output.constData());
    QCOMPARE(linesTagged(output, "LOSS"), QStringList());
    // The last good copy holds the change, byte for byte as the file does.
    const QString file = home.filePath(QStringLiteral("data/molan/UserDefaults.plist"));
    const QByteArray written = readAll(file);
    QCOMPARE(PropertyList::read(written).toMap().value(QStringLiteral("hostileDiskMark")).toString(), QStringLiteral("新的"));
    QCOMPARE(readAll(file + QStringLiteral(".bak")), written);
}

void TestStoredFilesKeptUntilWritten::cityStorePart()
{
    if (qgetenv(kChildPart) != "cityStorePart")
        QSKIP("runs in the second process");
    // The weather's part of a launch, without locating, as the app starts it; then its end.
    CalWeather *weather = CalWeather::sharedCalWeather();
    weather->InitWeatherData();
    weather->setIsOpenGPS(false);
    weather->willStart();
    UserCityManager *store = UserCityManager::defaultCenter();
    QStringList cities;
    for (uint i = 0; i < store->count(); ++i)
        cities.append(store->objectFromIndex(i)->mCityName());
    std::printf("AVAILABLE %d\n", int(store->isAvailable()));
    std::printf("CITIES %s\n", cities.join(QLatin1Char('|')).toUtf8().constData());
    printLosses();
    weather->willExit();
}

// The weather's first start with the data folder's Documents on a full file system, then a start
// with room: the first makes no city store (the weather has none that run) and leaves nothing in
// its place; the second makes it afresh, whole and the user's alone, and tells nothing (an empty
// store left by the first used to be told as damaged, and moved aside).
void TestStoredFilesKeptUntilWritten::aFirstWeatherStartOnAFullDisk()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    if (QProcess::execute(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"}) != 0)
        QSKIP("no mount namespace can be made here for a small file system");
    QTemporaryDir home;
    const QString documents = home.filePath(QStringLiteral("data/molan/Documents"));
    QVERIFY(QDir().mkpath(documents));
    QVERIFY(QDir(home.path()).mkpath(QStringLiteral("tmp")));
    QTemporaryDir out;
    QByteArray output;
    QVERIFY2(runPart(home.path(), QStringLiteral("cityStorePart"), QString(), &output, documents, out.path()), output.constData());
    QCOMPARE(linesTagged(output, "AVAILABLE"), QStringList{QStringLiteral("0")});
    QCOMPARE(linesTagged(output, "LOSS"), QStringList());
    // Nothing half-made where the stores go, nothing beside them.
    const QString after = out.filePath(QStringLiteral("after"));
    for (const QString &entry : QDir(after).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        QVERIFY2(!entry.startsWith(QLatin1String("qirvat")) && !entry.startsWith(QLatin1String("vlss")), qPrintable(entry));

    // The next start, on the folder as the first left it, with room.
    QVERIFY(QDir(documents).removeRecursively());
    DiskState::copyTree(after, documents);
    QVERIFY2(runPart(home.path(), QStringLiteral("cityStorePart"), QString(), &output), output.constData());
    QCOMPARE(linesTagged(output, "AVAILABLE"), QStringList{QStringLiteral("1")});
    QCOMPARE(linesTagged(output, "CITIES"), QStringList{QStringLiteral("北京")});
    QCOMPARE(linesTagged(output, "LOSS"), QStringList());
    const QString cityStore = documents + QStringLiteral("/qirvat");
    QCOMPARE(DiskState::describe(cityStore).section(QLatin1Char(' '), 0, 1), QStringLiteral("mode 100600"));
    QCOMPARE(QDir(documents).entryList({QStringLiteral("*.corrupt-*")}, QDir::AllEntries | QDir::System), QStringList());
    for (const QString &entry : QDir(documents).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
        QVERIFY2(!StoredFile::isLeftoverName(entry), qPrintable(entry));
}

// The app started with leftovers of killed writes in its cache folder and in the picture cache,
// on a network that shows no picture: they are gone once it has started; the pictures beside them
// stay byte for byte.
void TestStoredFilesKeptUntilWritten::leftoversInTheCacheFoldersGoAtStart()
{
    if (qEnvironmentVariableIsSet(kChildPart))
        QSKIP("runs in the first process");
    QTemporaryDir home;
    QTemporaryDir runtime;
    const QString cache = home.filePath(QStringLiteral("cache/molan/"));
    const QStringList kept{QStringLiteral("webimages/0123456789abcdef0123456789abcdef"), QStringLiteral("webimages/00112233445566778899aabbccddeeff")};
    const QStringList leftovers{QStringLiteral("scopes.tmp-Qq11Ww"), QStringLiteral("ml_ccc.plist.tmp-Zz99Yy"),
                                QStringLiteral("webimages/0123456789abcdef0123456789abcdef.tmp-Ab12Cd"),
                                QStringLiteral("webimages/fedcba9876543210fedcba9876543210.tmp-x9Y8z7")};
    QMap<QString, QString> before;
    for (const QString &name : kept) {
        writeAll(cache + name, "kept " + name.toUtf8());
        before.insert(name, DiskState::describe(cache + name));
    }
    for (const QString &name : leftovers)
        writeAll(cache + name, "cut short");

    QProcess app;
    QProcessEnvironment env = AppProcess::environment(home.filePath(QStringLiteral("data")), runtime.path());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    // No forum, no ads: no picture is fetched or shown.
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("http://127.0.0.1:9"));
    app.setProcessEnvironment(env);
    app.start(QStringLiteral(MOLAN_APP_PATH), {});
    QVERIFY(app.waitForStarted(10000));
    const qint64 pid = app.processId();
    auto stop = qScopeGuard([&app] {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(10000);
        }
    });
    // The app listens for the end of its run once its start has cleared what it must.
    QTRY_VERIFY_WITH_TIMEOUT(AppProcess::catchesSignal(pid, SIGTERM), 60000);
    for (const QString &name : leftovers)
        QVERIFY2(!QFileInfo::exists(cache + name), qPrintable(name));
    for (const QString &name : kept)
        QCOMPARE(DiskState::describe(cache + name), before.value(name));
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(app.waitForFinished(30000), "the app did not quit on SIGTERM");
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
}

MOLAN_TEST_MAIN(TestStoredFilesKeptUntilWritten)
#include "StoredFilesKeptUntilWrittenTest.moc"
