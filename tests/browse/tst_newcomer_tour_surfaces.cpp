// A newcomer meets the app's surfaces, clicked and keyed through the window as a person does it,
// one click or key per step, at 1440x900 and 820x560, by day and at night: the welcome page's
// paging buttons look disabled, the weather sheet follows the night with a legible bar, covers the
// reader's bar whole or not at all, and turns its forecast by its dots and the arrow keys; the
// board index's empty area says so; the bookmarks' clear-all alert speaks of the desktop's ways
// in the theme's colours, and an empty 我的收藏 says so; the own user page offers no blacklist button; the native composer's
// picture sheet points at its picture button, the file picker speaks Chinese, an inserted phrase
// shows above the bar, and the draft question points at nothing; a favourite and a sent thread
// are told. A picture of each step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"

#include "ContrastRatio.h"
#include "InkContrast.h"
#include "platform/ActionSheet.h"
#include "platform/AlertOverlay.h"
#include "platform/DialogTestHook.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/browse/ChannelScrollView.h"
#include "screens/browse/ChannelView.h"
#include "screens/browse/CustomHeader.h"
#include "screens/shell/EmptyListNote.h"
#include "CutLabels.h"
#include "screens/browse/FavorViewController.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/MoreCell.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "screens/browse/UserAccountViewController.h"
#include "screens/reader/ThreadToolBar.h"
#include "screens/shell/AGMessageView.h"
#include "screens/shell/VLProgressKeyViewController.h"
#include "screens/VLWeather/WeatherBarBtn.h"
#include "screens/VLWeather/WeatherView.h"
#include "screens/words/VLWordsView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/Favories.h"
#include "forum/Model/History.h"
#include "platform/TableViewCell.h"

#include <QFileDialog>
#include <QPlainTextEdit>

using namespace NewcomerTour;
using namespace TourTesting;

namespace {

constexpr double kBodyTextFloor = 4.5;

// The shown widget of the window of type `Widget` named `name` (any name when empty).
template <class Widget>
Widget *shownWidget(App &app, const QString &name = QString())
{
    const QList<Widget *> all = app.window()->findChildren<Widget *>(name);
    for (Widget *widget : all) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The screen on top of the sheet presented over the lists (the sheet itself when it holds none).
ViewController *sheetScreen(App &app)
{
    ViewController *shown = app.lists()->presentedViewController();
    if (auto *sheet = qobject_cast<NavigationController *>(shown))
        return sheet->topViewController();
    return shown;
}

// A text of the window's picture, measured on its drawn pixels, in the middle of `widget`.
InkContrast drawnText(const QImage &window, QWidget *widget, QWidget *windowWidget, const QString &text)
{
    const QFontMetrics metrics(widget->font());
    QRect box(QPoint(0, 0), QSize(qMin(widget->width(), metrics.horizontalAdvance(text)), metrics.height()));
    box.moveCenter(widget->rect().center());
    return InkContrast::measure(window, QRect(widget->mapTo(windowWidget, box.topLeft()), box.size()));
}

// The ground follows the theme: light by day, dark at night.
bool groundOfTheTheme(const QColor &ground, bool night)
{
    const double luminance = ContrastRatio::relativeLuminance(ground);
    return night ? luminance < 0.05 : luminance > 0.5;
}

// The status message on screen now ("" when none).
QString shownStatusMessage(App &app)
{
    const QList<AGMessageView *> views = app.window()->findChildren<AGMessageView *>();
    for (AGMessageView *view : views) {
        if (view->isVisible() && view->messageLabel())
            return view->messageLabel()->text();
    }
    return QString();
}

// The button of the composer's bar tagged `tag`.
QAbstractButton *barButton(ReplyTextViewController *composer, int tag)
{
    VLKeyboardExView *bar = composer ? composer->keyboardBar() : nullptr;
    if (!bar)
        return nullptr;
    for (QAbstractButton *item : bar->mItemList()) {
        if (VLProgressKeyViewController::viewTag(item) == tag && item->isVisible())
            return item;
    }
    return nullptr;
}

// The native composer of the board 摄影 opened from its write button, its title row taking keys.
MLNewThreadViewController *openPhotoComposer(App &app)
{
    if (!openBoard(app, QStringLiteral("摄影")) || !clickedOnceSettled(shownWidget<QWidget>(app, QStringLiteral("writeButton"))))
        return nullptr;
    MLNewThreadViewController *writing = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        writing = qobject_cast<MLNewThreadViewController *>(sheetScreen(app));
        return writing && writing->isVisible() && !app.lists()->presentedViewController()->isBeingPresented()
               && writing->keyboardBar() && writing->keyboardBar()->isVisible();
    }, 20000);
    return shown ? writing : nullptr;
}

} // namespace

