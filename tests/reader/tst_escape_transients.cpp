// Esc over a thread page closes the topmost transient thing the reader opened, as that thing's
// own cancel or back does, and nothing below it; a composer with a draft still asks about it.
// The in-app browser is left by its button, Esc, Ctrl+W, Backspace and Alt+Left (the last two
// go back in the page's history first). F5 reloads the page.
#include "platform/ActionSheet.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "platform/DialogTestHook.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "screens/reader/InsideWebViewController.h"
#include "screens/reader/MWPhotoBrowser.h"
#include "screens/reader/MenuView.h"
#include "MolanTest.h"
#include "platform/PopoverController.h"
#include "ReaderTestDriver.h"
#include "screens/account/ReplyTextViewController.h"
#include "SampleForum.h"
#include "TestEnvironment.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QtTest>

namespace {

// The way back in the browser's own top bar.
QAbstractButton *closeButtonOf(ViewController *browser)
{
    // The search goes by object name through the whole view tree and gives null when no such
    // button exists, so the browser case checks the result before it clicks.
    return browser->view()->findChild<QAbstractButton *>(QStringLiteral("closeButton"));
}

const QString MenusThread = QStringLiteral("/post-reader-7000132-1.shtml");
const QString LongThread = QStringLiteral("/post-free-4508816-1.shtml");

// Records the answer of an action sheet.
struct SheetAnswers : ActionSheetDelegate {
    // A list and not just the last index, so a sheet that answers twice, or not at all, fails the
    // comparison with a single answer.
    QList<int> answers;
    void actionSheetClickedButtonAtIndex(ActionSheet *, int index) override { answers << index; }
};

// DraftDropped and DraftCancelled open the same composer with the same text; they differ in how
// the draft question is answered.
enum class Transient { Nothing, Popover, ActionSheet, PageMenu, ToolPanel, SettingsSheet, EmptyComposer,
                       DraftDropped, DraftCancelled, PictureBrowser, InAppBrowser };

} // namespace

// QtTest carries the enum through its data table as a QVariant, which needs this declaration at
// global scope, ahead of the first addColumn or QFETCH of the type.
Q_DECLARE_METATYPE(Transient)

class TestEscapeTransients : public QObject {
    Q_OBJECT
    std::unique_ptr<ReaderTestDriver> m_driver;

    // Valid once openPage has made the driver; cleanup tests m_driver first because a case may end
    // before that.
    ThreadReaderUnderTest *reader() const { return m_driver->reader(); }

    // One driver serves all cases, so a page opens in the same reader that the earlier case used.
    // False means the page was not rendered, and callers stop there with QVERIFY.
    bool openPage(const QString &path)
    {
        if (!m_driver)
            m_driver = std::make_unique<ReaderTestDriver>();
        // Cleared before the open, since a place saved by an earlier case could bring up another
        // page than the URL waited for below.
        Favories::defaultFavories()->clear();
        History::defaultHistory()->clear();
        const QString url = ReaderTestDriver::forumUrl(path);
        m_driver->open(url);
        return m_driver->waitRendered(url);
    }

    // A key as a person presses it: to the focused widget of the reader's window, else to the window.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // There may be no focused widget, or it may sit in another window; the key then goes to
        // the reader's window. keyClick delivers the event before it returns, so a dialog run
        // inside the key's handler holds up the caller too.
        QWidget *target = QApplication::focusWidget();
        if (!target || target->window() != m_driver->window())
            target = m_driver->window();
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }

    // With no page links this gives 0, so a reader that lost its thread fails the comparison with
    // the page number taken earlier.
    qint64 shownPage() const { return reader()->nextLinks() ? reader()->nextLinks()->currentPage() : 0; }

    bool showsPage() const
    {
        return reader()->htmlType() == ThreadViewController::HtmlThreadPage
               && reader()->loadStatus() == ThreadViewController::LoadRendered;
    }

    // True once the opening slide is over. It does not look at dismissal, and a QPointer whose
    // object is gone arrives here as null and gives false.
    bool settled(ViewController *presented) const
    {
        return presented && !presented->isBeingPresented();
    }

