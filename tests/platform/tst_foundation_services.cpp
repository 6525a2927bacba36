// The small foundation services: notifications, delayed performs, run-loop waits, the app's
// folders, the device profile, the sites table and the ICU regular expressions.
#include "MolanTest.h"
#include "PendingSteps.h"

#include "platform/AppPaths.h"
#include "platform/DelayedPerform.h"
#include "platform/DeviceProfile.h"
#include "platform/IcuRegex.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoopWait.h"
#include "platform/Sites.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set in a child that runs from a copy laid out as an installed program: the resources folder it
// must find.
const char kInstalledResourcesVariable[] = "MOLAN_TEST_INSTALLED_RESOURCES";
// Set in a child whose temporary folder already holds a "molan-<uid>" that is not the user's own:
// the folder the app must not use.
const char kTakenTemporaryVariable[] = "MOLAN_TEST_TAKEN_TEMPORARY";

} // namespace

// The notification tests share the one default centre, so they use names of their own and leave no
// observer behind. Two functions, installedCopyFindsItsResources and temporaryFolderIsPrivate, do
// their work only in a child process: another test starts this same program with the function's
// name as argument and passes the expectations through the environment.
class TestFoundationServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notificationsReachObserversInOrder()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QStringList calls;
        QObject first, second;
        // The object called "second" registers before "first", so the expected list shows that the
        // order of registration decides.
        center.addObserver(&second, QStringLiteral("N"), [&](const Notification &n) {
            calls << QStringLiteral("second:") + n.object.toString();
        });
        center.addObserver(&first, QStringLiteral("N"), [&](const Notification &n) {
            calls << QStringLiteral("first:") + n.userInfo.value(QStringLiteral("k")).toString();
        });
        center.addObserver(&first, QStringLiteral("Other"), [&](const Notification &) { calls << QStringLiteral("other"); });
        center.postNotification(QStringLiteral("N"), QStringLiteral("obj"), {{QStringLiteral("k"), QStringLiteral("v")}});
        // Compared right after the post, so the callbacks must have run before postNotification
        // returned. The "Other" observer must have stayed silent.
        QCOMPARE(calls, QStringList({QStringLiteral("second:obj"), QStringLiteral("first:v")}));

        calls.clear();
        // Removal with a name ends that registration only. The call without a name further down
        // ends all that the object still has, here "N" and "Other".
        center.removeObserver(&second, QStringLiteral("N"));
        center.postNotification(QStringLiteral("N"));
        // This post carries no user info, so the looked-up value is an empty string and only the
        // prefix remains.
        QCOMPARE(calls, QStringList({QStringLiteral("first:")}));
        center.removeObserver(&first);
        QCOMPARE(center.observerCount(QStringLiteral("N")), 0);
        QCOMPARE(center.observerCount(QStringLiteral("Other")), 0);
    }

    void observerGoesAwayWithItsObject()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        int calls = 0;
        auto *observer = new QObject;
        center.addObserver(observer, QStringLiteral("Gone"), [&](const Notification &) { ++calls; });
        // No removeObserver call is made: destroying the object alone must end the registration,
        // or the post would call into a dead observer.
        delete observer;
        center.postNotification(QStringLiteral("Gone"));
        QCOMPARE(calls, 0);
        QCOMPARE(center.observerCount(QStringLiteral("Gone")), 0);
    }

    void observerRemovedDuringPostIsNotCalled()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QObject a;
        auto *b = new QObject;
        int bCalls = 0;
        // Registered first, so it runs first and deletes b while b is the next in line of the same
        // post. The centre therefore has to check that an observer still exists just before
        // calling it, not only when the post begins.
        center.addObserver(&a, QStringLiteral("R"), [&](const Notification &) { delete b; });
        center.addObserver(b, QStringLiteral("R"), [&](const Notification &) { ++bCalls; });
        center.postNotification(QStringLiteral("R"));
        QCOMPARE(bCalls, 0);
        center.removeObserver(&a);
    }

    // A callback may own an object that observes too; dropping the callback ends that object,
    // whose registrations then go as well (without waiting on the centre's own lock).
    void droppedCallbackMayEndAnotherObserver()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QObject holder;
        auto owned = std::make_shared<QObject>();
        center.addObserver(owned.get(), QStringLiteral("Owned"), [](const Notification &) {});
        center.addObserver(&holder, QStringLiteral("Holder"), [owned](const Notification &) {});
        // The callback's copy is now the last reference. Removing the holder destroys the
        // callback, and with it the second observer, in the middle of the removal.
        owned.reset();
        center.removeObserver(&holder);
        QCOMPARE(center.observerCount(QStringLiteral("Owned")), 0);
        QCOMPARE(center.observerCount(QStringLiteral("Holder")), 0);
    }

    void senderFilter()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QObject observer;
        int mine = 0, any = 0;
        // Only the addresses matter: they serve as the identities of two senders. The filtered
        // observer hears the post of senderA alone (1), the unfiltered one hears both (2).
        const int senderA = 1, senderB = 2;
        center.addObserver(&observer, QStringLiteral("S"), [&](const Notification &) { ++mine; }, &senderA);
        center.addObserver(&observer, QStringLiteral("S"), [&](const Notification &) { ++any; });
        center.postNotification(QStringLiteral("S"), {}, {}, &senderB);
        center.postNotification(QStringLiteral("S"), {}, {}, &senderA);
        QCOMPARE(mine, 1);
        QCOMPARE(any, 2);
    }

    // Posts from several threads while the main thread keeps adding and dropping observers: every
    // post reaches the steady observer once, on the thread that posted it.
    void notificationsPostedFromOtherThreads()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QObject steady;
        // Atomic because the callback runs on the posting threads, several of them at once.
        std::atomic<int> delivered{0};
        std::atomic<bool> wrongThread{false};
        // Each post carries the id of its thread; a delivery handed to another thread would show
        // up as a mismatch.
        center.addObserver(&steady, QStringLiteral("Threaded"), [&](const Notification &n) {
            if (n.userInfo.value(QStringLiteral("thread")).value<quintptr>() != quintptr(QThread::currentThreadId()))
                wrongThread = true;
            ++delivered;
        });
        constexpr int threads = 4;
        constexpr int posts = 2000;
        QList<QThread *> posters;
        for (int t = 0; t < threads; ++t) {
            posters.append(QThread::create([&center] {
                for (int i = 0; i < posts; ++i) {
                    center.postNotification(QStringLiteral("Threaded"), QVariant(),
                                            {{QStringLiteral("thread"), QVariant::fromValue(quintptr(QThread::currentThreadId()))}});
                }
            }));
            posters.last()->start();
        }
        const auto running = [&] {
            return std::any_of(posters.begin(), posters.end(), [](QThread *t) { return !t->isFinished(); });
        };
        while (running()) {
            // An observer that lives for one round. Odd indices register under the posted name and
            // even ones under names nobody posts: a count of 3 gives "Other 0", "Threaded" and
            // "Other 2".
            auto *passing = new QObject;
            // Enough registrations that the list grows past its room while the posters read it.
            const int count = 1 + QRandomGenerator::global()->bounded(64);
            for (int i = 0; i < count; ++i) {
                const QString name = i % 2 ? QStringLiteral("Threaded") : QStringLiteral("Other %1").arg(i);
                // The callback owns a copy of the string, so dropping the registration also
                // destroys captured data while posters may be going through the list.
                center.addObserver(passing, name, [name](const Notification &) { Q_UNUSED(name); });
            }
            // About half the rounds remove by name first; in the others the deletion below has to
            // clear every registration.
            if (QRandomGenerator::global()->bounded(2))
                center.removeObserver(passing, QStringLiteral("Threaded"));
            delete passing;
        }
        // Destroying a QThread that still runs is a fatal error, so each is waited for before it
        // is deleted.
        for (QThread *t : posters) {
            t->wait();
            delete t;
        }
        // 4 threads with 2000 posts each make 8000 deliveries: fewer means a lost post, more a
        // doubled one.
        QCOMPARE(delivered.load(), threads * posts);
        QVERIFY(!wrongThread);
        // The steady observer is the only one left; every passing one took its registrations
        // along.
        QCOMPARE(center.observerCount(QStringLiteral("Threaded")), 1);
        center.removeObserver(&steady);
    }

    void burstOfReschedulesRunsOnce()
    {
        QObject owner;
        int runs = 0;
        // Each perform replaces the pending one, with queued events delivered in between (spacing
        // the burst in time would race its delay on a loaded machine).
        for (int i = 0; i < 5; ++i) {
            // The same owner and key each time, so every call replaces the one before and restarts
            // the 50 ms.
            DelayedPerform::perform(&owner, QStringLiteral("save"), 50, [&] { ++runs; });
            // Delivers queued events without running the event loop, so the pending timer does not
            // fire here and the count stays 0 however slow the machine is.
            QCoreApplication::sendPostedEvents();
            QCOMPARE(runs, 0);
        }
        QVERIFY(DelayedPerform::isPending(&owner, QStringLiteral("save")));
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 20000);
        // Past the delay of every perform of the burst: none ran a second time.
        QVERIFY(PendingSteps::outlast(50));
        QCOMPARE(runs, 1);
        QVERIFY(!DelayedPerform::isPending(&owner, QStringLiteral("save")));
    }

    // A perform runs after its delay, never before, whichever part of a second its time falls on
    // (delays spread over a second, so that some fall just after a round time).
    void performsNeverRunEarly()
    {
        QObject owner;
        QList<qint64> early;
        int runs = 0;
        QList<QElapsedTimer> clocks(20);
        for (int i = 0; i < clocks.size(); ++i) {
            // Twenty delays from 1000 to 1950 ms in steps of 50, each under its own key so that
            // none replaces another.
            const int delay = 1000 + i * 50;
            // Started before the perform is asked for, so the clock never shows less than the time
            // really waited and cannot report a false early run.
            clocks[i].start();
            DelayedPerform::perform(&owner, QString::number(i), delay, [&, i, delay] {
                ++runs;
                // Running exactly on time is fine. With i = 3 the delay is 1150, and a run at 1149
                // would be noted as 1 ms early.
                if (clocks.at(i).elapsed() < delay)
                    early << delay - clocks.at(i).elapsed();
            });
        }
        QTRY_COMPARE_WITH_TIMEOUT(runs, int(clocks.size()), 30000);
        QVERIFY2(early.isEmpty(), qPrintable(QStringLiteral("%1 performs ran early").arg(early.size())));
    }

    // The time left is that of the key's pending perform, none (-1) once it was cancelled or
    // while it runs.
    void timeLeftOfAPendingPerform()
    {
        QObject owner;
        // Starts at 0, not -1, so the check below fails if the callback never stored an answer.
        int leftWhileRunning = 0;
        QElapsedTimer clock;
        clock.start();
        DelayedPerform::perform(&owner, QStringLiteral("hide"), 10000, [] {});
        // Asks for its own key from inside the callback: the entry must be gone from the pending
        // ones before the callback is called.
        DelayedPerform::perform(&owner, QStringLiteral("soon"), 0, [&] { leftWhileRunning = DelayedPerform::remainingMs(&owner, QStringLiteral("soon")); });
        const int left = DelayedPerform::remainingMs(&owner, QStringLiteral("hide"));
        // The whole delay less the time since it was asked for (the timer is precise), however
        // busy the machine.
        QVERIFY2(left <= 10000 && left >= 10000 - clock.elapsed(), qPrintable(QString::number(left)));
        QCOMPARE(DelayedPerform::remainingMs(&owner, QStringLiteral("other")), -1);
        QTRY_VERIFY(!DelayedPerform::isPending(&owner, QStringLiteral("soon")));
        QCOMPARE(leftWhileRunning, -1);
        DelayedPerform::cancel(&owner, QStringLiteral("hide"));
        QCOMPARE(DelayedPerform::remainingMs(&owner, QStringLiteral("hide")), -1);
    }

    // The callbacks add 1, 10 or 100, so a wrong total hints at which perform ran: 1 points to the
    // orphaned one, 10 to the cancelled one.
    void cancelledOrOrphanedPerformsNeverRun()
    {
        int runs = 0;
        auto *owner = new QObject;
        DelayedPerform::perform(owner, QStringLiteral("a"), 20, [&] { ++runs; });
        DelayedPerform::perform(owner, QStringLiteral("b"), 20, [&] { runs += 10; });
        DelayedPerform::cancel(owner, QStringLiteral("b"));
        // Destroyed before the 20 ms are over, which must drop the perform still pending under
        // "a".
        delete owner;
        QObject other;
        DelayedPerform::perform(&other, QStringLiteral("x"), 20, [&] { runs += 100; });
        DelayedPerform::perform(&other, QStringLiteral("y"), 20, [&] { runs += 100; });
        // Drops both keys of this owner while the owner itself lives on.
        DelayedPerform::cancelAll(&other);
        QVERIFY(PendingSteps::outlast(20));
        QCOMPARE(runs, 0);
    }

    // A burst scheduled from another thread for an owner of the main thread runs once, there; a
    // cancel from that thread reaches the pending perform too.
    void performsAskedForFromAnotherThread()
    {
        QObject owner;
        // Plain variables are enough: the callbacks are to run on the main thread, the same one
        // that reads them.
        int runs = 0;
        Qt::HANDLE ranOn = nullptr;
        QThread *worker = QThread::create([&] {
            for (int i = 0; i < 5; ++i) {
                DelayedPerform::perform(&owner, QStringLiteral("save"), 30, [&] {
                    ++runs;
                    ranOn = QThread::currentThreadId();
                });
            }
            // Asked for and cancelled on the worker, so the two requests must take effect in that
            // order. A cancel that overtook its perform would leave 100 in the total.
            DelayedPerform::perform(&owner, QStringLiteral("dropped"), 30, [&] { runs += 100; });
            DelayedPerform::cancel(&owner, QStringLiteral("dropped"));
        });
        worker->start();
        // The main thread handles no events while it waits here, so the performs can only run in
        // the retrying check that follows.
        QVERIFY(worker->wait(5000));
        delete worker;
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 20000);
        // Every perform handed over has been made by then; past their delay none ran again.
        QVERIFY(PendingSteps::outlast(30));
        QCOMPARE(runs, 1);
        QCOMPARE(ranOn, QThread::currentThreadId());
    }

    void runLoopWaitReportsItsLimit()
    {
        QElapsedTimer clock;
        clock.start();
        // A condition that never holds makes the wait end by its limit, which is reported as
        // false.
        QVERIFY(!RunLoopWait::waitUntil([] { return false; }, 200, 20));
        // Leaves 10 ms of leeway under the 200 ms limit.
        QVERIFY(clock.elapsed() >= 190);

        // Events keep flowing during the wait: a timer flips the condition.
        bool flag = false;
        QTimer::singleShot(30, [&] { flag = true; });
        clock.restart();
        QVERIFY(RunLoopWait::waitUntil([&] { return flag; }, 5000, 10));
        // The flag flips after about 30 ms; returning well before the 5000 ms limit shows that the
        // wait ends with the condition.
        QVERIFY(clock.elapsed() < 4000);
    }

    void foldersLiveInTheUsersHome()
    {
        const QString home = TestEnvironment::homeDir();
        // The test environment's own home is the yardstick, and the folders must exist already
        // once their paths are handed out.
        for (const QString &dir : {AppPaths::documentsDir(), AppPaths::cachesDir(), AppPaths::dataDir()}) {
            QVERIFY2(dir.startsWith(home), qPrintable(dir));
            QVERIFY(QFileInfo(dir).isDir());
        }
        QVERIFY(AppPaths::documentsFile(QStringLiteral("PH")).endsWith(QStringLiteral("/Documents/PH")));
        QVERIFY(QFileInfo(AppPaths::temporaryDir()).isDir());
        QVERIFY(QFileInfo::exists(AppPaths::resourceFile(QStringLiteral("sites.plist"))));
    }

    // An installed program (<prefix>/bin/molan) finds the resources installed beside it in
    // <prefix>/share/molan/resources, not the source tree's.
    void resourcesOfAnInstalledCopy()
    {
        // Keeps the installed copy from making and starting another copy of itself.
        if (qEnvironmentVariableIsSet(kInstalledResourcesVariable))
            QSKIP("running as the installed copy");
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/molan/resources")));
        const QString program = prefix.filePath(QStringLiteral("bin/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        // A real copy, permissions included, so that it can be run. On Linux applicationFilePath()
        // resolves symbolic links, so a link would lead back to the original program's folder.
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Not passed on, so the child has to find the folder from where its program lies.
        environment.remove(QStringLiteral("MOLAN_RESOURCES_DIR"));
        // The canonical path has links resolved, as has the child's side of the comparison. It is
        // empty for a missing folder, so the folder must have been made by now.
        environment.insert(QString::fromLatin1(kInstalledResourcesVariable),
                           QDir(prefix.filePath(QStringLiteral("share/molan/resources"))).canonicalPath());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        // Naming the function makes Qt Test run that one alone.
        child.start(program, {QStringLiteral("installedCopyFindsItsResources")});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // An exit code of 0 is not enough, since a skipped test ends with 0 as well. Only the PASS
        // line proves that the function really did its checks.
        QVERIFY2(output.contains("PASS   : TestFoundationServices::installedCopyFindsItsResources"), output.constData());
    }

    void installedCopyFindsItsResources()
    {
        // Empty in an ordinary run, where this function has nothing to check and skips.
        const QString expected = qEnvironmentVariable(kInstalledResourcesVariable);
        if (expected.isEmpty())
            QSKIP("only in the installed copy");
        QCOMPARE(QDir(AppPaths::resourcesDir()).canonicalPath(), expected);
        const QFileInfo sites(AppPaths::resourceFile(QStringLiteral("sites.plist")));
        QCOMPARE(sites.fileName(), QStringLiteral("sites.plist"));
        // The parent test leaves the installed folder empty, so only the place of the file is
        // compared, not its presence.
        QCOMPARE(QDir(sites.absolutePath()).canonicalPath(), expected);
    }

    // The usual temporary folder ("molan-<uid>" in the system's temporary folder) is open to anyone
    // to make first. A link there, or a folder of another user, is never used; a folder of the user's
    // own that others can enter is closed first.
    void temporaryFolderTakenBySomeoneElse_data()
    {
        QTest::addColumn<QString>("taken");
        QTest::addColumn<bool>("used");
        QTest::newRow("a link to another folder") << "link" << false;
        QTest::newRow("the user's own folder, open to all") << "open" << true;
        // Giving a folder to another user takes root's rights, so this row exists only when the
        // tests run as root.
        if (::getuid() == 0)
            QTest::newRow("another user's folder") << "stranger" << false;
    }
    void temporaryFolderTakenBySomeoneElse()
    {
        QFETCH(QString, taken);
        QFETCH(bool, used);
        if (qEnvironmentVariableIsSet(kTakenTemporaryVariable))
            QSKIP("running as the child");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // The very name the app would choose, with the real user id, placed in a folder that the
        // child will take for the system's temporary folder.
        const QString usual = tmp.filePath(QStringLiteral("molan-%1").arg(::getuid()));
        const QString decoy = tmp.filePath(QStringLiteral("decoy"));
        QVERIFY(QDir().mkpath(decoy));
        if (taken == QLatin1String("link")) {
            // The link carries the usual name and points at the decoy.
            QVERIFY(QFile::link(decoy, usual));
        } else {
            QVERIFY(QDir().mkdir(usual));
            // Set in a separate step because the umask may trim the mode a new folder gets.
            QVERIFY(::chmod(QFile::encodeName(usual).constData(), 0777) == 0);
            if (taken == QLatin1String("stranger"))
                QVERIFY(::chown(QFile::encodeName(usual).constData(), 65534, 65534) == 0);
        }
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // On Unix Qt takes the system's temporary folder from this variable.
        environment.insert(QStringLiteral("TMPDIR"), tmp.path());
        // The child compares its folder with this one: equal in the row where the usual folder may
        // be used, different otherwise. For another user's folder it is the child's owner check
        // that rules the usual path out.
        environment.insert(QString::fromLatin1(kTakenTemporaryVariable), used ? usual : decoy);
        environment.insert(QStringLiteral("MOLAN_TEST_TAKEN_USED"), used ? QStringLiteral("1") : QStringLiteral("0"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("temporaryFolderIsPrivate")});
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestFoundationServices::temporaryFolderIsPrivate"), output.constData());
        // The child writes a file into its temporary folder; had it followed the link, that file
        // would lie here.
        QVERIFY(QDir(decoy).isEmpty());
    }

    void temporaryFolderIsPrivate()
    {
        const QString named = qEnvironmentVariable(kTakenTemporaryVariable);
        if (named.isEmpty())
            QSKIP("only in the child");
        const bool used = qEnvironmentVariable("MOLAN_TEST_TAKEN_USED") == QLatin1String("1");
        const QString dir = AppPaths::temporaryDir();
        QCOMPARE(AppPaths::temporaryDir(), dir);  // one folder for the whole run
        QCOMPARE(dir == named, used);
        // The plain comparison above would miss a link, whose path differs from its target's. With
        // links resolved, the usual name and the decoy are the same folder, so using the link
        // fails here.
        QVERIFY(QFileInfo(dir).canonicalFilePath() != QFileInfo(named).canonicalFilePath() || used);
        struct stat info {};
        // lstat looks at the entry itself, so a link is not taken for the folder it points to.
        QVERIFY(::lstat(QFile::encodeName(dir).constData(), &info) == 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::getuid());
        // Access for the user alone. In the "open" row the folder started at 0777, so the app must
        // have narrowed it.
        QCOMPARE(int(info.st_mode & 0777), 0700);
        QFile file(AppPaths::temporaryFile(QStringLiteral("authListCache.plist")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void deviceAnswersAsATablet()
    {
        QVERIFY(DeviceProfile::isiPad());
        QVERIFY(!DeviceProfile::isiPhone());
        QVERIFY(DeviceProfile::systemVersionAtLeast(QStringLiteral("7.0")));
        QVERIFY(DeviceProfile::systemVersionAtLeast(QStringLiteral("8")));
        // Together with the line above this places the reported version at 8 or later but before
        // 8.10.
        QVERIFY(!DeviceProfile::systemVersionAtLeast(QStringLiteral("8.10")));
        QWidget wide, tall;
        wide.resize(800, 600);
        tall.resize(600, 800);
        // The orientation follows the widget's own size; neither widget is ever shown.
        QVERIFY(DeviceProfile::isLandscape(&wide));
        QVERIFY(!DeviceProfile::isLandscape(&tall));
    }

    void sitesTable()
    {
        QCOMPARE(Sites::baseUrl(QStringLiteral("forumServer")), QStringLiteral("http://bbs.molan.test"));
        QCOMPARE(Sites::host(QStringLiteral("passport")), QStringLiteral("passport.molan.test"));
        // The base address ends without a slash, so the path has to bring its own.
        QCOMPARE(Sites::url(QStringLiteral("forumServer"), QStringLiteral("/index_self.jsp")),
                 QStringLiteral("http://bbs.molan.test/index_self.jsp"));
        // An unknown role gives a null string rather than a guess or an address of another role.
        QVERIFY(Sites::baseUrl(QStringLiteral("noSuchRole")).isNull());
        QVERIFY(Sites::roles().contains(QStringLiteral("makerServer")));
        QVERIFY(Sites::isHostOfRoleDomain(QStringLiteral("forumServer"), QStringLiteral("my.molan.test")));
        QVERIFY(Sites::isHostOfRoleDomain(QStringLiteral("forumServer"), QStringLiteral("molan.test")));
        // The match has to fall on a dot or cover the whole name. This host merely ends with the
        // same letters as "molan.test" and belongs to another domain.
        QVERIFY(!Sites::isHostOfRoleDomain(QStringLiteral("forumServer"), QStringLiteral("evilmolan.test")));
    }

    void regexMatchesCapturesAndReplaces()
    {
        const IcuRegex postLink(QStringLiteral("post-(\\S+)-(\\S+)-(\\d+)\\.shtml"));
        QVERIFY(postLink.isValid());
        const auto m = postLink.match(QStringLiteral("http://bbs.molan.test/post-free-4512-1.shtml"));
        QVERIFY(m.hasMatch);
        QCOMPARE(m.captured(1), QStringLiteral("free"));
        QCOMPARE(m.captured(2), QStringLiteral("4512"));
        QCOMPARE(m.capturedStart(0), 22);

        const IcuRegex optional(QStringLiteral("a(b)?c"));
        const auto noGroup = optional.match(QStringLiteral("xac"));
        // A group that took no part in the match yields a null string and the start -1, which
        // tells it from a group that matched empty text.
        QVERIFY(noGroup.captured(1).isNull());
        QCOMPARE(noGroup.capturedStart(1), -1);

        QVERIFY(IcuRegex::contains(QStringLiteral("墨岚ABC"), QStringLiteral("abc"), IcuRegex::CaseInsensitive));
        QVERIFY(!IcuRegex::contains(QStringLiteral("墨岚ABC"), QStringLiteral("abc")));
        // Each run of digits is one match and $1 stands for its first group, so "22" is wrapped
        // once and not digit by digit.
        QCOMPARE(IcuRegex::replaceAll(QStringLiteral("a1b22c"), QStringLiteral("(\\d+)"), QStringLiteral("<$1>")),
                 QStringLiteral("a<1>b<22>c"));
        QCOMPARE(IcuRegex(QStringLiteral("\\d")).globalMatch(QStringLiteral("1a2b3")).size(), 3);
        // The separator swallows the spaces after a comma, so "b" comes out without its leading
        // one.
        QCOMPARE(IcuRegex(QStringLiteral(",\\s*")).split(QStringLiteral("a, b,c")),
                 QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // The sample contains \E, which ends a \Q quotation in a pattern, so simply wrapping the
        // text in \Q and \E would not escape it.
        QVERIFY(IcuRegex(IcuRegex::escape(QStringLiteral("a.b*\\E("))).matchesEntirely(QStringLiteral("a.b*\\E(")));
        // Surrogate pairs count as two code units, as QString does.
        const auto emoji = IcuRegex(QStringLiteral("x")).match(QStringLiteral("😀x"));
        QCOMPARE(emoji.capturedStart(), 2);
    }

    void regexErrorsAndTimeLimit()
    {
        // A pattern that does not compile leaves an object that can still be used: it matches
        // nothing, and replacing returns the text unchanged.
        const IcuRegex broken(QStringLiteral("(unclosed"));
        QVERIFY(!broken.isValid());
        QVERIFY(!broken.errorString().isEmpty());
        QVERIFY(!broken.contains(QStringLiteral("unclosed")));
        QCOMPARE(broken.replaceAll(QStringLiteral("keep"), QStringLiteral("x")), QStringLiteral("keep"));

        // The closing "!" makes the match fail, and a backtracking engine then tries the ways to
        // divide the 40 letters between the inner and outer repeat, on the order of 2^39.
        IcuRegex catastrophic(QStringLiteral("^(a+)+$"));
        catastrophic.setTimeLimit(50);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!catastrophic.contains(QString(40, QLatin1Char('a')) + QLatin1Char('!')));
        // The false answer alone looks like an ordinary mismatch; this flag tells that the search
        // was given up.
        QVERIFY(catastrophic.timedOut());
        QVERIFY(clock.elapsed() < 20000);
    }
};

MOLAN_TEST_MAIN(TestFoundationServices)
#include "tst_foundation_services.moc"