class TestNewcomerTourSurfaces : public QObject {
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
        Favories::defaultFavories()->clear();
    }
    void cleanup() { DialogTestHook::setAnswerer({}); }
    void welcomeAndWeather_data() { addSizeAndThemeRows(); }
    void welcomeAndWeather();
    void boardsBookmarksAndOwnPage_data() { addSizeAndThemeRows(); }
    void boardsBookmarksAndOwnPage();
    void composerPictureSheetAndFilePicker_data() { addSizeAndThemeRows(); }
    void composerPictureSheetAndFilePicker();
    void composerPhraseDraftAndSent_data() { addSizeAndThemeRows(); }
    void composerPhraseDraftAndSent();
    void favouriteIsTold_data() { addSizeAndThemeRows(); }
    void favouriteIsTold();
};

// The welcome page's paging buttons look disabled (nothing to page yet); the weather sheet.
void TestNewcomerTourSurfaces::welcomeAndWeather()
{
    App app(QStringLiteral("welcome-weather"));
    QVERIFY(listsAtRowSize(app));
    DetailViewController *reader = app.reader();
    for (QAbstractButton *button : {reader->firstBtn(), reader->prevBtn(), reader->nextPageBtn(), reader->lastPageBtn(),
                                    reader->choosePageBtn(), reader->shareBtn()}) {
        QVERIFY(button);
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    }
    app.shot(QStringLiteral("welcome"));

    // The hot list's weather item opens the sheet.
    auto *hot = app.tab<HotViewController>(Hot);
    WeatherBarBtn *item = hot->getWeatherItem();
    QVERIFY(item && item->widget());
    TOUR_CLICK(item->widget());
    WeatherView *panel = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((panel = shownWidget<WeatherView>(app)) && panel->hasFocus(), 10000);
    QWidget *bar = shownWidget<QWidget>(app, QStringLiteral("navView"));
    QVERIFY(bar && settledUnderMouse(bar));
    app.shot(QStringLiteral("weather"));
    const QImage window = app.window()->grab().toImage();
    // Its bar's titles read on their blue, and its ground follows the theme.
    for (const char *name : {"backButton", "titleLable", "refreshButton"}) {
        QWidget *text = bar->findChild<QWidget *>(QLatin1String(name));
        QVERIFY(text);
        const QString words = qobject_cast<QAbstractButton *>(text) ? qobject_cast<QAbstractButton *>(text)->text()
                                                                     : qobject_cast<QLabel *>(text)->text();
        const InkContrast measured = drawnText(window, text, app.window(), words);
        QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1 %2:1").arg(words).arg(measured.ratio, 0, 'f', 2)));
    }
    const QRect sheet(panel->mapTo(app.window(), QPoint(0, 0)), panel->size());
    const QColor ground = ContrastRatio::commonestColour(window, sheet, 3);
    QVERIFY2(groundOfTheTheme(ground, app.night()), qPrintable(ground.name()));
    // The sheet covers the reader's bar whole or leaves it whole: no sliver of its title.
    QWidget *readerBar = reader->topToolbar();
    const int barBottom = readerBar->mapTo(app.window(), QPoint(0, readerBar->height())).y();
    const int sheetTop = bar->mapTo(app.window(), QPoint(0, 0)).y();
    QVERIFY2(sheetTop <= 0 || sheetTop >= barBottom, qPrintable(QStringLiteral("sheet at %1, bar ends at %2").arg(sheetTop).arg(barBottom)));

    // → turns the forecast to its second page; the first dot turns it back.
    VLCustomScrollView *pages = panel->mCSView();
    UserInput::press(Qt::Key_Right);
    QTRY_VERIFY(pages->currentPageIndex() == 1 && pages->contentOffset() == pages->contentOffsetForPageAtIndex(1));
    QCOMPARE(panel->mPageControl()->currentPage(), 1);
    app.shot(QStringLiteral("weather-second-page"));
    NLPageControl *dots = panel->mPageControl();
    TOUR_CLICK(dots, dots->rectForNumberOfPages(0).center().toPoint());
    QTRY_VERIFY(pages->currentPageIndex() == 0 && pages->contentOffset() == pages->contentOffsetForPageAtIndex(0));
    QCOMPARE(dots->currentPage(), 0);
    app.shot(QStringLiteral("weather-first-page"));
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!shownWidget<WeatherView>(app), 10000);
}

