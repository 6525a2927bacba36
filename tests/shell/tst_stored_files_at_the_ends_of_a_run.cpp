// The app itself at the two ends of a run on a hostile disk. Started on a desktop (an X server, the
// GL driver drawing) with everything it keeps (data, cache, settings of its libraries, temporary
// files) on a small file system that is full: it runs (no library of ours ends it; the GL
// driver's shader cache used to, with a bus error), tells that its files cannot be saved, leaves them byte for
// byte, and writes all of it once room is made. And a second copy started while the first is
// ending with its writes still on their way to a slow disk: it waits until the first has let the
// data folder go, so it reads everything the first saved and spoils none of it.
#include "MolanTest.h"

#include "AppProcess.h"
#include "DiskState.h"

#include "forum/Model/BBSItem.h"
#include "platform/KeyedArchiver.h"
#include "platform/PropertyList.h"
#include "platform/StoredFile.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The home the app runs on: its data (with favourites kept from an earlier run), cache, settings
// and temporary folders.
void seedHome(const QString &home)
{
    for (const char *folder : {"data/molan", "cache", "config", "tmp"})
        QDir(home).mkpath(QString::fromLatin1(folder));
    auto item = std::make_shared<BBSItem>();
    item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml"));
    item->setTitle(QStringLiteral("收藏的帖子"));
    const QVariantMap values{{QStringLiteral("favoriesList"), KeyedArchiver::archivedData(QList<std::shared_ptr<BBSItem>>{item})}};
    const QString defaults = home + QStringLiteral("/data/molan/UserDefaults.plist");
    QVERIFY(PropertyList::writeFile(defaults, values));
    QVERIFY(PropertyList::writeFile(defaults + QStringLiteral(".bak"), values));
}

QProcessEnvironment appEnvironment(const QString &home, const QString &runtime)
{
    QProcessEnvironment env = AppProcess::environment(home + QStringLiteral("/data"), runtime);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("molan.info=true"));
    return env;
}

// The process below `parent` (a child, or a child's child…) that runs `executable`; 0 while
// there is none.
qint64 descendantRunning(qint64 parent, const QString &executable)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(parent));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &field : children.readAll().split(' ')) {
        const qint64 pid = field.trimmed().toLongLong();
        if (pid <= 0)
            continue;
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).canonicalFilePath() == QFileInfo(executable).canonicalFilePath())
            return pid;
        if (const qint64 below = descendantRunning(pid, executable))
            return below;
    }
    return 0;
}

// A variable of the process's environment.
QString environmentOf(qint64 pid, const QByteArray &name)
{
    QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!environ.open(QIODevice::ReadOnly))
        return QString();
    for (const QByteArray &entry : environ.readAll().split('\0')) {
        if (entry.startsWith(name + '='))
            return QString::fromLocal8Bit(entry.mid(name.size() + 1));
    }
    return QString();
}

// Whether the app's X server shows something drawn (more than one colour on its screen).
bool screenIsDrawn(qint64 pid)
{
    const QString display = environmentOf(pid, "DISPLAY");
    QProcess grab;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XAUTHORITY"), environmentOf(pid, "XAUTHORITY"));
    grab.setProcessEnvironment(env);
    grab.start(QStringLiteral("import"), {"-display", display, "-window", "root", "png:-"});
    if (!grab.waitForFinished(30000) || grab.exitCode() != 0)
        return false;
    const QImage picture = QImage::fromData(grab.readAllStandardOutput(), "PNG");
    if (picture.isNull())
        return false;
    const QRgb first = picture.pixel(0, 0);
    for (int y = 0; y < picture.height(); y += 7) {
        for (int x = 0; x < picture.width(); x += 7) {
            if (picture.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}

QString appPath()
{
    return QStringLiteral(MOLAN_APP_PATH);
}

// Runs the app as a desktop runs it, on an X server of its own (where the GL driver draws), with
// its whole home on a small file system of its own that is full: in a mount namespace of its own,
// the home is copied onto a tmpfs mounted over it and the rest of the tmpfs is filled ("filler").
// The app's output and status are the script's. Once it has ended, the home as it then is goes to
// <out>/after. Arguments: the home, <out>, the app.
const char *const kOnAFullHome = R"(
home=$1; out=$2; app=$3
cp -a "$home" "$out/staging" && mount -t tmpfs -o size=4m tmpfs "$home" && cp -a "$out/staging/." "$home/" || exit 90
dd if=/dev/zero of="$home/filler" bs=4k 2>/dev/null
TMPDIR="$out" xvfb-run -a -s "-screen 0 1280x800x24" env TMPDIR="$home/tmp" QT_QPA_PLATFORM=xcb "$app"
status=$?
mkdir "$out/after" && cp -a "$home/." "$out/after/" || exit 91
exit $status
)";

bool mountNamespacesWork()
{
    QProcess unshare;
    unshare.start(QStringLiteral("unshare"), {"-m", "--propagation", "private", "true"});
    return unshare.waitForFinished(10000) && unshare.exitStatus() == QProcess::NormalExit && unshare.exitCode() == 0;
}

} // namespace

class TestStoredFilesAtTheEndsOfARun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aStartOnAFullDisk();
    void aSecondCopyWhileTheFirstEnds();
};