private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    // The record of dialogs adds up over a run. Cleared before each data row, it lets a case read
    // the last entry, or count them, as its own.
    void init() { DialogTestHook::clearShownDialogs(); }
    void cleanup()
    {
        DialogTestHook::setAnswerer(nullptr);
        // Runs after failed cases too, and some passing ones leave the composer up on purpose (a
        // cancelled draft). As the reader is shared, whatever it still presents has to go before
        // the next openPage.
        if (m_driver && reader()->presentedViewController()) {
            reader()->dismissViewControllerAnimated(false);
            QTRY_VERIFY(!reader()->presentedViewController());
        }
    }
    // The driver's widgets go here, while the application object they depend on still exists.
    void cleanupTestCase() { m_driver.reset(); }

    // QtTest pairs a slot with its _data twin by name and runs it once per row, with init and
    // cleanup around each run.
    void escapeClosesTheTopmost_data();
    void escapeClosesTheTopmost();
    void escapeDuringTheDraftQuestionAnswersOnlyIt();
    void leavingTheInAppBrowser_data();
    void leavingTheInAppBrowser();
    void f5ReloadsThePage();
};

// "closes" says whether the opened thing is gone after Esc, "asks" whether the draft question came
// up. They are independent: a dropped draft gives true and true, a cancelled one false and true.
void TestEscapeTransients::escapeClosesTheTopmost_data()
{
    QTest::addColumn<Transient>("kind");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("asks");

    QTest::newRow("nothing open: nothing happens") << Transient::Nothing << false << false;
    QTest::newRow("popover") << Transient::Popover << true << false;
    QTest::newRow("action sheet answers its cancel") << Transient::ActionSheet << true << false;
    QTest::newRow("page menu") << Transient::PageMenu << true << false;
    QTest::newRow("tool panel") << Transient::ToolPanel << true << false;
    QTest::newRow("settings form sheet") << Transient::SettingsSheet << true << false;
    QTest::newRow("composer without a draft") << Transient::EmptyComposer << true << false;
    QTest::newRow("composer with a draft, dropped") << Transient::DraftDropped << true << true;
    QTest::newRow("composer with a draft, cancelled") << Transient::DraftCancelled << false << true;
    QTest::newRow("picture browser") << Transient::PictureBrowser << true << false;
    QTest::newRow("in-app browser") << Transient::InAppBrowser << true << false;
}