// The board index's empty area says so and does not fold; the bookmarks' clear-all alert speaks
// of right-click and Delete, in the theme's colours, and Esc keeps the list; an empty 我的收藏 says
// so; the own user page has no blacklist button.
void TestNewcomerTourSurfaces::boardsBookmarksAndOwnPage()
{
    // A thread read before, so that the history has its clear row.
    auto read = std::make_shared<BBSItem>();
    read->setUrlString(QStringLiteral("http://bbs.molan.test/post-free-4512378-1.shtml"));
    read->setTitle(QStringLiteral("读过的帖子"));
    History::defaultHistory()->addHistory(read);
    App app(QStringLiteral("boards-bookmarks"));
    QVERIFY(listsAtRowSize(app));

    TOUR_CLICK(app.tabButton(Boards));
    auto *boards = app.tab<ListViewController_iPad>(Boards);
    TableView *table = boards->tableView();
    QTRY_VERIFY_WITH_TIMEOUT(!boards->isLoading() && table->numberOfSections() == 8, 10000);
    CustomHeader *empty = nullptr;
    QTRY_VERIFY((empty = qobject_cast<CustomHeader *>(table->headerViewForSection(2))) && empty->isVisible());
    QCOMPARE(empty->title(), QStringLiteral("站务（本区暂无版块）"));
    QVERIFY(empty->arrowView()->isHidden());
    TOUR_CLICK(empty, QPoint(100, empty->height() / 2));
    QCOMPARE(table->numberOfRowsInSection(2), 0);
    app.shot(QStringLiteral("empty-area"));

    TOUR_CLICK(app.tabButton(Bookmarks));
    auto *bookmarks = app.tab<FavorViewController>(Bookmarks);
    TableView *rows = bookmarks->tableView();
    QTRY_VERIFY(app.tabs()->selectedViewController() == bookmarks && rows->numberOfRowsInSection(0) == 2);
    MoreCell *clear = nullptr;
    QTRY_VERIFY((clear = qobject_cast<MoreCell *>(rows->cellForRowAtIndexPath(IndexPath(0, 1)))) && clear->isVisible());
    QList<DialogRecord> asked;
    QColor alertGround;
    double weakest = 21;
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        QTimer::singleShot(0, qApp, [&, record] {
            AlertOverlay *overlay = nullptr;
            QTest::qWaitFor([&] { return (overlay = shownWidget<AlertOverlay>(app)) && overlay->box()->isVisible(); }, 3000);
            if (overlay) {
                app.shot(QStringLiteral("clear-all-alert"));
                const QImage window = app.window()->grab().toImage();
                QFrame *box = overlay->box();
                alertGround = ContrastRatio::commonestColour(window, QRect(box->mapTo(app.window(), QPoint(0, 0)), box->size()), 2);
                for (QPushButton *button : box->findChildren<QPushButton *>())
                    weakest = qMin(weakest, drawnText(window, button, app.window(), button->text()).ratio);
            }
            // Esc backs out, as everywhere: the list stays.
            UserInput::press(Qt::Key_Escape);
            if (!QTest::qWaitFor([&] { return !shownWidget<AlertOverlay>(app); }, 3000))
                DialogTestHook::pressButton(int(record.buttonTitles.indexOf(QStringLiteral("取消"))));
        });
        return std::nullopt;
    });
    TOUR_CLICK(clear);
    QTRY_COMPARE(asked.size(), 1);
    QTRY_VERIFY(alertGround.isValid());
    DialogTestHook::setAnswerer({});
    const QString message = asked.constFirst().message;
    QVERIFY2(message.contains(QStringLiteral("右键")) && message.contains(QStringLiteral("Delete")) && !message.contains(QStringLiteral("滑动")),
             qPrintable(message));
    QVERIFY2(groundOfTheTheme(alertGround, app.night()), qPrintable(alertGround.name()));
    QVERIFY2(weakest >= kBodyTextFloor, qPrintable(QString::number(weakest)));
    QTRY_COMPARE(rows->numberOfRowsInSection(0), 2);

    // 我的收藏 with nothing in it says so, whole and legible, where its rows would be.
    ChannelView *strip = bookmarks->topSectionScrollView()->channelView();
    TOUR_CLICK(strip, strip->touchRect(1).center().toPoint());
    QTRY_COMPARE(Settings::defaultSetting()->favorOption(), 1);
    QCOMPARE(rows->numberOfRowsInSection(0), 0);
    const QString none = QStringLiteral("还没有收藏的帖子，读帖时在菜单中收藏");
    QTRY_COMPARE(EmptyListNote::shown(rows), none);
    auto *note = qobject_cast<QLabel *>(rows->tableFooterView());
    QVERIFY(note && note->isVisible());
    QVERIFY2(cutLabels(rows).isEmpty(), qPrintable(cutLabels(rows).join(QStringLiteral("; "))));
    app.shot(QStringLiteral("no-favourites"));
    const InkContrast noteInk = drawnText(app.window()->grab().toImage(), note, app.window(), none);
    QVERIFY2(noteInk.ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1:1").arg(noteInk.ratio, 0, 'f', 2)));
    TOUR_CLICK(strip, strip->touchRect(0).center().toPoint());
    QTRY_COMPARE(rows->numberOfRowsInSection(0), 2);
    QCOMPARE(EmptyListNote::shown(rows), QString());

    TOUR_CLICK(app.tabButton(Setup));
    auto *settings = app.tab<SettingViewController_iPad>(Setup);
    QTRY_COMPARE(app.tabs()->selectedViewController(), settings);
    TableViewCell *own = nullptr;
    QTRY_VERIFY((own = settings->tableView()->cellForRowAtIndexPath(IndexPath(0, 0))) && own->isVisible());
    TOUR_CLICK(own);
    UserAccountViewController *page = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((page = qobject_cast<UserAccountViewController *>(app.lists()->topViewController())) && page->isVisible()
                                 && navigationSettled(app.lists()), 10000);
    QVERIFY(page->filterLabel() && !page->filterLabel()->isVisible());
    QVERIFY(!shownText(page->view(), QStringLiteral("加入黑名单")));
    app.shot(QStringLiteral("own-page"));
}

