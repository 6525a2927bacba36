// Telling the user what could not be read back: what was found during launch is told once launch
// is over, in one alert naming each loss and where its damaged copy went; a loss found later is
// told on its own; nothing is told twice.
#include "MolanTest.h"

#include "platform/DialogTestHook.h"
#include "app/StorageLossAlert.h"
#include "platform/StorageLossReport.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QDir>

Q_DECLARE_METATYPE(StorageLossReport::Loss)

namespace {
using Loss = StorageLossReport::Loss;
} // namespace

class TestStorageLossAlert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_window = new Window;
        m_window->setRootViewController(new ViewController);
        m_window->resize(1024, 768);
        m_window->makeKeyAndVisible();
    }
    void cleanupTestCase() { delete m_window; }
    void init()
    {
        StorageLossReport::shared().takeUnreported();
        DialogTestHook::clearShownDialogs();
        DialogTestHook::setAnswerer(nullptr);
    }

    void eachLossIsOneLine_data()
    {
        QTest::addColumn<Loss>("loss");
        QTest::addColumn<QString>("line");
        QTest::newRow("settings file, permission denied")
            << Loss{"UserDefaults.plist", Loss::Kind::Unreadable, "/d/UserDefaults.plist: Permission denied", {}, true, true}
            << "设置文件无法读取（/d/UserDefaults.plist: Permission denied），文件保持原样，不会被覆盖；已换用上次保存的备份；本次运行的设置改动不会保存。";
        QTest::newRow("settings file, damaged")
            << Loss{"UserDefaults.plist", Loss::Kind::Damaged, "bad XML", "/d/UserDefaults.plist.corrupt-1", true, false}
            << "设置文件已损坏（bad XML），原文件已移到 /d/UserDefaults.plist.corrupt-1；已换用上次保存的备份。";
        QTest::newRow("an archive in it")
            << Loss{"favoriesList", Loss::Kind::Damaged, "keyed archive: truncated", "/d/UserDefaults.plist.favoriesList.corrupt-1", false, false}
            << "收藏已损坏（keyed archive: truncated），原文件已移到 /d/UserDefaults.plist.favoriesList.corrupt-1；已重新开始。";
        QTest::newRow("blacklist left in place")
            << Loss{"filterposters", Loss::Kind::Damaged, "keyed archive: truncated", {}, false, true}
            << "黑名单已损坏（keyed archive: truncated），文件保持原样，不会被覆盖。";
        QTest::newRow("an archive that could not be copied")
            << Loss{"setting", Loss::Kind::Damaged, "no archive", {}, false, false}
            << "设置已损坏（no archive），未能另存副本。";
        QTest::newRow("a name the app does not know")
            << Loss{"otherKey", Loss::Kind::Damaged, "why", "/d/x", false, false}
            << "otherKey已损坏（why），原文件已移到 /d/x；已重新开始。";
    }
    void eachLossIsOneLine()
    {
        QFETCH(Loss, loss);
        QFETCH(QString, line);
        QCOMPARE(StorageLossAlert::messageFor({loss}), line);
    }

    void launchLossesAreToldOnceInOneAlert()
    {
        const Loss settings{"UserDefaults.plist", Loss::Kind::Damaged, "bad XML", QDir::homePath() + "/UserDefaults.plist.corrupt-1", true, false};
        const Loss city{"qirvat", Loss::Kind::Damaged, "file is not a database", QDir::homePath() + "/Documents/qirvat.corrupt-1", false, false};
        StorageLossReport::shared().record(settings);
        StorageLossReport::shared().record(city);
        auto *alert = new StorageLossAlert(m_window);
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 10000);
        const DialogRecord shown = DialogTestHook::shownDialogs().first();
        QCOMPARE(shown.title, StorageLossAlert::title());
        QCOMPARE(shown.message, StorageLossAlert::messageFor({settings, city}));
        QCOMPARE(shown.buttonTitles, QStringList{QStringLiteral("确认")});
        m_window->grab().save(QDir::temp().filePath(QStringLiteral("molan-storage-loss-alert.png")));

        // A later loss is told on its own; nothing already told comes again.
        QVERIFY(DialogTestHook::pressButton(0));
        const Loss blacklist{"filterposters", Loss::Kind::Unreadable, "Permission denied", {}, false, true};
        StorageLossReport::shared().record(blacklist);
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 2, 10000);
        QCOMPARE(DialogTestHook::shownDialogs().last().message, StorageLossAlert::messageFor({blacklist}));
        QVERIFY(DialogTestHook::pressButton(0));
        delete alert;
    }

    void nothingLostTellsNothing()
    {
        StorageLossAlert alert;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(DialogTestHook::shownDialogs().size(), 0);
    }

private:
    Window *m_window = nullptr;
};

MOLAN_TEST_MAIN(TestStorageLossAlert)
#include "tst_storage_loss_alert.moc"
