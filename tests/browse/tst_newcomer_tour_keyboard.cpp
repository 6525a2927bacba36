// A newcomer who works the app from the keyboard alone, at 1440x900 and 820x560, by day and at
// night: no pointer, only keys sent where the focus is, as a person's keys go. From launch the
// lists have the keys (↓ and Return open a thread), the page has them once the thread shows (→
// pages on), Shift+Tab leaves the page for the window's controls (the button that has the keys
// framed) and Tab comes back; the list button opens the lists again, whose board index unfolds
// an area from its header, and Return opens a marked board and then one of its threads. The
// bar's menu opens the reply form, typed into at once and again after 取消 in the draft question;
// opened again, it is typed into and sent from its 发表 (Tab, Space), and the thread's last page
// shows the reply with the keys on it. From launch the settings tab's 城市天气 row asks how to
// choose the city, the sheet is answered by its keys, and the city search, typed into at once,
// takes a city with ↓ and Return; the row then shows it. A picture of each step goes to
// MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"
#include "TourReading.h"

#include "InkContrast.h"

#include "StatusMessages.h"
#include "platform/DialogTestHook.h"
#include "platform/KeyFocusFrame.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/browse/ButtonCell.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "screens/reader/ThreadToolBar.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTimer>

#include <functional>

using namespace NewcomerTour;
using namespace TourReading;
using namespace TourTesting;