void TestStoredFilesAtTheEndsOfARun::aStartOnAFullDisk()
{
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("import")).isEmpty())
        QSKIP("the app is started on an X server of its own and looked at there, with xvfb-run and import, which are not installed");
    if (!mountNamespacesWork())
        QSKIP("a small file system needs a mount namespace, which this machine does not grant; the row runs where the tests "
              "run as root, as CI runs them");
    QTemporaryDir home;
    QTemporaryDir runtime;
    QTemporaryDir out;
    seedHome(home.path());
    if (QTest::currentTestFailed())
        return;
    const QString dataDir = home.path() + QStringLiteral("/data/molan/");
    const QString defaultsBefore = DiskState::describe(dataDir + QStringLiteral("UserDefaults.plist"));
    const QString backupBefore = DiskState::describe(dataDir + QStringLiteral("UserDefaults.plist.bak"));
    const QByteArray favourites = PropertyList::readFile(dataDir + QStringLiteral("UserDefaults.plist")).toMap().value(QStringLiteral("favoriesList")).toByteArray();

    TestEnvironment::forum();
    QProcess app;
    QProcessEnvironment env = appEnvironment(home.path(), runtime.path());
    // As on a desktop: the window and the web engine draw with the GL driver, whose shader cache
    // would live in the cache folder.
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("MESA_SHADER_CACHE_DISABLE"));
    env.remove(QStringLiteral("MESA_GLSL_CACHE_DISABLE"));
    app.setProcessEnvironment(env);
    QByteArray errors;
    connect(&app, &QProcess::readyReadStandardError, this, [&] { errors += app.readAllStandardError(); });
    app.start(QStringLiteral("unshare"), {"-m", "--propagation", "private", "sh", "-c", QString::fromLatin1(kOnAFullHome), "sh",
                                          QDir(home.path()).absolutePath(), out.path(), appPath()});
    QVERIFY(app.waitForStarted(10000));
    qint64 pid = 0;
    auto stop = qScopeGuard([&app, &pid] {
        if (app.state() != QProcess::NotRunning) {
            if (pid)
                ::kill(pid_t(pid), SIGKILL);
            app.kill();
            app.waitForFinished(10000);
        }
    });
    QTRY_VERIFY2_WITH_TIMEOUT((pid = descendantRunning(app.processId(), appPath())) != 0 || app.state() == QProcess::NotRunning,
                              errors.constData(), 60000);
    QVERIFY2(pid != 0, errors.constData());
    // The home as the app sees it, in its own mount namespace.
    const QString seen = QStringLiteral("/proc/%1/root%2").arg(pid).arg(QDir(home.path()).absolutePath());
    QTRY_VERIFY2_WITH_TIMEOUT(AppProcess::catchesSignal(pid, SIGTERM) || app.state() == QProcess::NotRunning, errors.constData(), 60000);

    // Told: the settings (and whatever else of the user's it could not save) wait for room.
    QTRY_VERIFY2_WITH_TIMEOUT(!AppProcess::toldLines(errors).isEmpty() || app.state() == QProcess::NotRunning, errors.constData(), 90000);
    // Still full while the window is drawn, the alert on it: the GL driver has drawn (and would
    // have written its shader cache).
    QTRY_VERIFY2_WITH_TIMEOUT(screenIsDrawn(pid) || app.state() == QProcess::NotRunning, errors.right(3000).constData(), 60000);
    QVERIFY2(app.state() == QProcess::Running, errors.right(3000).constData());
    const QStringList told = AppProcess::toldLines(errors);
    QVERIFY2(told.filter(QRegularExpression(QStringLiteral("^设置文件无法保存：磁盘已满（.*/data/molan/UserDefaults\\.plist: No space left on device）"))).size() == 1,
             qPrintable(told.join('\n')));
    // Byte for byte meanwhile.
    QCOMPARE(DiskState::describe(seen + QStringLiteral("/data/molan/UserDefaults.plist")), defaultsBefore);
    QCOMPARE(DiskState::describe(seen + QStringLiteral("/data/molan/UserDefaults.plist.bak")), backupBefore);

    // Room again: the changes held back (the window's place, the launch counted) are written with
    // the next try, and the app is still there to write them.
    QVERIFY(QFile::remove(seen + QStringLiteral("/filler")));
    auto saved = [&] { return PropertyList::readFile(seen + QStringLiteral("/data/molan/UserDefaults.plist")).toMap(); };
    QTRY_VERIFY2_WITH_TIMEOUT(saved().contains(QStringLiteral("APP_STARTUP")) || app.state() == QProcess::NotRunning, errors.constData(),
                              60000);
    QVERIFY2(app.state() == QProcess::Running, errors.constData());
    ::kill(pid_t(pid), SIGTERM);
    QVERIFY2(app.waitForFinished(60000), "the app did not quit on SIGTERM");
    errors += app.readAllStandardError();
    QCOMPARE(app.exitStatus(), QProcess::NormalExit);
    QVERIFY2(app.exitCode() == 0, errors.constData());

    // What is on the disk: the run's changes beside what was there, the last good copy the same,
    // nothing an interrupted write left.
    const QString after = out.path() + QStringLiteral("/after/data/molan/");
    const QVariantMap file = PropertyList::readFile(after + QStringLiteral("UserDefaults.plist")).toMap();
    QCOMPARE(file.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
    QCOMPARE(file.value(QStringLiteral("APP_STARTUP")).toLongLong(), 1);
    QVERIFY(file.contains(QStringLiteral("setting")));
    QCOMPARE(PropertyList::readFile(after + QStringLiteral("UserDefaults.plist.bak")).toMap(), file);
    QVERIFY(QFileInfo(after + QStringLiteral("Documents/PH")).isFile());
    for (const QString &folder : {after, after + QStringLiteral("Documents/")}) {
        for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            QVERIFY2(!StoredFile::isLeftoverName(entry), qPrintable(folder + entry));
    }
}

