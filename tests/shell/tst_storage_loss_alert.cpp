// Telling the user what could not be read back or saved: what was found during launch is told
// once launch is over, in one alert naming each loss and where its damaged copy went, or what
// cannot be saved and why; a loss found later is told on its own; nothing is told twice; and the
// alert shows all of its text, long paths included.
#include "MolanTest.h"

#include "Screenshot.h"

#include "platform/DialogTestHook.h"
#include "app/StorageLossAlert.h"
#include "platform/StorageLossReport.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QDir>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cerrno>

// Checks how storage losses are told to the user, in two ways. The text functions are called
// directly with Loss values from tables, one row for one wording. The later tests put losses into
// the shared StorageLossReport, build a StorageLossAlert, wait for DialogTestHook to list a
// dialog, and then look at the box inside one shared Window. Report, dialog list and window
// outlive a single test, so init() empties the first two, and tests that resize the window set it
// back. The metatype declaration lets a Loss travel through QtTest's data columns, and it has to
// stand before their first use.
Q_DECLARE_METATYPE(StorageLossReport::Loss)

namespace {
using Loss = StorageLossReport::Loss;
} // namespace

class TestStorageLossAlert : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tests that show an alert share this one window. It is made key and visible because some
    // of them build the alert without a parent and still look for its box among this window's
    // children.
    void initTestCase()
    {
        m_window = new Window;
        m_window->setRootViewController(new ViewController);
        m_window->resize(1024, 768);
        m_window->makeKeyAndVisible();
    }
    void cleanupTestCase() { delete m_window; }
    // QtTest calls this before each test function and before each data row, so the dialog counts
    // below start from zero.
    void init()
    {
        // Called for its effect, with the result dropped: a loss still waiting from an earlier
        // test would otherwise be told by the next alert and spoil its count and text.
        StorageLossReport::shared().takeUnreported();
        DialogTestHook::clearShownDialogs();
        DialogTestHook::setAnswerer(nullptr);
    }

    // The braces fill a Loss by position: item, kind, reason, where the damaged copy went, whether
    // the last backup stood in, whether the file stays in place unwritten, and for failed saves
    // the errno. The rows pin how these combine into one sentence, down to the punctuation.
    void eachLossIsOneLine_data()
    {
        QTest::addColumn<Loss>("loss");
        QTest::addColumn<QString>("line");
        // Both flags are true, so two clauses follow the reason: the backup is in use, and this
        // run's changes are not saved. The reason already carries the path, so the text does not
        // name it a second time.
        QTest::newRow("settings file, permission denied")
            << Loss{"UserDefaults.plist", Loss::Kind::Unreadable, "/d/UserDefaults.plist: Permission denied", {}, true, true}
            << "设置文件无法读取（/d/UserDefaults.plist: Permission denied），文件保持原样，不会被覆盖；已换用上次保存的备份；本次运行的设置改动不会保存。";
        QTest::newRow("settings file, damaged")
            << Loss{"UserDefaults.plist", Loss::Kind::Damaged, "bad XML", "/d/UserDefaults.plist.corrupt-1", true, false}
            << "设置文件已损坏（bad XML），原文件已移到 /d/UserDefaults.plist.corrupt-1；已换用上次保存的备份。";
        QTest::newRow("an archive in it")
            << Loss{"favoriesList", Loss::Kind::Damaged, "keyed archive: truncated", "/d/UserDefaults.plist.favoriesList.corrupt-1", false, false}
            << "收藏已损坏（keyed archive: truncated），原文件已移到 /d/UserDefaults.plist.favoriesList.corrupt-1；已重新开始。";
        // With no copy kept and the last flag true, the text says the file stays as it is. The
        // next row has the same empty path but the flag false, and then says that no copy could be
        // made.
        QTest::newRow("blacklist left in place")
            << Loss{"filterposters", Loss::Kind::Damaged, "keyed archive: truncated", {}, false, true}
            << "黑名单已损坏（keyed archive: truncated），文件保持原样，不会被覆盖。";
        QTest::newRow("an archive that could not be copied")
            << Loss{"setting", Loss::Kind::Damaged, "no archive", {}, false, false}
            << "设置已损坏（no archive），未能另存副本。";
        // An item without a known label appears under its raw name, so the message still says
        // which data is meant.
        QTest::newRow("a name the app does not know")
            << Loss{"otherKey", Loss::Kind::Damaged, "why", "/d/x", false, false}
            << "otherKey已损坏（why），原文件已移到 /d/x；已重新开始。";
        QTest::newRow("an archive restored from the last good copy")
            << Loss{"favoriesList", Loss::Kind::Damaged, "keyed archive: truncated", "/d/UserDefaults.plist.favoriesList.corrupt-1", true, false}
            << "收藏已损坏（keyed archive: truncated），原文件已移到 /d/UserDefaults.plist.favoriesList.corrupt-1；已换用上次保存的备份。";
        QTest::newRow("the last good copy, damaged too")
            << Loss{"UserDefaults.plist.bak", Loss::Kind::Damaged, "bad XML", "/d/UserDefaults.plist.bak.corrupt-1", false, false}
            << "设置文件的备份已损坏（bad XML），已移到 /d/UserDefaults.plist.bak.corrupt-1。";
        // Same kind and last flag as the first row, but no backup stood in, so that clause drops
        // out while the one about unsaved changes stays.
        QTest::newRow("settings file, a named pipe")
            << Loss{"UserDefaults.plist", Loss::Kind::Unreadable, "/d/UserDefaults.plist: not a regular file (a named pipe)", {}, false, true}
            << "设置文件无法读取（/d/UserDefaults.plist: not a regular file (a named pipe)），文件保持原样，不会被覆盖；本次运行的设置改动不会保存。";
        // A failed save says what it holds back and why, in the user's words and the system's.
        const QString notSaved = QStringLiteral("设置文件无法保存：%1（/d/UserDefaults.plist: %2）。设置、收藏和浏览历史的改动暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。");
        // The errno picks the cause in the user's words, here ENOSPC, while the system's own text
        // is quoted from the reason in brackets. Both go into the shared template as %1 and %2.
        QTest::newRow("settings file, full disk")
            << Loss{"UserDefaults.plist", Loss::Kind::NotWritten, "/d/UserDefaults.plist: No space left on device", {}, false, true, ENOSPC}
            << notSaved.arg("磁盘已满", "No space left on device");
        QTest::newRow("settings file, read-only disk")
            << Loss{"UserDefaults.plist", Loss::Kind::NotWritten, "/d/UserDefaults.plist: Read-only file system", {}, false, true, EROFS}
            << notSaved.arg("磁盘只读", "Read-only file system");
        QTest::newRow("settings file, read-only folder")
            << Loss{"UserDefaults.plist", Loss::Kind::NotWritten, "/d/UserDefaults.plist: Permission denied", {}, false, true, EACCES}
            << notSaved.arg("没有写入权限", "Permission denied");
        QTest::newRow("settings file, over the size limit")
            << Loss{"UserDefaults.plist", Loss::Kind::NotWritten, "/d/UserDefaults.plist: File too large", {}, false, true, EFBIG}
            << notSaved.arg("文件超出允许的大小", "File too large");
        // ESTALE has no phrase of its own, so it gets the general one for a write error. The pipe
        // row further down, with errno 0, gets the same phrase.
        QTest::newRow("settings file, another failure")
            << Loss{"UserDefaults.plist", Loss::Kind::NotWritten, "/d/UserDefaults.plist: Stale file handle", {}, false, true, ESTALE}
            << notSaved.arg("写入出错", "Stale file handle");
        QTest::newRow("blacklist, full disk")
            << Loss{"filterposters", Loss::Kind::NotWritten, "/d/filterposters: No space left on device", {}, false, true, ENOSPC}
            << "黑名单无法保存：磁盘已满（/d/filterposters: No space left on device）。黑名单的改动暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。";
        // Every file the app keeps for the user says what of the user's waits.
        QTest::newRow("phrases, read-only disk")
            << Loss{"BBSCustomComwords.plist", Loss::Kind::NotWritten, "/d/BBSCustomComwords.plist: Read-only file system", {}, false, true, EROFS}
            << "常用短语无法保存：磁盘只读（/d/BBSCustomComwords.plist: Read-only file system）。常用短语的改动暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。";
        QTest::newRow("prompts' list, a pipe in its place")
            << Loss{"PH", Loss::Kind::NotWritten, "/d/PH: not a regular file (a named pipe)", {}, false, true, 0}
            << "更新提示记录无法保存：写入出错（/d/PH: not a regular file (a named pipe)）。更新提示的记录暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。";
        QTest::newRow("search scopes, full disk")
            << Loss{"scopes", Loss::Kind::NotWritten, "/c/scopes: No space left on device", {}, false, true, ENOSPC}
            << "搜索记录无法保存：磁盘已满（/c/scopes: No space left on device）。最近的搜索暂时无法保存，磁盘上的文件保持原样；稍后会自动重试。";
        // Same flags as the blacklist left in place: what decides the ending is the combination of
        // kind and flags, and the item changes just the label.
        QTest::newRow("phrases, damaged")
            << Loss{"BBSCustomComwords.plist", Loss::Kind::Damaged, "the file holds no list", {}, false, true}
            << "常用短语已损坏（the file holds no list），文件保持原样，不会被覆盖。";
        // A file gone, its good copy in its place.
        QTest::newRow("settings file missing")
            << Loss{"UserDefaults.plist", Loss::Kind::Missing, "/d/UserDefaults.plist", {}, true, false}
            << "设置文件不见了（/d/UserDefaults.plist），已换用上次保存的备份。";
        // A record damaged in the file and in its copy: both copies kept, both named.
        Loss both{"favoriesList", Loss::Kind::Damaged, "keyed archive: truncated", "/d/UserDefaults.plist.favoriesList.corrupt-1", false, false};
        // Set by name after the braces. When it is filled, the sentence gains a clause with the
        // backup's path, placed between the first copy's path and the closing clause.
        both.backupKeptAt = "/d/UserDefaults.plist.bak.favoriesList.corrupt-1";
        QTest::newRow("an archive damaged in both files")
            << both
            << "收藏已损坏（keyed archive: truncated），原文件已移到 /d/UserDefaults.plist.favoriesList.corrupt-1，备份中的也已损坏，已移到 "
               "/d/UserDefaults.plist.bak.favoriesList.corrupt-1；已重新开始。";
    }
    void eachLossIsOneLine()
    {
        QFETCH(Loss, loss);
        QFETCH(QString, line);
        // A list of one gives exactly the one line, with no heading or trailing break. No alert
        // object or window is involved, so a failure here lies in the wording alone.
        QCOMPARE(StorageLossAlert::messageFor({loss}), line);
    }

    void titleSaysWhatHappened_data()
    {
        // QList<Loss> needs no declaration of its own: Qt registers a list once its element type
        // is declared.
        QTest::addColumn<QList<Loss>>("losses");
        QTest::addColumn<QString>("title");
        const Loss unread{"filterposters", Loss::Kind::Unreadable, "Permission denied", {}, false, true};
        const Loss notWritten{"UserDefaults.plist", Loss::Kind::NotWritten, "No space left on device", {}, false, true, ENOSPC};
        QTest::newRow("read") << QList<Loss>{unread} << "部分数据未能读取";
        QTest::newRow("saved") << QList<Loss>{notWritten} << "改动无法保存";
        // A list that mixes a failed read with a failed save gets a third title rather than the
        // title of whichever loss comes first.
        QTest::newRow("both") << QList<Loss>{unread, notWritten} << "部分数据未能读取或保存";
    }
    void titleSaysWhatHappened()
    {
        QFETCH(QList<Loss>, losses);
        QFETCH(QString, title);
        QCOMPARE(StorageLossAlert::titleFor(losses), title);
    }

    // Follows one alert object through three stages: losses recorded before it exists, losses
    // arriving while its box is open, and a loss arriving after the user has answered.
    void launchLossesAreToldOnceInOneAlert()
    {
        const Loss settings{"UserDefaults.plist", Loss::Kind::Damaged, "bad XML", QDir::homePath() + "/UserDefaults.plist.corrupt-1", true, false};
        const Loss city{"qirvat", Loss::Kind::Damaged, "file is not a database", QDir::homePath() + "/Documents/qirvat.corrupt-1", false, false};
        StorageLossReport::shared().record(settings);
        StorageLossReport::shared().record(city);
        auto *alert = new StorageLossAlert(m_window);
        // The dialog comes up from the event loop, not inside the constructor, so the test has to
        // poll for it.
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 10000);
        const DialogRecord shown = DialogTestHook::shownDialogs().first();
        // Expected texts come from the same functions the tables above pin down, so what is
        // checked here is which losses are told and in what order: settings first, then city, as
        // recorded.
        QCOMPARE(shown.title, StorageLossAlert::titleFor({settings, city}));
        QCOMPARE(shown.message, StorageLossAlert::messageFor({settings, city}));
        QCOMPARE(shown.buttonTitles, QStringList{QStringLiteral("确认")});

        // Losses found while it is on the screen join it: it gives way to one alert that tells all
        // of them (those close together come at once), so the user acknowledges once.
        const Loss phrases{"BBSCustomComwords.plist", Loss::Kind::NotWritten, "No space left on device", {}, false, true, ENOSPC};
        const Loss prompts{"PH", Loss::Kind::NotWritten, "No space left on device", {}, false, true, ENOSPC};
        // These two are recorded with no event processing in between, so they must arrive as one
        // replacement alert: the count goes from 1 to 2, not to 3.
        StorageLossReport::shared().record(phrases);
        StorageLossReport::shared().record(prompts);
        // shownDialogs() counts dialogs shown so far, including one that has since given way, so 2
        // here does not mean two boxes on the screen.
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 2, 10000);
        QCOMPARE(DialogTestHook::shownDialogs().last().message, StorageLossAlert::messageFor({settings, city, phrases, prompts}));
        QCOMPARE(DialogTestHook::shownDialogs().last().title, StorageLossAlert::titleFor({settings, city, phrases, prompts}));
        const QList<QFrame *> boxes = m_window->findChildren<QFrame *>(QStringLiteral("alertBox"));
        // Visible boxes are counted because a replaced box may still exist as a hidden child of
        // the window.
        QCOMPARE(std::count_if(boxes.cbegin(), boxes.cend(), [](QFrame *box) { return box->isVisible(); }), 1);

        // A later loss is told on its own; nothing already told comes again.
        QVERIFY(DialogTestHook::pressButton(0));
        const Loss blacklist{"filterposters", Loss::Kind::Unreadable, "Permission denied", {}, false, true};
        StorageLossReport::shared().record(blacklist);
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 3, 10000);
        QCOMPARE(DialogTestHook::shownDialogs().last().message, StorageLossAlert::messageFor({blacklist}));
        // Taking the unreported losses now yields none, which shows that the alert itself drew
        // them from the report when it told them.
        QCOMPARE(StorageLossReport::shared().takeUnreported().size(), 0);
        QVERIFY(DialogTestHook::pressButton(0));
        // The window that owns this alert lives on after the test. Left alive, the alert would
        // also react to losses recorded by later tests.
        delete alert;
    }

    // Two losses whose kept copies lie deep in the data folder: every line of the alert shows
    // whole, no glyph cut at the sides of the box or at the top or bottom of the text, and the box
    // inside the window. A window of the smallest size the app allows, and a roomy one.
    void allOfTheTextShows_data()
    {
        QTest::addColumn<QSize>("windowSize");
        QTest::newRow("smallest window") << QSize(800, 560);
        QTest::newRow("roomy window") << QSize(1280, 800);
    }
    void allOfTheTextShows()
    {
        QFETCH(QSize, windowSize);
        const QString folder = QStringLiteral("/home/reader/.local/share/molan");
        const Loss settings{"UserDefaults.plist", Loss::Kind::Damaged, "XML: unexpected end of document at line 12",
                            folder + "/UserDefaults.plist.corrupt-20240102-030405", false, false};
        const Loss backup{"UserDefaults.plist.bak", Loss::Kind::Damaged, "XML: unexpected end of document at line 3",
                          folder + "/UserDefaults.plist.bak.corrupt-20240102-030405", false, false};
        // The new size has to be settled before the alert appears, since the box is laid out
        // against the window.
        m_window->resize(windowSize);
        QCoreApplication::processEvents();
        StorageLossReport::shared().record(settings);
        StorageLossReport::shared().record(backup);
        StorageLossAlert alert;
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 10000);
        QFrame *box = nullptr;
        // The assignment sits inside the polled condition, so the lookup is repeated until a box
        // exists and is visible.
        QTRY_VERIFY((box = m_window->findChild<QFrame *>(QStringLiteral("alertBox"))) && box->isVisible());
        // The whole window is grabbed, so positions mapped to the window can be used directly as
        // pixel positions. That holds at a device pixel ratio of 1.
        const QImage shot = m_window->grab().toImage();
        Screenshot::keep(shot, QStringLiteral("storage-loss-alert-%1x%2").arg(windowSize.width()).arg(windowSize.height()));

        const QRect boxOnWindow(box->mapTo(m_window, QPoint(0, 0)), box->size());
        QVERIFY2(QRect(QPoint(0, 0), m_window->size()).contains(boxOnWindow), "the alert reaches past the window");
        QWidget *message = nullptr;
        // Finds the message by its full text instead of its class. A widget without a text
        // property gives an empty string and does not match.
        for (QWidget *child : box->findChildren<QWidget *>()) {
            if (child->property("text").toString() == alert.messageFor({settings, backup}))
                message = child;
        }
        QVERIFY2(message, "no widget shows the message");
        // The message must fit in the box at its full size, which also rules out that part of it
        // is scrolled out of sight.
        QVERIFY(box->rect().contains(QRect(message->mapTo(box, QPoint(0, 0)), message->size())));
        // Ink in the outermost columns or rows of the text's own area is a glyph cut there.
        const QRect area(message->mapTo(m_window, message->contentsRect().topLeft()), message->contentsRect().size());
        // Looks for a pixel darker than gray 160, so it presumes dark text on a light ground.
        // QRect's right() and bottom() are inclusive: a strip at x = 100 of width 1 has right()
        // 100, and one column is scanned.
        auto inkIn = [&shot](const QRect &strip) {
            for (int y = strip.top(); y <= strip.bottom(); ++y) {
                for (int x = strip.left(); x <= strip.right(); ++x) {
                    if (qGray(shot.pixel(x, y)) < 160)
                        return true;
                }
            }
            return false;
        };
        QVERIFY2(!inkIn(QRect(area.left(), area.top(), 1, area.height())), "text cut at the left");
        QVERIFY2(!inkIn(QRect(area.right(), area.top(), 1, area.height())), "text cut at the right");
        QVERIFY2(!inkIn(QRect(area.left(), area.top(), area.width(), 1)), "text cut at the top");
        QVERIFY2(!inkIn(QRect(area.left(), area.bottom(), area.width(), 1)), "text cut at the bottom");
        // And there is text: both paths end up drawn, in lines of their own.
        QVERIFY(inkIn(area));
        // A wrapped text needs heightForWidth() at its given width. With less height its last
        // lines would be missing even though no edge shows ink.
        QVERIFY(message->height() >= message->heightForWidth(message->width()));
        // Two losses with long paths have to wrap, so the text must be taller than six lines. A
        // message squeezed into fewer would fail here.
        QVERIFY(message->height() > 6 * message->fontMetrics().lineSpacing());
        QVERIFY(DialogTestHook::pressButton(0));
        m_window->resize(1024, 768);
    }

    // A message far taller than the window (a path of thousands of characters): the box stays
    // inside the window with its button on it, and the message scrolls inside the box.
    void aMessageTallerThanTheWindowScrolls()
    {
        // The repeated part has 9 characters, so the folder is 12 + 9 × 300 = 2712 characters
        // long, far more than fits in a window 560 pixels high.
        const QString deep = QStringLiteral("/home/reader") + QStringLiteral("/一层很深的文件夹").repeated(300);
        const Loss settings{"UserDefaults.plist", Loss::Kind::Damaged, "XML: unexpected end of document at line 12",
                            deep + "/UserDefaults.plist.corrupt-20240102-030405", false, false};
        m_window->resize(800, 560);
        QCoreApplication::processEvents();
        StorageLossReport::shared().record(settings);
        StorageLossAlert alert;
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 10000);
        QFrame *box = nullptr;
        QTRY_VERIFY((box = m_window->findChild<QFrame *>(QStringLiteral("alertBox"))) && box->isVisible());
        Screenshot::keep(m_window->grab().toImage(), QStringLiteral("storage-loss-alert-long-path"));
        const QRect windowRect(QPoint(0, 0), m_window->size());
        QVERIFY2(windowRect.contains(QRect(box->mapTo(m_window, QPoint(0, 0)), box->size())), "the alert reaches past the window");
        QPushButton *button = box->findChild<QPushButton *>();
        QVERIFY(button && button->isVisible());
        QVERIFY2(windowRect.contains(QRect(button->mapTo(m_window, QPoint(0, 0)), button->size())), "the button is off the window");
        QScrollArea *scroll = box->findChild<QScrollArea *>();
        QVERIFY(scroll && scroll->verticalScrollBar()->isVisible());
        // A maximum above zero means the content is taller than the visible part, so there really
        // is something to scroll to.
        QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
        // The button still answers.
        const QPointer<QFrame> shown(box);
        // Clicks the button widget itself instead of going through the hook, so the button's own
        // handling is exercised.
        QTest::mouseClick(button, Qt::LeftButton);
        // The box may be hidden or deleted by the click. The QPointer turns null on deletion, so
        // either outcome counts as closed and no dead pointer is read.
        QTRY_VERIFY(!shown || !shown->isVisible());
        m_window->resize(1024, 768);
    }

    void nothingLostTellsNothing()
    {
        StorageLossAlert alert;
        // Two rounds, so that something queued during the first still gets its turn before the
        // count is taken.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(DialogTestHook::shownDialogs().size(), 0);
    }

private:
    // Created in initTestCase() and deleted in cleanupTestCase(); the tests in between borrow it.
    Window *m_window = nullptr;
};

MOLAN_TEST_MAIN(TestStorageLossAlert)
#include "tst_storage_loss_alert.moc"