namespace {

const QString ReplyDraftKey = QStringLiteral("_global_ReplyWebViewController_initContent_post_cache_");

QWidget *keys()
{
    return QApplication::focusWidget();
}

// Whether the keys are inside `widget` (or on it).
bool keysIn(const QWidget *widget)
{
    QWidget *focus = keys();
    return widget && focus && (focus == widget || widget->isAncestorOf(focus));
}

// Presses Tab (Shift+Tab when `backward`) until `target` has the keys (inside it, or on it
// itself when `exactly`), as a person presses it watching where the focus goes; at most `most`
// presses. The window's controls answer Tab at once; the keys passing into a web page on the way
// are told (a page steps through its links).
bool tabTo(QWidget *target, bool backward, int most = 40, bool exactly = false)
{
    const auto reached = [target, exactly] { return exactly ? keys() == target : keysIn(target); };
    for (int press = 0; press < most; ++press) {
        if (reached())
            return true;
        UserInput::press(backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
        if (qobject_cast<QWebEngineView *>(keys() ? keys()->parentWidget() : nullptr) && !reached()) {
            qWarning("Tab went into a web page on its way to %s", qPrintable(UserInput::describe(target)));
            return false;
        }
    }
    if (!reached())
        qWarning("%d presses of Tab did not reach %s: the keys are on %s", most, qPrintable(UserInput::describe(target)),
                 qPrintable(UserInput::describe(keys())));
    return reached();
}

// Presses ↓ until the table's keys' place is a row that `wanted` accepts (its cell), at most
// `most` presses.
bool downTo(TableView *table, const std::function<bool(TableViewCell *)> &wanted, int most = 60)
{
    for (int press = 0; press < most; ++press) {
        UserInput::press(Qt::Key_Down);
        const IndexPath at = table->currentIndexPath();
        TableViewCell *cell = at.isValid() ? table->cellForRowAtIndexPath(at) : nullptr;
        if (cell && wanted(cell))
            return true;
    }
    qWarning("%d presses of ↓ found no row wanted", most);
    return false;
}

// The table the lists show on their top screen: the selected tab's, or the pushed screen's.
TableView *shownListTable(App &app)
{
    ViewController *top = app.lists()->topViewController();
    if (top == app.tabs())
        top = app.tabs()->selectedViewController();
    auto *list = qobject_cast<TopicViewController *>(top);
    if (list)
        return list->tableView();
    auto *boards = qobject_cast<ListViewController_iPad *>(top);
    return boards ? boards->tableView() : nullptr;
}

// The lists at the row's window size, shown, with the keys in them: at launch they have them; a
// resize that closed them is answered from the keyboard (the list button, reached by Tab).
bool listsWithKeysAtRowSize(App &app)
{
    if (!app.launched() || !QTest::qWaitFor([&app] { return app.listsShown(); }))
        return false;
    app.takeRowSize();
    if (!app.listsShown()) {
        if (!tabTo(app.listButton(), false))
            return false;
        UserInput::press(Qt::Key_Space);
    }
    // A person presses ↓ once the list shows its rows.
    return QTest::qWaitFor([&app] {
        TableView *table = app.listsShown() ? shownListTable(app) : nullptr;
        auto *list = qobject_cast<TopicViewController *>(app.tabs()->selectedViewController());
        return table && keysIn(table) && navigationSettled(app.lists()) && list && list->items() && !list->items()->isEmpty()
            && !list->isLoading() && table->numberOfRowsInSection(0) >= list->items()->size();
    }, 20000);
}

// The thread of the keys' place of a list: Return on it, then the reader shows its first page
// with the keys on the page.
SampleListedThread openCurrentRow(App &app, TableView *table)
{
    auto *row = qobject_cast<ItemCell *>(table->cellForRowAtIndexPath(table->currentIndexPath()));
    if (!row || !row->item())
        return {};
    const QString url = row->item()->urlString();
    UserInput::press(Qt::Key_Return);
    DetailViewController *reader = app.reader();
    const bool shown = QTest::qWaitFor([&] {
        return !app.listsShown() && reader->mBBSItem() && reader->mBBSItem()->urlString() == url && readerShowsPage(reader)
            && keysIn(reader->webView());
    }, 30000);
    return shown ? listedThread(url) : SampleListedThread();
}

// How well the frame on a button that has the keys stands out from what it lies on: the drawn
// pixels of a strip across the button's top edge, the frame's two rows and two below them.
double keyFrameContrast(App &app, QWidget *button)
{
    const QImage picture = app.window()->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    const QRect box(button->mapTo(app.window(), QPoint(0, 0)), button->size());
    const QRect strip(box.left() + box.width() / 4, box.top(), box.width() / 2, 2 * KeyFocusFrame::kWidth);
    const QRect drawn(QPoint(int(strip.left() * scale), int(strip.top() * scale)), strip.size() * scale);
    return InkContrast::measure(picture, drawn).ratio;
}

// The share of `widget`'s drawn pixels that are `colour`.
double shareDrawnIn(App &app, QWidget *widget, const QColor &colour)
{
    const QImage picture = app.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal scale = picture.devicePixelRatio();
    const QRect box(widget->mapTo(app.window(), QPoint(0, 0)), widget->size());
    const QRect drawn(QPoint(int(box.left() * scale), int(box.top() * scale)), box.size() * scale);
    qint64 same = 0;
    for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
        for (int x = drawn.left(); x <= drawn.right(); ++x)
            same += picture.pixelColor(x, y).rgb() == colour.rgb();
    }
    return drawn.isEmpty() ? 0.0 : double(same) / (qint64(drawn.width()) * drawn.height());
}

QString textAreaValue(ReplyWebViewController *form)
{
    return form->webView()->stringByEvaluatingJavaScript(QStringLiteral("(document.querySelector('textarea') || {}).value || ''"));
}

// The id of the element that has the keys inside a web page.
QString pageFocus(WebView *view)
{
    return view->stringByEvaluatingJavaScript(QStringLiteral("document.activeElement ? document.activeElement.id : ''"));
}

// The text of the push button that has the keys (empty on anything else).
QString keysOnButton()
{
    auto *button = qobject_cast<QPushButton *>(keys());
    return button ? button->text() : QString();
}

// The settings row whose title reads `title` (a row of buttons), else false.
bool isSettingsRow(TableViewCell *cell, const QString &title)
{
    auto *row = qobject_cast<ButtonCell *>(cell);
    return row && row->titleLabel() && row->titleLabel()->text() == title;
}

// The reply form from the bar's menu, by keys: the page left by Shift+Tab for the bar, ••• reached
// and opened with Space, its 回复 reached by Tab and pressed with Space. A picture is taken once
// 回复 has the keys.
ReplyWebViewController *replyFormByKeys(App &app, const QString &shot)
{
    DetailViewController *reader = app.reader();
    if (keysIn(reader->webView())) {
        UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
        if (!QTest::qWaitFor([reader] { return keys() && !keysIn(reader->webView()); })) {
            qWarning("Shift+Tab did not leave the page");
            return nullptr;
        }
    }
    if (!tabTo(reader->shareBtn(), true))
        return nullptr;
    UserInput::press(Qt::Key_Space);
    if (!QTest::qWaitFor([reader] { return reader->toolPanel() && reader->toolPanel()->isVisible() && keysIn(reader->toolPanel()); })) {
        qWarning("the bar's menu did not take the keys: they are on %s", qPrintable(UserInput::describe(keys())));
        return nullptr;
    }
    if (!tabTo(reader->toolPanel()->btnReply(), false))
        return nullptr;
    app.shot(shot);
    UserInput::press(Qt::Key_Space);
    return shownReplyForm(app);
}

} // namespace

class TestNewcomerTourKeyboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        QVERIFY(logIn());
    }
    void init()
    {
        startAsNewcomer();
        UserDefaults::standard().removeObjectForKey(ReplyDraftKey);
    }
    void cleanup() { DialogTestHook::setAnswerer({}); }
    // Each path runs as one function a window size, day and night, to stay short on a busy
    // machine.
    void readingByKeys_data() { addThemeRowsAt(QSize(1440, 900)); }
    void readingByKeys() { reading(); }
    void readingByKeysInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void readingByKeysInASmallWindow() { reading(); }
    void replyByKeys_data() { addThemeRowsAt(QSize(1440, 900)); }
    void replyByKeys() { reply(); }
    void replyByKeysInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void replyByKeysInASmallWindow() { reply(); }
    void cityByKeys_data() { addThemeRowsAt(QSize(1440, 900)); }
    void cityByKeys() { city(); }
    void cityByKeysInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void cityByKeysInASmallWindow() { city(); }

private:
    void reading();
    void reply();
    void city();
};

// Launch to a thread read and paged, the page left for the bar and come back to, the lists
// opened again, their board index reached and an area unfolded, a board marked.
void TestNewcomerTourKeyboard::reading()
{
    App app(QStringLiteral("keyboard-reading"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsWithKeysAtRowSize(app));
    app.shot(QStringLiteral("lists-have-the-keys"));

    // ↓ marks the hot list's rows one by one; Return on a thread of several pages opens it.
    TableView *hot = shownListTable(app);
    QVERIFY(hot);
    QVERIFY(downTo(hot, [](TableViewCell *cell) {
        auto *row = qobject_cast<ItemCell *>(cell);
        return row && row->item() && listedThread(row->item()->urlString()).pages() >= 2;
    }));
    QTRY_VERIFY(hot->cellForRowAtIndexPath(hot->currentIndexPath())->isHighlighted());
    // The marked row shows it on drawn pixels: the highlight behind its texts, framed in the ink.
    TableViewCell *markedRow = hot->cellForRowAtIndexPath(hot->currentIndexPath());
    const QColor highlight = Settings::defaultSetting()->hightLightColor();
    QVERIFY(KeyFocusFrame::frameOn(markedRow));
    QTRY_VERIFY2(keyFrameContrast(app, markedRow) >= 3.0, qPrintable(QString::number(keyFrameContrast(app, markedRow))));
    QTRY_VERIFY2(shareDrawnIn(app, markedRow, highlight) > 0.5, qPrintable(QString::number(shareDrawnIn(app, markedRow, highlight))));
    app.shot(QStringLiteral("row-marked"));
    const SampleListedThread thread = openCurrentRow(app, hot);
    QVERIFY(thread.id != 0);
    app.shot(QStringLiteral("thread-by-keys"));

    // → pages on: the page has the keys.
    UserInput::press(Qt::Key_Right);
    QVERIFY(settledOnPage(reader, 2));
    QVERIFY(keysIn(reader->webView()));
    app.shot(QStringLiteral("paged-by-keys"));

    // Shift+Tab leaves the page for the window's controls; Tab comes back into the page.
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY2(keys() && !keysIn(reader->webView()) && keysIn(reader->view()), qPrintable(UserInput::describe(keys())));
    QWidget *control = keys();
    QVERIFY2(qobject_cast<QAbstractButton *>(control), qPrintable(UserInput::describe(control)));
    // It shows that it has the keys: a frame in the ink, standing out from the bar.
    QVERIFY(KeyFocusFrame::frameOn(control));
    QTRY_VERIFY2(keyFrameContrast(app, control) >= 3.0, qPrintable(QString::number(keyFrameContrast(app, control))));
    app.shot(QStringLiteral("tab-left-the-page"));
    UserInput::press(Qt::Key_Tab);
    QTRY_VERIFY2(keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    app.shot(QStringLiteral("tab-came-back"));

    // The list button, reached by Shift+Tab from the page, opens the lists with Space.
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(keys() && !keysIn(reader->webView()));
    QVERIFY(tabTo(app.listButton(), true));
    app.shot(QStringLiteral("list-button-has-the-keys"));
    UserInput::press(Qt::Key_Space);
    QTRY_VERIFY(app.listsShown() && shownListTable(app) && keysIn(shownListTable(app)));
    app.shot(QStringLiteral("lists-again"));

    // The boards tab, reached by Tab and chosen with Space; Shift+Tab goes back to its list.
    QVERIFY(tabTo(app.tabButton(Boards), false));
    UserInput::press(Qt::Key_Space);
    auto *boards = app.tab<ListViewController_iPad>(Boards);
    QTRY_VERIFY_WITH_TIMEOUT(app.tabs()->selectedViewController() == boards && !boards->isLoading()
                                 && Settings::defaultSetting()->bbsArray().size() == 8
                                 && boards->tableView()->numberOfSections() >= 8, 10000);
    // A folded area's header, reached by Tab, unfolds with Space.
    TableView *index = boards->tableView();
    const auto foldedHeader = [index]() -> int {
        for (int section = 0; section < index->numberOfSections(); ++section) {
            QWidget *header = index->headerViewForSection(section);
            if (header && header->hasFocus() && index->numberOfRowsInSection(section) == 0
                && !Settings::defaultSetting()->bbsArray().value(section)->list().isEmpty())
                return section;
        }
        return -1;
    };
    for (int press = 0; press < 40 && foldedHeader() < 0; ++press)
        UserInput::press(Qt::Key_Tab);
    const int area = foldedHeader();
    QVERIFY2(area >= 0, qPrintable(UserInput::describe(keys())));
    app.shot(QStringLiteral("area-header-has-the-keys"));
    UserInput::press(Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(index->numberOfRowsInSection(area) > 0, 10000);
    app.shot(QStringLiteral("area-unfolded"));
    // ↓ from the header marks the area's first board, and the rows have the keys.
    UserInput::press(Qt::Key_Down);
    QCOMPARE(index->currentIndexPath(), IndexPath(area, 0));
    QVERIFY2(keys() == index, qPrintable(UserInput::describe(keys())));
    QVERIFY(downTo(index, [](TableViewCell *cell) { return qobject_cast<TopicCell *>(cell) != nullptr; }));
    QTRY_VERIFY(index->cellForRowAtIndexPath(index->currentIndexPath())->isHighlighted());
    app.shot(QStringLiteral("board-marked"));

    // Return opens the marked board's threads, as a click does, and the keys go with them: ↓ marks
    // a thread and Return opens it.
    const IndexPath marked = index->currentIndexPath();
    const auto board = Settings::defaultSetting()->bbsArray().value(marked.section)->list().value(marked.row);
    QVERIFY(board);
    UserInput::press(Qt::Key_Return);
    CategoryController_iPad *threads = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((threads = qobject_cast<CategoryController_iPad *>(app.lists()->topViewController()))
                                 && threads->topic() && threads->topic()->name() == board->name() && navigationSettled(app.lists())
                                 && threads->items() && !threads->items()->isEmpty() && !threads->isLoading()
                                 && keysIn(threads->tableView()),
                             20000);
    app.shot(QStringLiteral("board-by-keys"));
    QVERIFY(downTo(threads->tableView(), [](TableViewCell *cell) {
        auto *row = qobject_cast<ItemCell *>(cell);
        return row && row->item() && listedThread(row->item()->urlString()).id != 0;
    }));
    auto *threadRow = qobject_cast<ItemCell *>(threads->tableView()->cellForRowAtIndexPath(threads->tableView()->currentIndexPath()));
    QVERIFY(threadRow && threadRow->item());
    const QString threadUrl = threadRow->item()->urlString();
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(reader->mBBSItem() && reader->mBBSItem()->urlString() == threadUrl, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(readerShowsPage(reader), 20000);
    // The keys went with the thread to its page, not back to the list button.
    QTRY_VERIFY2(keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    app.shot(QStringLiteral("board-thread-by-keys"));
}

// The reply form from the bar's menu, typed into at once and after 取消.
void TestNewcomerTourKeyboard::reply()
{
    App app(QStringLiteral("keyboard-reply"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsWithKeysAtRowSize(app));
    TableView *hot = shownListTable(app);
    QVERIFY(hot);
    // A thread of several pages, so that its last page is not the one first shown.
    QVERIFY(downTo(hot, [](TableViewCell *cell) {
        auto *row = qobject_cast<ItemCell *>(cell);
        return row && row->item() && listedThread(row->item()->urlString()).pages() >= 2;
    }));
    const SampleListedThread thread = openCurrentRow(app, hot);
    QVERIFY(thread.id != 0);

    // The bar's menu (•••) from the keyboard, then its 回复.
    ReplyWebViewController *form = replyFormByKeys(app, QStringLiteral("menu-reply-has-the-keys"));
    QVERIFY(form);

    // The form has the caret: what is typed at once goes into its text area.
    QTRY_VERIFY_WITH_TIMEOUT(keysIn(form->webView()) && form->webView()->isEditingText(), 10000);
    UserInput::type(QStringLiteral("abc"));
    QTRY_COMPARE(textAreaValue(form), QStringLiteral("abc"));
    app.shot(QStringLiteral("reply-typed-at-once"));

    // Esc asks the draft question; 取消 stays, and what is typed next still goes into the form.
    QList<DialogRecord> asked;
    QString answer = QStringLiteral("取消");
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return int(record.buttonTitles.indexOf(answer));
    });
    UserInput::press(Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(keysIn(form->webView()) && form->webView()->isEditingText(), 10000);
    UserInput::type(QStringLiteral("more"));
    QTRY_COMPARE(textAreaValue(form), QStringLiteral("abcmore"));
    app.shot(QStringLiteral("reply-typed-after-cancel"));
    answer = QStringLiteral("删除草稿");
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 2);
    DialogTestHook::setAnswerer({});

    // Opened again, the form is empty (the draft went); what is typed goes in, Tab leaves the text
    // for the form's 发表 and Space sends it.
    form = replyFormByKeys(app, QStringLiteral("menu-reply-again"));
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(keysIn(form->webView()) && form->webView()->isEditingText(), 10000);
    QCOMPARE(textAreaValue(form), QString());
    const QString typed = QStringLiteral("键盘写的回复 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    UserInput::type(typed);
    QTRY_COMPARE(textAreaValue(form), typed);
    UserInput::press(Qt::Key_Tab);
    QTRY_COMPARE(pageFocus(form->webView()), QStringLiteral("submitButton"));
    QVERIFY2(keysIn(form->webView()), qPrintable(UserInput::describe(keys())));
    app.shot(QStringLiteral("send-has-the-keys"));
    StatusMessages told;
    UserInput::press(Qt::Key_Space);

    // The form goes, the reply is told sent, and the reader shows the thread's last page with the
    // reply on it, the keys on the page.
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 20000);
    QTRY_VERIFY2(told.messages.contains(QStringLiteral("回复成功！")), qPrintable(told.messages.join(QLatin1Char('|'))));
    const SampleListedThread answered = SampleListedThread::find(thread.board, thread.id);
    QVERIFY(answered.pages() >= 2);
    QVERIFY(settledOnPage(reader, answered.pages()));
    QCOMPARE(reader->nextLinks()->totalPage(), qint64(answered.pages()));
    QTRY_VERIFY_WITH_TIMEOUT(pageText(reader->webView()).contains(typed), 10000);
    // The page shows its end, where the reply is.
    QTRY_VERIFY_WITH_TIMEOUT(textInSight(reader->webView(), typed), 10000);
    QTRY_VERIFY2(keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    app.shot(QStringLiteral("sent-reply-on-the-last-page"));
}

// Launch to a city chosen by keys: the settings tab, its 城市天气 row, the sheet's 手工选择城市, the
// city search; the row then shows the city.
void TestNewcomerTourKeyboard::city()
{
    App app(QStringLiteral("keyboard-city"));
    QVERIFY(listsWithKeysAtRowSize(app));
    auto *settings = app.tab<SettingViewController_iPad>(Setup);

    // The settings tab, reached by Tab and chosen with Space; Tab goes on to its rows, the list
    // itself (on a row's switch or slider, ↓ would work that instead).
    QVERIFY(tabTo(app.tabButton(Setup), false));
    app.shot(QStringLiteral("settings-tab-has-the-keys"));
    UserInput::press(Qt::Key_Space);
    TableView *rows = nullptr;
    QTRY_VERIFY(app.tabs()->selectedViewController() == settings && (rows = settings->tableView()) && rows->numberOfSections() > 0
                && navigationSettled(app.lists()));
    QVERIFY(tabTo(rows, false, 40, true));
    // ↓ marks the rows one by one down to 城市天气.
    QVERIFY(downTo(rows, [](TableViewCell *cell) { return isSettingsRow(cell, QStringLiteral("城市天气")); }));
    QTRY_VERIFY(rows->cellForRowAtIndexPath(rows->currentIndexPath())->isHighlighted());
    app.shot(QStringLiteral("city-row-marked"));

    // Return asks how the city is chosen. The question waits for its answer, so the keys that
    // answer it come while it is up: ↓ to 手工选择城市, framed as the button with the keys, and
    // Return on it.
    const QString before = CalWeather::sharedCalWeather()->defaultCityName();
    QStringList onSheet;
    QPointer<QObject> sheet;
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        if (sheet)
            return std::nullopt;
        sheet = record.dialog;
        if (record.title != QStringLiteral("城市天气设置"))
            onSheet << QStringLiteral("asked \"%1\"").arg(record.title);
        QTimer::singleShot(0, app.window(), [&] {
            if (!QTest::qWaitFor([] { return !keysOnButton().isEmpty(); }))
                onSheet << QStringLiteral("no button of the sheet has the keys: %1").arg(UserInput::describe(keys()));
            app.shot(QStringLiteral("city-sheet-has-the-keys"));
            for (int press = 0; press < 8 && !keysOnButton().isEmpty() && keysOnButton() != QStringLiteral("手工选择城市"); ++press)
                UserInput::press(Qt::Key_Down);
            if (keysOnButton() != QStringLiteral("手工选择城市"))
                onSheet << QStringLiteral("↓ did not reach 手工选择城市: the keys are on %1").arg(UserInput::describe(keys()));
            else if (!KeyFocusFrame::frameOn(keys()))
                onSheet << QStringLiteral("手工选择城市 shows no frame");
            app.shot(QStringLiteral("city-sheet-manual-has-the-keys"));
            UserInput::press(Qt::Key_Return);
            // Keys that answered nothing leave it up: it goes, so that the tour goes on to fail.
            if (sheet && DialogTestHook::pressButton(-1))
                onSheet << QStringLiteral("Return did not answer the sheet");
        });
        return std::nullopt;
    });
    UserInput::press(Qt::Key_Return);
    QVERIFY(sheet);
    DialogTestHook::setAnswerer({});
    QVERIFY2(onSheet.isEmpty(), qPrintable(onSheet.join(QLatin1Char('\n'))));

    // The city search takes the keys at once: typed into, ↓ marks the first city found and the
    // next, to one other than the city in force, and Return takes it.
    AddSearchViewController *search = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((search = presentedCitySearch(settings)) && search->isVisible()
                                 && search->appearanceState() == ViewController::AppearanceState::Appeared, 10000);
    QTRY_VERIFY2(keys() == search->pSearchBar(), qPrintable(UserInput::describe(keys())));
    UserInput::type(QStringLiteral("bei"));
    QCOMPARE(search->pSearchBar()->text(), QStringLiteral("bei"));
    TableView *cities = search->listTable();
    QTRY_VERIFY(cities->numberOfRowsInSection(0) >= 2);
    app.shot(QStringLiteral("city-search-typed"));
    QVERIFY(downTo(cities, [&before](TableViewCell *cell) { return cell->textLabel()->text() != before; }, 4));
    const QString chosen = cities->cellForRowAtIndexPath(cities->currentIndexPath())->textLabel()->text();
    TableViewCell *marked = cities->cellForRowAtIndexPath(cities->currentIndexPath());
    QTRY_VERIFY(marked->isHighlighted());
    // The marked city reads on its mark, by day and at night.
    const QRect markedBox(marked->mapTo(app.window(), QPoint(0, 0)), marked->size());
    const InkContrast markedInk = InkContrast::measure(app.window()->grab().toImage(), markedBox);
    QVERIFY2(markedInk.ratio >= 4.5, qPrintable(QStringLiteral("%1 on %2, %3:1").arg(markedInk.ink.name(), markedInk.background.name()).arg(markedInk.ratio)));
    app.shot(QStringLiteral("city-marked"));
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!presentedCitySearch(settings), 10000);
    QCOMPARE(CalWeather::sharedCalWeather()->defaultCityName(), chosen);

    // The search took the lists' place; the keys are back in the window it covered, on the
    // reader's page. Shift+Tab leaves it for the bar, whose list button opens the lists again, and
    // the settings row shows the city chosen.
    QTRY_VERIFY2(keysIn(app.reader()->webView()), qPrintable(UserInput::describe(keys())));
    if (!app.listsShown()) {
        UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
        QTRY_VERIFY(keys() && !keysIn(app.reader()->webView()));
        QVERIFY(tabTo(app.listButton(), true));
        app.shot(QStringLiteral("list-button-has-the-keys"));
        UserInput::press(Qt::Key_Space);
    }
    QTRY_VERIFY(app.listsShown() && app.tabs()->selectedViewController() == settings && navigationSettled(app.lists()));
    QTRY_VERIFY([&] {
        for (int section = 0; section < rows->numberOfSections(); ++section) {
            for (int row = 0; row < rows->numberOfRowsInSection(section); ++row) {
                auto *cell = qobject_cast<ButtonCell *>(rows->cellForRowAtIndexPath(IndexPath(section, row)));
                if (isSettingsRow(cell, QStringLiteral("城市天气")))
                    return cell->valueLabel()->text() == chosen && cell->valueLabel()->isVisible();
            }
        }
        return false;
    }());
    app.shot(QStringLiteral("city-shown-on-its-row"));
}

MOLAN_TEST_MAIN(TestNewcomerTourKeyboard)
#include "tst_newcomer_tour_keyboard.moc"