// Each row opens one thing, describes "still open" as a function, presses Esc once and then checks
// that function, the dialogs shown and the reader's page.
void TestEscapeTransients::escapeClosesTheTopmost()
{
    QFETCH(Transient, kind);
    QFETCH(bool, closes);
    QFETCH(bool, asks);
    QVERIFY(openPage(LongThread));
    const qint64 page = shownPage();

    // The draft question: drop the draft (the composer closes) or cancel (it stays).
    DialogTestHook::setAnswerer([kind](const DialogRecord &record) -> std::optional<int> {
        // Every kind but DraftDropped gets the cancel answer, so a question that should not have
        // come up cannot block the run; the "asks" check then reports it.
        return kind == Transient::DraftDropped ? record.destructiveButtonIndex : record.cancelButtonIndex;
    });

    SheetAnswers sheetAnswers;
    // Closing may destroy these objects, so they are held by QPointer and the functions below test
    // the pointer before using it.
    QPointer<PopoverController> popover;
    QPointer<ActionSheet> sheet;
    // Left empty by the kinds that present a view controller; those share one definition after the
    // switch.
    std::function<bool()> isOpen;
    switch (kind) {
    case Transient::Nothing:
        // Constantly true, which fits the row's closes = false: what this row really tests is that
        // the page stays and no question appears.
        isOpen = [] { return true; };
        break;
    case Transient::Popover: {
        auto *content = new ViewController;
        content->setPreferredContentSize(QSize(300, 200));
        popover = new PopoverController(content, reader());
        popover->presentPopoverFromRect(QRect(100, 100, 10, 10), reader()->view(), PopoverController::ArrowAny, false);
        isOpen = [&popover] { return popover && popover->isPopoverVisible(); };
        break;
    }
    case Transient::ActionSheet:
        // Two other buttons come before cancel in the numbering, 0 and 1, so Esc has to report
        // index 2, as checked at the end.
        sheet = new ActionSheet(QString(), &sheetAnswers, QStringLiteral("取消"), QString(),
                                {QStringLiteral("保存图片到相册"), QStringLiteral("邮件转发图片")}, reader());
        sheet->showInView(reader()->webView());
        isOpen = [&sheet] { return sheet && sheet->isVisible(); };
        break;
    case Transient::PageMenu:
        reader()->choosePage();
        // Asks the reader afresh at every call instead of keeping the menu's pointer, which would
        // dangle once the menu is closed.
        isOpen = [this] { return reader()->choosePageMenu() != nullptr; };
        break;
    case Transient::ToolPanel:
        reader()->sharePage();
        isOpen = [this] { return reader()->toolPanel() != nullptr; };
        break;
    case Transient::SettingsSheet:
        reader()->gotoSettingViewController();
        break;
    case Transient::EmptyComposer:
        reader()->gotoReplyViewController(QString());
        break;
    case Transient::DraftDropped:
    case Transient::DraftCancelled:
        // The text handed in counts as a draft, which is what makes the composer ask on Esc; the
        // EmptyComposer row passes none and closes unasked.
        reader()->gotoReplyViewController(QStringLiteral("引用一楼的话"));
        break;
    case Transient::PictureBrowser:
        reader()->opensPhotoBrowser = true;
        reader()->presentPhotoBrowserWithCurrentImage(ReaderTestDriver::forumUrl(QStringLiteral("/photo/g02.png")));
        break;
    case Transient::InAppBrowser:
        reader()->webWillRequestURL(QStringLiteral("http://www.molan.test/browser/page.html"));
        break;
    }
    // Read straight after the switch, so the controller must already be presented when the opening
    // call returns, even if it is still sliding in.
    QPointer<ViewController> presented = reader()->presentedViewController();
    if (!isOpen) {
        QVERIFY(presented);
        // The copied QPointer still follows the object, so this turns false when the controller is
        // destroyed and also when the reader presents another one or none.
        isOpen = [this, presented] { return presented && reader()->presentedViewController() == presented; };
        // Esc waits for the slide to end; pressed earlier, it would test a half-opened controller.
        QTRY_VERIFY(settled(presented));
    }
    QTRY_VERIFY(isOpen());

    press(Qt::Key_Escape);

    // The key is handled at once (a question is answered inside it); a close may still slide.
    if (closes)
        QTRY_VERIFY_WITH_TIMEOUT(!isOpen(), 5000);
    else
        QVERIFY(isOpen() && !(presented && presented->isBeingDismissed()));
    // The draft question is known by its delete button, so some other dialog would not pass for
    // it.
    const bool asked = !DialogTestHook::shownDialogs().isEmpty()
                       && DialogTestHook::shownDialogs().last().buttonTitles.contains(QStringLiteral("删除草稿"));
    QCOMPARE(asked, asks);
    // Exactly one answer is accepted: a sheet that vanished silently leaves an empty list and
    // fails.
    if (kind == Transient::ActionSheet)
        QCOMPARE(sheetAnswers.answers, QList<int>{2});
    // Only the topmost thing went: the reader keeps its page.
    QCOMPARE(shownPage(), page);
    QVERIFY(showsPage());
    // The menu or panel can be gone before the reader stops counting it as shown, hence a wait and
    // not a single check.
    if (kind == Transient::PageMenu || kind == Transient::ToolPanel)
        QTRY_VERIFY(!reader()->isShowingAnyPopView());
    // The test made the popover and deletes it. In the other rows, or if it is already destroyed,
    // data() is null and the delete does nothing.
    delete popover.data();
}

// The first Esc does not return until the question it raises is answered, so the second one is
// arranged beforehand and fires from the event loop that the question itself runs.
void TestEscapeTransients::escapeDuringTheDraftQuestionAnswersOnlyIt()
{
    QVERIFY(openPage(MenusThread));
    // Nobody answers the draft question but the Esc pressed while it is open.
    DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });
    reader()->gotoReplyViewController(QStringLiteral("草稿"));
    QPointer<ViewController> composer = reader()->presentedViewController();
    QVERIFY(composer);
    QTRY_VERIFY(settled(composer));
    // Stays false if no dialog appears within five seconds, which turns a missing question into a
    // failure.
    bool secondPressed = false;
    QTimer::singleShot(0, this, [&] {
        // Runs inside the question's own wait: this Esc belongs to the question, the topmost thing.
        if (QTest::qWaitFor([] { return !DialogTestHook::shownDialogs().isEmpty(); }, 5000)) {
            press(Qt::Key_Escape);
            secondPressed = true;
        }
    });
    press(Qt::Key_Escape);
    // Checked with no wait in between: it is true here because the timer ran inside the first key
    // press.
    QVERIFY(secondPressed);
    // Had the second Esc reached the composer, it would have asked again and the count would be 2.
    QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
    // value() yields an empty string for an index out of range, such as -1, so a question without
    // a destructive button fails the comparison instead of asserting.
    QCOMPARE(DialogTestHook::shownDialogs().first().buttonTitles.value(DialogTestHook::shownDialogs().first().destructiveButtonIndex),
             QStringLiteral("删除草稿"));
    // The question was cancelled: the composer stays over the reader.
    QVERIFY(composer && !composer->isBeingDismissed());
    QCOMPARE(reader()->presentedViewController(), composer.data());
}