void TestStoredFilesAtTheEndsOfARun::aSecondCopyWhileTheFirstEnds()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("a slow disk is made with strace, which is not installed");
    QTemporaryDir home;
    QTemporaryDir runtime;
    seedHome(home.path());
    if (QTest::currentTestFailed())
        return;
    const QString defaultsPath = home.path() + QStringLiteral("/data/molan/UserDefaults.plist");
    const QByteArray favourites = PropertyList::readFile(defaultsPath).toMap().value(QStringLiteral("favoriesList")).toByteArray();
    auto saved = [&] { return PropertyList::readFile(defaultsPath).toMap(); };

    // The first copy on a disk that takes nothing yet: what it changes at launch (its launch
    // counted among them) waits in it.
    TestEnvironment::forum();
    QProcess first;
    first.setProcessEnvironment(appEnvironment(home.path(), runtime.path()));
    first.setChildProcessModifier([] {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 512;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::signal(SIGXFSZ, SIG_IGN);
    });
    QByteArray firstErrors;
    connect(&first, &QProcess::readyReadStandardError, this, [&] { firstErrors += first.readAllStandardError(); });
    first.start(appPath(), {});
    QVERIFY(first.waitForStarted(10000));
    auto stopFirst = qScopeGuard([&first] {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(10000);
        }
    });
    const qint64 firstPid = first.processId();
    QTRY_VERIFY2_WITH_TIMEOUT(!AppProcess::toldLines(firstErrors).isEmpty(), firstErrors.constData(), 90000);
    QVERIFY(!saved().contains(QStringLiteral("APP_STARTUP")));

    // Its disk turns slow: the third write from now (one of those the end of the run makes: the
    // settings and the update prompts come first, tried again, then the quit's own saves) takes
    // twenty seconds, its two flushes ten each.
    QProcess slowDisk;
    slowDisk.setProcessChannelMode(QProcess::MergedChannels);
    slowDisk.start(strace, {"-f", "-p", QString::number(firstPid), "-e", "trace=fsync", "-e", "inject=fsync:delay_enter=10s:when=5..6",
                            "-o", "/dev/null"});
    QVERIFY(slowDisk.waitForStarted(10000));
    auto stopSlowDisk = qScopeGuard([&slowDisk] {
        if (slowDisk.state() != QProcess::NotRunning) {
            slowDisk.terminate();
            slowDisk.waitForFinished(10000);
        }
    });
    QByteArray straceOutput;
    QTRY_VERIFY2_WITH_TIMEOUT((straceOutput += slowDisk.readAll()).contains("attached"), straceOutput.constData(), 30000);

    // Room again, and at once the first copy is asked to end: its changes go to the disk on its way
    // out, slowly. A second start meanwhile.
    rlimit limit{};
    QCOMPARE(::prlimit(pid_t(firstPid), RLIMIT_FSIZE, nullptr, &limit), 0);
    limit.rlim_cur = limit.rlim_max;
    QCOMPARE(::prlimit(pid_t(firstPid), RLIMIT_FSIZE, &limit, nullptr), 0);
    const qsizetype toldBeforeTheEnd = firstErrors.size();
    ::kill(pid_t(firstPid), SIGTERM);
    QProcess second;
    second.setProcessEnvironment(appEnvironment(home.path(), runtime.path()));
    QByteArray secondErrors;
    connect(&second, &QProcess::readyReadStandardError, this, [&] { secondErrors += second.readAllStandardError(); });
    second.start(appPath(), {});
    QVERIFY(second.waitForStarted(10000));
    auto stopSecond = qScopeGuard([&second] {
        if (second.state() != QProcess::NotRunning) {
            second.kill();
            second.waitForFinished(10000);
        }
    });

    // The first ends cleanly with its changes on the disk; only then does the second run.
    QVERIFY2(first.waitForFinished(90000), "the first copy did not end");
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QVERIFY2(first.exitCode() == 0, firstErrors.constData());
    // Every write of its end landed: none was cut short (its new file cleared by a second copy
    // that took the folder too soon), none left undone.
    QVERIFY2(!firstErrors.mid(toldBeforeTheEnd).contains("could not write") && !firstErrors.contains("not written before the end")
                 && !firstErrors.contains("still being written"),
             firstErrors.mid(toldBeforeTheEnd).constData());
    QTRY_VERIFY2_WITH_TIMEOUT(AppProcess::catchesSignal(second.processId(), SIGTERM) || second.state() == QProcess::NotRunning,
                              secondErrors.constData(), 90000);
    QVERIFY2(second.state() == QProcess::Running, "the second start ended instead of running once the first had ended");

    // The second read the first's changes and keeps them: its own launch counts on top.
    QTRY_VERIFY2_WITH_TIMEOUT(saved().value(QStringLiteral("APP_STARTUP")).toLongLong() == 2, qPrintable(
        QStringLiteral("launches on the disk: %1").arg(saved().value(QStringLiteral("APP_STARTUP")).toLongLong())), 60000);
    ::kill(pid_t(second.processId()), SIGTERM);
    QVERIFY2(second.waitForFinished(60000), "the second copy did not quit on SIGTERM");
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    const QVariantMap file = saved();
    QCOMPARE(file.value(QStringLiteral("APP_STARTUP")).toLongLong(), 2);
    QCOMPARE(file.value(QStringLiteral("favoriesList")).toByteArray(), favourites);
    QCOMPARE(PropertyList::readFile(defaultsPath + QStringLiteral(".bak")).toMap(), file);
}

MOLAN_TEST_MAIN(TestStoredFilesAtTheEndsOfARun)
#include "tst_stored_files_at_the_ends_of_a_run.moc"