// The composer's picture button: its sheet points at it; 相册 opens a file picker in Chinese.
void TestNewcomerTourSurfaces::composerPictureSheetAndFilePicker()
{
    App app(QStringLiteral("picture-sheet"));
    QVERIFY(listsAtRowSize(app));
    MLNewThreadViewController *writing = openPhotoComposer(app);
    QVERIFY(writing);
    // The bar's buttons serve the text: a person clicks into it first (the title has the keys).
    auto *text = writing->view()->findChild<QPlainTextEdit *>();
    QVERIFY(text && text->isVisible());
    TOUR_CLICK(text, QPoint(40, 12));
    QTRY_VERIFY(text->hasFocus());
    QAbstractButton *picture = barButton(writing, ReplyTextViewController::kCameraButtonTag);
    QVERIFY(picture);
    TOUR_CLICK(picture);
    PopoverController *sheet = nullptr;
    QTRY_VERIFY((sheet = PopoverController::current()) && sheet->isPopoverVisible());
    QPushButton *album = nullptr;
    QTRY_VERIFY((album = qobject_cast<QPushButton *>(shownText(app.window(), QStringLiteral("相册")))) && settledUnderMouse(album));
    app.shot(QStringLiteral("picture-sheet"));
    // Its arrow points at the button: the box lies beside it, the arrow on the side facing it.
    const QRect button(picture->mapTo(app.window(), QPoint(0, 0)), picture->size());
    const QRect box = sheet->popoverFrame();
    QVERIFY(sheet->popoverArrowDirection() != 0);
    QVERIFY2(box.left() <= button.center().x() && button.center().x() <= box.right(),
             qPrintable(QStringLiteral("box %1..%2, button at %3").arg(box.left()).arg(box.right()).arg(button.center().x())));
    QVERIFY2(qMin(qAbs(box.bottom() - button.top()), qAbs(button.bottom() - box.top())) <= PopoverOverlay::kArrow + 16,
             qPrintable(QStringLiteral("box %1..%2, button %3..%4").arg(box.top()).arg(box.bottom()).arg(button.top()).arg(button.bottom())));

    TOUR_CLICK(album);
    QFileDialog *picker = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((picker = app.window()->findChild<QFileDialog *>()) && picker->isVisible(), 10000);
    const QStringList words = shownTexts(picker);
    Screenshot::keep(picker->grab().toImage(), QStringLiteral("newcomer-file-picker-%1x%2-%3")
                                                    .arg(app.size().width()).arg(app.size().height()).arg(app.night() ? "night" : "day"));
    for (const QString &english : {QStringLiteral("Look in:"), QStringLiteral("File name:"), QStringLiteral("Files of type:"),
                                   QStringLiteral("&Open"), QStringLiteral("Open"), QStringLiteral("Cancel")})
        QVERIFY2(!words.contains(english), qPrintable(words.join(QLatin1Char('|'))));
    QVERIFY2(words.contains(QStringLiteral("取消")), qPrintable(words.join(QLatin1Char('|'))));
    // Its words read on its ground, which follows the night.
    const QImage drawn = picker->grab().toImage();
    const QColor pickerGround = ContrastRatio::commonestColour(drawn, drawn.rect(), 3);
    QVERIFY2(groundOfTheTheme(pickerGround, app.night()), qPrintable(pickerGround.name()));
    int labels = 0;
    for (QLabel *label : picker->findChildren<QLabel *>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++labels;
        const InkContrast measured = drawnText(drawn, label, picker, label->text().remove(QLatin1Char('&')));
        QVERIFY2(measured.ratio >= kBodyTextFloor, qPrintable(QStringLiteral("%1 %2:1").arg(label->text()).arg(measured.ratio, 0, 'f', 2)));
    }
    QVERIFY(labels > 0);
    picker->reject();
    QTRY_VERIFY(!picker->isVisible());
}

