// The small foundation services: notifications, delayed performs, run-loop waits, the app's
// folders, the device profile, the sites table and the ICU regular expressions.
#include "MolanTest.h"

#include "AppPaths.h"
#include "DelayedPerform.h"
#include "DeviceProfile.h"
#include "IcuRegex.h"
#include "NotificationCenter.h"
#include "RunLoopWait.h"
#include "Sites.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

namespace {

// Set in a child that runs from a copy laid out as an installed program: the resources folder it
// must find.
const char kInstalledResourcesVariable[] = "MOLAN_TEST_INSTALLED_RESOURCES";

} // namespace

class TestFoundationServices : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void notificationsReachObserversInOrder()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QStringList calls;
        QObject first, second;
        center.addObserver(&second, QStringLiteral("N"), [&](const Notification &n) {
            calls << QStringLiteral("second:") + n.object.toString();
        });
        center.addObserver(&first, QStringLiteral("N"), [&](const Notification &n) {
            calls << QStringLiteral("first:") + n.userInfo.value(QStringLiteral("k")).toString();
        });
        center.addObserver(&first, QStringLiteral("Other"), [&](const Notification &) { calls << QStringLiteral("other"); });
        center.postNotification(QStringLiteral("N"), QStringLiteral("obj"), {{QStringLiteral("k"), QStringLiteral("v")}});
        QCOMPARE(calls, QStringList({QStringLiteral("second:obj"), QStringLiteral("first:v")}));

        calls.clear();
        center.removeObserver(&second, QStringLiteral("N"));
        center.postNotification(QStringLiteral("N"));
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
        center.addObserver(&a, QStringLiteral("R"), [&](const Notification &) { delete b; });
        center.addObserver(b, QStringLiteral("R"), [&](const Notification &) { ++bCalls; });
        center.postNotification(QStringLiteral("R"));
        QCOMPARE(bCalls, 0);
        center.removeObserver(&a);
    }

    void senderFilter()
    {
        NotificationCenter &center = NotificationCenter::defaultCenter();
        QObject observer;
        int mine = 0, any = 0;
        const int senderA = 1, senderB = 2;
        center.addObserver(&observer, QStringLiteral("S"), [&](const Notification &) { ++mine; }, &senderA);
        center.addObserver(&observer, QStringLiteral("S"), [&](const Notification &) { ++any; });
        center.postNotification(QStringLiteral("S"), {}, {}, &senderB);
        center.postNotification(QStringLiteral("S"), {}, {}, &senderA);
        QCOMPARE(mine, 1);
        QCOMPARE(any, 2);
    }

    void burstOfReschedulesRunsOnce()
    {
        QObject owner;
        int runs = 0;
        for (int i = 0; i < 5; ++i) {
            DelayedPerform::perform(&owner, QStringLiteral("save"), 50, [&] { ++runs; });
            QTest::qWait(5);
        }
        QVERIFY(DelayedPerform::isPending(&owner, QStringLiteral("save")));
        QTRY_COMPARE_WITH_TIMEOUT(runs, 1, 2000);
        QTest::qWait(100);
        QCOMPARE(runs, 1);
        QVERIFY(!DelayedPerform::isPending(&owner, QStringLiteral("save")));
    }

    void cancelledOrOrphanedPerformsNeverRun()
    {
        int runs = 0;
        auto *owner = new QObject;
        DelayedPerform::perform(owner, QStringLiteral("a"), 20, [&] { ++runs; });
        DelayedPerform::perform(owner, QStringLiteral("b"), 20, [&] { runs += 10; });
        DelayedPerform::cancel(owner, QStringLiteral("b"));
        delete owner;
        QObject other;
        DelayedPerform::perform(&other, QStringLiteral("x"), 20, [&] { runs += 100; });
        DelayedPerform::perform(&other, QStringLiteral("y"), 20, [&] { runs += 100; });
        DelayedPerform::cancelAll(&other);
        QTest::qWait(150);
        QCOMPARE(runs, 0);
    }

    void runLoopWaitReportsItsLimit()
    {
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!RunLoopWait::waitUntil([] { return false; }, 200, 20));
        QVERIFY(clock.elapsed() >= 190);

        // Events keep flowing during the wait: a timer flips the condition.
        bool flag = false;
        QTimer::singleShot(30, [&] { flag = true; });
        clock.restart();
        QVERIFY(RunLoopWait::waitUntil([&] { return flag; }, 5000, 10));
        QVERIFY(clock.elapsed() < 4000);
    }

    void foldersLiveInTheUsersHome()
    {
        const QString home = TestEnvironment::homeDir();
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
        if (qEnvironmentVariableIsSet(kInstalledResourcesVariable))
            QSKIP("running as the installed copy");
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(prefix.path()).mkpath(QStringLiteral("share/molan/resources")));
        const QString program = prefix.filePath(QStringLiteral("bin/") + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("MOLAN_RESOURCES_DIR"));
        environment.insert(QString::fromLatin1(kInstalledResourcesVariable),
                           QDir(prefix.filePath(QStringLiteral("share/molan/resources"))).canonicalPath());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(program, {QStringLiteral("installedCopyFindsItsResources")});
        QVERIFY(child.waitForStarted(10000));
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        QVERIFY2(output.contains("PASS   : TestFoundationServices::installedCopyFindsItsResources"), output.constData());
    }

    void installedCopyFindsItsResources()
    {
        const QString expected = qEnvironmentVariable(kInstalledResourcesVariable);
        if (expected.isEmpty())
            QSKIP("only in the installed copy");
        QCOMPARE(QDir(AppPaths::resourcesDir()).canonicalPath(), expected);
        const QFileInfo sites(AppPaths::resourceFile(QStringLiteral("sites.plist")));
        QCOMPARE(sites.fileName(), QStringLiteral("sites.plist"));
        QCOMPARE(QDir(sites.absolutePath()).canonicalPath(), expected);
    }

    void deviceAnswersAsATablet()
    {
        QVERIFY(DeviceProfile::isiPad());
        QVERIFY(!DeviceProfile::isiPhone());
        QVERIFY(DeviceProfile::systemVersionAtLeast(QStringLiteral("7.0")));
        QVERIFY(DeviceProfile::systemVersionAtLeast(QStringLiteral("8")));
        QVERIFY(!DeviceProfile::systemVersionAtLeast(QStringLiteral("8.10")));
        QWidget wide, tall;
        wide.resize(800, 600);
        tall.resize(600, 800);
        QVERIFY(DeviceProfile::isLandscape(&wide));
        QVERIFY(!DeviceProfile::isLandscape(&tall));
    }

    void sitesTable()
    {
        QCOMPARE(Sites::baseUrl(QStringLiteral("forumServer")), QStringLiteral("http://bbs.molan.test"));
        QCOMPARE(Sites::host(QStringLiteral("passport")), QStringLiteral("passport.molan.test"));
        QCOMPARE(Sites::url(QStringLiteral("forumServer"), QStringLiteral("/index_self.jsp")),
                 QStringLiteral("http://bbs.molan.test/index_self.jsp"));
        QVERIFY(Sites::baseUrl(QStringLiteral("noSuchRole")).isNull());
        QVERIFY(Sites::roles().contains(QStringLiteral("makerServer")));
        QVERIFY(Sites::isHostOfRoleDomain(QStringLiteral("forumServer"), QStringLiteral("my.molan.test")));
        QVERIFY(Sites::isHostOfRoleDomain(QStringLiteral("forumServer"), QStringLiteral("molan.test")));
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
        QVERIFY(noGroup.captured(1).isNull());
        QCOMPARE(noGroup.capturedStart(1), -1);

        QVERIFY(IcuRegex::contains(QStringLiteral("墨岚ABC"), QStringLiteral("abc"), IcuRegex::CaseInsensitive));
        QVERIFY(!IcuRegex::contains(QStringLiteral("墨岚ABC"), QStringLiteral("abc")));
        QCOMPARE(IcuRegex::replaceAll(QStringLiteral("a1b22c"), QStringLiteral("(\\d+)"), QStringLiteral("<$1>")),
                 QStringLiteral("a<1>b<22>c"));
        QCOMPARE(IcuRegex(QStringLiteral("\\d")).globalMatch(QStringLiteral("1a2b3")).size(), 3);
        QCOMPARE(IcuRegex(QStringLiteral(",\\s*")).split(QStringLiteral("a, b,c")),
                 QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QVERIFY(IcuRegex(IcuRegex::escape(QStringLiteral("a.b*\\E("))).matchesEntirely(QStringLiteral("a.b*\\E(")));
        // Surrogate pairs count as two code units, as QString does.
        const auto emoji = IcuRegex(QStringLiteral("x")).match(QStringLiteral("😀x"));
        QCOMPARE(emoji.capturedStart(), 2);
    }

    void regexErrorsAndTimeLimit()
    {
        const IcuRegex broken(QStringLiteral("(unclosed"));
        QVERIFY(!broken.isValid());
        QVERIFY(!broken.errorString().isEmpty());
        QVERIFY(!broken.contains(QStringLiteral("unclosed")));
        QCOMPARE(broken.replaceAll(QStringLiteral("keep"), QStringLiteral("x")), QStringLiteral("keep"));

        IcuRegex catastrophic(QStringLiteral("^(a+)+$"));
        catastrophic.setTimeLimit(50);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!catastrophic.contains(QString(40, QLatin1Char('a')) + QLatin1Char('!')));
        QVERIFY(catastrophic.timedOut());
        QVERIFY(clock.elapsed() < 20000);
    }
};

MOLAN_TEST_MAIN(TestFoundationServices)
#include "tst_foundation_services.moc"