// "way" is matched by text in the test, where a name it does not know falls through to Alt+Left;
// withHistory loads a second page first.
void TestEscapeTransients::leavingTheInAppBrowser_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("withHistory");

    QTest::newRow("its back button") << QStringLiteral("button") << false;
    QTest::newRow("Esc") << QStringLiteral("Esc") << false;
    QTest::newRow("Ctrl+W") << QStringLiteral("Ctrl+W") << false;
    QTest::newRow("Backspace") << QStringLiteral("Backspace") << false;
    QTest::newRow("Alt+Left") << QStringLiteral("Alt+Left") << false;
    QTest::newRow("Alt+Left, page history first") << QStringLiteral("Alt+Left") << true;
    QTest::newRow("Esc, past the page history") << QStringLiteral("Esc") << true;
}

void TestEscapeTransients::leavingTheInAppBrowser()
{
    QFETCH(QString, way);
    QFETCH(bool, withHistory);
    QVERIFY(openPage(LongThread));
    const qint64 page = shownPage();
    const QString pageUrl = reader()->currentURL();
    const QString first = QStringLiteral("http://www.molan.test/browser/page.html");
    const QString second = QStringLiteral("http://www.molan.test/browser/second.html");

    reader()->webWillRequestURL(first);
    // The cast gives null if the reader presented something else. The QPointer later shows that
    // the closed browser was really destroyed.
    QPointer<InsideWebViewController> browser = qobject_cast<InsideWebViewController *>(reader()->presentedViewController());
    QVERIFY(browser);
    QTRY_VERIFY(settled(browser));
    // The first page has to be in place before the second is requested, or there would be no
    // history entry to go back to.
    QTRY_COMPARE_WITH_TIMEOUT(browser->webView()->url().toString(), first, 20000);
    // Presented on its own, the browser shows its way back in its own top bar.
    QVERIFY(closeButtonOf(browser) && closeButtonOf(browser)->isVisible());
    if (withHistory) {
        QVERIFY(browser->gotoURL(QUrl(second)));
        // The address alone is not enough: the back keys depend on canGoBack, so both must hold
        // before a key is pressed.
        QTRY_VERIFY_WITH_TIMEOUT(browser->webView()->url().toString() == second && browser->webView()->canGoBack(), 20000);
    }

    const auto leave = [&] {
        if (way == QLatin1String("button"))
            QTest::mouseClick(closeButtonOf(browser), Qt::LeftButton);
        else if (way == QLatin1String("Esc"))
            press(Qt::Key_Escape);
        else if (way == QLatin1String("Ctrl+W"))
            press(Qt::Key_W, Qt::ControlModifier);
        else if (way == QLatin1String("Backspace"))
            press(Qt::Key_Backspace);
        else
            press(Qt::Key_Left, Qt::AltModifier);
    };
    leave();
    // Alt+Left with history takes two presses: second page to first, then out. Esc with history
    // takes one, leaving from the second page, and the rows without history also take one.
    if (withHistory && way != QLatin1String("Esc")) {
        // Back in the page's own history first; the browser stays.
        QTRY_COMPARE_WITH_TIMEOUT(browser->webView()->url().toString(), first, 20000);
        QVERIFY(browser && !browser->isBeingDismissed());
        QCOMPARE(reader()->presentedViewController(), browser.data());
        leave();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!reader()->presentedViewController(), 5000);
    // The reader lets go of the browser first and the object may be deleted later from the event
    // loop, so this too is waited for.
    QTRY_VERIFY(!browser);
    // The reader is where it was: same page, not loaded again.
    QCOMPARE(shownPage(), page);
    QCOMPARE(reader()->currentURL(), pageUrl);
    QVERIFY(showsPage());
}

void TestEscapeTransients::f5ReloadsThePage()
{
    QVERIFY(openPage(LongThread));
    SampleForum &forum = TestEnvironment::forum();
    const QString path = QUrl(reader()->currentURL()).path();
    // The forum is shared and has already served this page, so the reload shows as growth over
    // this count, not as a fixed number.
    const qsizetype before = forum.requestsTo(QStringLiteral("bbs.molan.test"), path).size();
    press(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(forum.requestsTo(QStringLiteral("bbs.molan.test"), path).size() > before, 10000);
    // Comes after the new request is seen; the other way round, the wait could be met by the page
    // still standing from before F5.
    QVERIFY(m_driver->waitSettled());
    QCOMPARE(QUrl(reader()->currentURL()).path(), path);
}

MOLAN_TEST_MAIN(TestEscapeTransients)
#include "tst_escape_transients.moc"