// A phrase inserted below many lines shows above the bar; Esc's draft question stands in the
// middle with no arrow; the thread sent is told in a notice once the composer has closed.
void TestNewcomerTourSurfaces::composerPhraseDraftAndSent()
{
    App app(QStringLiteral("phrase-draft"));
    QVERIFY(listsAtRowSize(app));
    MLNewThreadViewController *writing = openPhotoComposer(app);
    QVERIFY(writing);
    UserInput::type(QStringLiteral("雪"));
    auto *text = writing->view()->findChild<QPlainTextEdit *>();
    QVERIFY(text && text->isVisible());
    TOUR_CLICK(text, QPoint(40, 12));
    QTRY_VERIFY(text->hasFocus());
    for (int line = 1; line <= 12; ++line) {
        UserInput::type(QStringLiteral("第%1行").arg(line));
        UserInput::press(Qt::Key_Return);
    }
    QAbstractButton *phrases = barButton(writing, ReplyTextViewController::kWordButtonTag);
    QVERIFY(phrases);
    TOUR_CLICK(phrases);
    VLWordsView *words = nullptr;
    QTRY_VERIFY((words = writing->mWordsView()) && words->isVisible() && words->mTableView()->numberOfRowsInSection(0) > 0);
    TableViewCell *first = nullptr;
    QTRY_VERIFY((first = words->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))) && settledUnderMouse(first));
    const QString phrase = shownTexts(first).value(0);
    QVERIFY(!phrase.isEmpty());
    TOUR_CLICK(first);
    QTRY_VERIFY(text->toPlainText().contains(phrase));
    // The line of the phrase lies whole above the bar, in the text's visible part.
    QWidget *bar = writing->keyboardBar();
    QTRY_VERIFY(settledUnderMouse(bar));
    const QRect cursor = text->cursorRect();
    const QPoint cursorTop = text->viewport()->mapTo(app.window(), cursor.topLeft());
    const int barTop = bar->mapTo(app.window(), QPoint(0, 0)).y();
    const int textTop = text->mapTo(app.window(), QPoint(0, 0)).y();
    QVERIFY2(cursorTop.y() >= textTop && cursorTop.y() + cursor.height() <= barTop,
             qPrintable(QStringLiteral("line %1..%2, bar at %3").arg(cursorTop.y()).arg(cursorTop.y() + cursor.height()).arg(barTop)));
    app.shot(QStringLiteral("phrase-inserted"));

    // Esc asks about the draft, in the middle of the composer without an arrow; 取消 stays.
    QList<DialogRecord> asked;
    int arrow = -1;
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        QTimer::singleShot(0, qApp, [&, record] {
            QTest::qWaitFor([&] { return PopoverController::current() && PopoverController::current()->isPopoverVisible(); }, 3000);
            if (PopoverController *sheet = PopoverController::current())
                arrow = sheet->popoverArrowDirection();
            app.shot(QStringLiteral("draft-question"));
            DialogTestHook::pressButton(record.cancelButtonIndex);
        });
        return std::nullopt;
    });
    UserInput::press(Qt::Key_Escape);
    QTRY_COMPARE(asked.size(), 1);
    QTRY_VERIFY(arrow >= 0);
    DialogTestHook::setAnswerer({});
    QCOMPARE(arrow, 0);
    QVERIFY(asked.constFirst().buttonTitles.contains(QStringLiteral("删除草稿")));
    QTRY_VERIFY(app.lists()->presentedViewController() && text->isVisible());

    // Sent: the composer closes and a notice tells that the thread went out.
    QWidget *send = shownWidget<QWidget>(app, QStringLiteral("rightSendBtn"));
    QVERIFY(send);
    DialogTestHook::clearShownDialogs();
    TOUR_CLICK(send);
    QTRY_VERIFY_WITH_TIMEOUT(!app.lists()->presentedViewController(), 30000);
    const auto told = [] {
        const QList<DialogRecord> shown = DialogTestHook::shownDialogs();
        return std::any_of(shown.cbegin(), shown.cend(), [](const DialogRecord &record) {
            return record.dialog && record.message.contains(QStringLiteral("成功"));
        });
    };
    QTRY_VERIFY(told());
    QTRY_VERIFY(shownWidget<AlertOverlay>(app));
    app.shot(QStringLiteral("sent-told"));
}

// 收藏帖子 in the reader's menu is told by a status message.
void TestNewcomerTourSurfaces::favouriteIsTold()
{
    App app(QStringLiteral("favourite"));
    QVERIFY(listsAtRowSize(app));
    auto *hot = app.tab<HotViewController>(Hot);
    TableView *table = hot->tableView();
    QTRY_VERIFY_WITH_TIMEOUT(!hot->isLoading() && navigationSettled(app.lists()) && firstThreadRow(table, 0), 10000);
    ItemCell *row = firstThreadRow(table, 0);
    TOUR_CLICK(row, QPoint(150, row->height() / 2));
    DetailViewController *reader = app.reader();
    QTRY_VERIFY_WITH_TIMEOUT(!app.listsShown() && readerShowsPage(reader), 30000);
    TOUR_CLICK(reader->shareBtn());
    QTRY_VERIFY(reader->toolPanel() && reader->toolPanel()->isVisible());
    QAbstractButton *favour = reader->toolPanel()->btnFavor();
    QVERIFY(favour && settledUnderMouse(favour));
    QCOMPARE(favour->text(), QStringLiteral("收藏帖子"));
    TOUR_CLICK(favour);
    QTRY_COMPARE(shownStatusMessage(app), QStringLiteral("帖子收藏成功"));
    QVERIFY(Favories::defaultFavories()->isFavor(reader->mBBSItem()));
    app.shot(QStringLiteral("favourite-told"));
}

MOLAN_TEST_MAIN(TestNewcomerTourSurfaces)
#include "tst_newcomer_tour_surfaces.moc"
