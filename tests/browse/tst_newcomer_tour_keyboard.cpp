// A newcomer who works the app from the keyboard alone, at 1440x900 and 820x560, by day and at
// night: no pointer, only keys sent where the focus is, as a person's keys go. From launch the
// lists have the keys, their first row marked (↓ and Return open a thread), the page has them once
// the thread shows (→ pages on), Shift+Tab leaves the page for the window's controls and Tab comes
// back; from the bar Shift+Tab comes into the page at its last button (更多精彩) and Tab goes on
// out of it. The reader's 设 opens its settings in a sheet that takes the keys: Space and Return
// act in it, never on the page behind, and Esc gives the keys back to 设. Return presses the
// button with the keys: the list button opens the lists again, whose keys stay in them (the reader
// behind neither scrolls nor hides its bar, also after an alert from the settings came and went),
// the boards tab is chosen, an area unfolded from its header, and a marked board and one of its
// threads open. After End, Tab goes on through the page from what shows, each stop in sight above
// the bar and framed. The bar's menu opens the reply form, typed into at once and again after 取消
// in the draft question; opened again, it is typed into and sent from its 发表 (Tab, Space), and
// the thread's last page shows the reply with the keys on it; a post's 举报 opens the report, whose
// Tab goes round its reason, back and send, and once it is closed the keys are on that 举报 again.
// From launch, logged out, the settings tab's 用户中心 opens the login: a wrong password is refused
// with its reason by the fields and typed over, and the keys come back to the row; its 城市天气 row
// asks how to choose the city, the sheet is answered by its keys, and the city search, typed into
// at once, takes a city with ↓ and Return; the keys wait on the list button, and the row then
// shows the city. The board 摄影's composers are worked by keys: Tab leaves their text for the
// next control and goes round their fields and buttons as they are read, and Return on send sends
// the reply. After each step the frame is where the keys are and nowhere else, read from the drawn
// pixels. A picture of each step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"
#include "TourReading.h"

#include "InkContrast.h"

#include "SampleForum.h"
#include "SampleRequest.h"
#include "StatusMessages.h"
#include "TestEnvironment.h"
#include "platform/BarButtonItem.h"
#include "platform/DialogTestHook.h"
#include "platform/KeyFocusFrame.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "platform/DelayedPerform.h"
#include "screens/VLWeather/CalWeather.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReportThreadViewController.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/account/mlReplyTextViewController_ipad.h"
#include "screens/browse/ButtonCell.h"
#include "screens/browse/CustomHeader.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "screens/reader/ThreadToolBar.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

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

// For each edge of `widget` (top, bottom, left, right), the share of the pixels of the frame's
// band along it (its middle half, the frame's width deep) drawn in the frame's ink, within the
// rounding of a premultiplied paint: near 1 where the frame shows, near 0 where it does not.
QList<double> inkAlongEdges(App &app, const QImage &picture, const QWidget *widget)
{
    const qreal scale = picture.devicePixelRatio();
    const QColor ink = Settings::defaultSetting()->frontColor();
    const QRect box(widget->mapTo(app.window(), QPoint(0, 0)), widget->size());
    const int band = KeyFocusFrame::kWidth;
    const QList<QRect> bands{
        QRect(box.left() + box.width() / 4, box.top(), box.width() / 2, band),
        QRect(box.left() + box.width() / 4, box.bottom() + 1 - band, box.width() / 2, band),
        QRect(box.left(), box.top() + box.height() / 4, band, box.height() / 2),
        QRect(box.right() + 1 - band, box.top() + box.height() / 4, band, box.height() / 2),
    };
    QList<double> shares;
    for (const QRect &edge : bands) {
        const QRect drawn = QRect(QPoint(int(edge.left() * scale), int(edge.top() * scale)), edge.size() * scale) & picture.rect();
        qint64 inked = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y) {
            for (int x = drawn.left(); x <= drawn.right(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                inked += qAbs(colour.red() - ink.red()) <= 4 && qAbs(colour.green() - ink.green()) <= 4 && qAbs(colour.blue() - ink.blue()) <= 4;
            }
        }
        shares << (drawn.isEmpty() ? 0.0 : double(inked) / (qint64(drawn.width()) * drawn.height()));
    }
    return shares;
}

QString edgesText(const QList<double> &shares)
{
    QStringList texts;
    for (double share : shares)
        texts << QString::number(share, 'f', 2);
    return texts.join(QLatin1Char('/'));
}

// The frame shows round `widget`: three of its edges at least drawn in the ink (a bar's hairline
// may lie over the fourth).
bool framedInPixels(const QList<double> &shares)
{
    return std::count_if(shares.cbegin(), shares.cend(), [](double share) { return share >= 0.8; }) >= 3;
}

// No frame shows round `widget`: at most one of its edges drawn much in the ink (a line of text
// or a scroll bar may run along one).
bool unframedInPixels(const QList<double> &shares)
{
    return std::count_if(shares.cbegin(), shares.cend(), [](double share) { return share >= 0.5; }) <= 1;
}

// Where the frame must show now: on the control that has the keys, or on the row a list with
// the keys marks; nullptr where the keys show themselves (a field's caret, a page's outline).
QWidget *frameBelongsOn()
{
    QWidget *focus = keys();
    if (auto *table = qobject_cast<TableView *>(focus))
        return table->cellForRowAtIndexPath(table->currentIndexPath());
    return focus && KeyFocusFrame::framed(focus) ? focus : nullptr;
}

// Watches the frame through a path: after each step it is drawn over the control with the keys
// (or the marked row) and over none of the controls it was seen on before, and no other frame
// shows in the window.
class FrameWatch {
public:
    explicit FrameWatch(App &app) : m_app(app) {}

    // What is wrong with the frame now, or an empty text.
    QString wrong()
    {
        QStringList faults;
        const QImage picture = m_app.window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QWidget *place = frameBelongsOn();
        if (place) {
            const QList<double> shares = inkAlongEdges(m_app, picture, place);
            if (!framedInPixels(shares))
                faults << QStringLiteral("%1 has the keys but shows no frame (its edges %2 in the ink)").arg(UserInput::describe(place), edgesText(shares));
            if (!m_seen.contains(place))
                m_seen << place;
        }
        for (const QPointer<QWidget> &before : std::as_const(m_seen)) {
            if (!before || before == place || !before->isVisible())
                continue;
            const QList<double> shares = inkAlongEdges(m_app, picture, before);
            if (!unframedInPixels(shares))
                faults << QStringLiteral("a frame stayed on %1 (its edges %2 in the ink)").arg(UserInput::describe(before), edgesText(shares));
        }
        const QList<QWidget *> frames = m_app.window()->findChildren<QWidget *>(QStringLiteral("keyFocusFrame"));
        for (QWidget *frame : frames) {
            if (frame->isVisible() && frame->parentWidget() != place)
                faults << QStringLiteral("a frame shows on %1").arg(UserInput::describe(frame->parentWidget()));
        }
        return faults.join(QLatin1Char('\n'));
    }

private:
    App &m_app;
    QList<QPointer<QWidget>> m_seen;
};

// The text of the element that has the keys inside a web page.
QString pageFocusText(WebView *view)
{
    return view->stringByEvaluatingJavaScript(
        QStringLiteral("document.activeElement && document.activeElement !== document.body ? document.activeElement.textContent.trim() : ''"));
}

// How far the page is scrolled.
int pageScroll(WebView *view)
{
    return view->stringByEvaluatingJavaScript(QStringLiteral("String(Math.round(window.scrollY))")).toInt();
}

// Whether the reader's bar lies in the window (not slid away).
bool barInSight(DetailViewController *reader)
{
    QWidget *bar = reader->whiteToolbar();
    return bar && bar->isVisible() && bar->y() < reader->view()->height();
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

// Which element of the page has the keys (its place among the page's elements), -1 for none.
int pageFocusIndex(WebView *view)
{
    return view->stringByEvaluatingJavaScript(QStringLiteral(
        "String(Array.prototype.indexOf.call(document.querySelectorAll('*'), document.activeElement))")).toInt();
}

// What is wrong with the element that has the page's keys, or an empty text: it lies whole in the
// part of the page that shows (inside the view, clear of the reader's bar laid over the page's
// foot), and shows that it has the keys (a ring or an outline).
QString pageFocusUnseen(DetailViewController *reader)
{
    WebView *view = reader->webView();
    const QStringList parts = view->stringByEvaluatingJavaScript(QStringLiteral(
        "(function () { var e = document.activeElement;"
        " if (!e || e === document.body || e === document.documentElement) return '';"
        " var r = e.getBoundingClientRect(), s = getComputedStyle(e);"
        " return [r.left, r.top, r.width, r.height, window.innerWidth, s.outlineStyle, parseFloat(s.outlineWidth) || 0,"
        " (e.textContent || '').trim().slice(0, 12)].join('|'); })()")).split(QLatin1Char('|'));
    if (parts.size() < 8)
        return QStringLiteral("nothing in the page has the keys");
    // The page's pixels to the view's.
    const qreal scale = parts.at(4).toDouble() > 0 ? view->width() / parts.at(4).toDouble() : 1.0;
    const QRect box = QRectF(parts.at(0).toDouble() * scale, parts.at(1).toDouble() * scale, parts.at(2).toDouble() * scale,
                             parts.at(3).toDouble() * scale).toAlignedRect();
    const QRect inReader(view->mapTo(reader->view(), box.topLeft()), box.size());
    QStringList faults;
    if (!view->rect().contains(box))
        faults << QStringLiteral("lies out of the view (%1,%2 %3x%4)").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
    if (barInSight(reader) && reader->whiteToolbar()->geometry().intersects(inReader))
        faults << QStringLiteral("lies under the bar");
    if (parts.at(5) == QLatin1String("none") || parts.at(6).toDouble() <= 0)
        faults << QStringLiteral("shows no frame");
    return faults.isEmpty() ? QString() : QStringLiteral("\"%1\" has the page's keys but %2").arg(parts.at(7), faults.join(QStringLiteral(", ")));
}

// Presses Tab (Shift+Tab when `backward`) once in the page and waits until the page's keys have
// moved to another element or left the page. Answers what is wrong with where they went (see
// pageFocusUnseen), or an empty text; `left` tells whether they left the page.
QString tabInPage(DetailViewController *reader, bool backward, bool *left = nullptr)
{
    WebView *view = reader->webView();
    const int before = pageFocusIndex(view);
    UserInput::press(backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
    const bool moved = QTest::qWaitFor([&] { return !keysIn(view) || pageFocusIndex(view) != before; }, 10000);
    if (left)
        *left = !keysIn(view);
    if (!moved)
        return QStringLiteral("Tab did not move the page's keys");
    return keysIn(view) ? pageFocusUnseen(reader) : QString();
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

// The bar's menu (•••) by keys: the page left by Shift+Tab for the bar, ••• reached and opened
// with `openKey`; its keys start on its first button, 回复 (not on the brightness slider, which an
// arrow would move), framed. Answers the menu, or nullptr.
ThreadToolBar *menuByKeys(App &app, FrameWatch &frame, int openKey)
{
    DetailViewController *reader = app.reader();
    if (keysIn(reader->webView())) {
        UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
        if (!QTest::qWaitFor([reader] { return keys() && !keysIn(reader->webView()); })) {
            qWarning("Shift+Tab did not leave the page");
            return nullptr;
        }
    }
    // Along the bar from one of its buttons, else back from the page's side.
    const bool onTheBar = reader->whiteToolbar() && reader->whiteToolbar()->isAncestorOf(keys());
    if (!tabTo(reader->shareBtn(), !onTheBar))
        return nullptr;
    UserInput::press(openKey);
    if (!QTest::qWaitFor([reader] { return reader->toolPanel() && reader->toolPanel()->isVisible() && keysIn(reader->toolPanel()); })) {
        qWarning("the bar's menu did not take the keys: they are on %s", qPrintable(UserInput::describe(keys())));
        return nullptr;
    }
    if (keys() != reader->toolPanel()->btnReply()) {
        qWarning("the menu's keys start on %s, not on 回复", qPrintable(UserInput::describe(keys())));
        return nullptr;
    }
    QString wrong;
    if (!QTest::qWaitFor([&] { return (wrong = frame.wrong()).isEmpty(); }, 10000)) {
        qWarning("%s", qPrintable(wrong));
        return nullptr;
    }
    return reader->toolPanel();
}

// The reply form from the bar's menu, by keys: the menu opened with `openKey` and its 回复 pressed
// with `pressKey`. A picture is taken once 回复 has the keys.
ReplyWebViewController *replyFormByKeys(App &app, FrameWatch &frame, const QString &shot, int openKey, int pressKey)
{
    if (!menuByKeys(app, frame, openKey))
        return nullptr;
    app.shot(shot);
    UserInput::press(pressKey);
    return shownReplyForm(app);
}

// The text box of a composer, shown, or nullptr.
QPlainTextEdit *composerText(ReplyTextViewController *composer)
{
    const QList<QPlainTextEdit *> boxes = composer->view()->findChildren<QPlainTextEdit *>(QStringLiteral("mTextView"));
    for (QPlainTextEdit *box : boxes) {
        if (box->isVisible())
            return box;
    }
    return nullptr;
}

// The shown widget of the window named `name`, or nullptr.
QWidget *shownWidget(App &app, const QString &name)
{
    const QList<QWidget *> all = app.window()->findChildren<QWidget *>(name);
    for (QWidget *widget : all) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The replies the sample forum took through its API since its log was cleared.
QList<SampleRequest> repliesSent()
{
    QList<SampleRequest> replies;
    for (const SampleRequest &request : TestEnvironment::forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"))) {
        if (request.queryValue(QStringLiteral("method")) == QLatin1String("bbs.ice.reply"))
            replies << request;
    }
    return replies;
}

// The board 摄影 from the boards tab, by keys: the tab reached by Tab and chosen with Return, its
// area's header reached by Tab (unfolded with Space when folded), ↓ to the board and Return.
// Answers its list, with its keys, or nullptr.
CategoryController_iPad *photoBoardByKeys(App &app, FrameWatch &frame)
{
    const QString name = QStringLiteral("摄影");
    if (!tabTo(app.tabButton(Boards), false))
        return nullptr;
    UserInput::press(Qt::Key_Return);
    auto *boards = app.tab<ListViewController_iPad>(Boards);
    TableView *index = boards->tableView();
    if (!QTest::qWaitFor([&] { return app.tabs()->selectedViewController() == boards && !boards->isLoading()
                                      && Settings::defaultSetting()->bbsArray().size() == 8 && index->numberOfSections() >= 8; }, 10000))
        return nullptr;
    const QList<std::shared_ptr<BBSArea>> areas = Settings::defaultSetting()->bbsArray();
    int section = -1;
    for (int i = 0; i < areas.size() && section < 0; ++i) {
        for (const auto &topic : areas.at(i)->list()) {
            if (topic && topic->name() == name)
                section = i;
        }
    }
    if (section < 0)
        return nullptr;
    for (int press = 0; press < 60; ++press) {
        QWidget *header = index->headerViewForSection(section);
        if (header && header->hasFocus())
            break;
        UserInput::press(Qt::Key_Tab);
    }
    if (!index->headerViewForSection(section) || !index->headerViewForSection(section)->hasFocus()) {
        qWarning("Tab did not reach the area of %s: the keys are on %s", qPrintable(name), qPrintable(UserInput::describe(keys())));
        return nullptr;
    }
    if (index->numberOfRowsInSection(section) == 0) {
        UserInput::press(Qt::Key_Space);
        if (!QTest::qWaitFor([&] { return index->numberOfRowsInSection(section) > 0; }, 10000))
            return nullptr;
    }
    const auto isPhoto = [&name](TableViewCell *cell) {
        auto *row = qobject_cast<TopicCell *>(cell);
        return row && row->item() && row->item()->name() == name;
    };
    UserInput::press(Qt::Key_Down);
    if (!isPhoto(index->cellForRowAtIndexPath(index->currentIndexPath())) && !downTo(index, isPhoto))
        return nullptr;
    QString wrong;
    if (!QTest::qWaitFor([&] { return (wrong = frame.wrong()).isEmpty(); }, 10000)) {
        qWarning("%s", qPrintable(wrong));
        return nullptr;
    }
    UserInput::press(Qt::Key_Return);
    CategoryController_iPad *list = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        list = qobject_cast<CategoryController_iPad *>(app.lists()->topViewController());
        return list && list->topic() && list->topic()->name() == name && navigationSettled(app.lists()) && list->items()
            && !list->items()->isEmpty() && !list->isLoading() && keysIn(list->tableView());
    }, 20000);
    return shown ? list : nullptr;
}

// Answers the question that comes next by keys, once it is up: ↓ until the keys are on the button
// `title` (framed), then Return. What went wrong is added to `faults`.
void answerByKeys(App &app, FrameWatch &frame, const QString &title, QStringList &faults)
{
    DialogTestHook::setAnswerer([&app, &frame, title, &faults](const DialogRecord &) -> std::optional<int> {
        QTimer::singleShot(0, app.window(), [&frame, title, &faults] {
            if (!QTest::qWaitFor([] { return !keysOnButton().isEmpty(); }))
                faults << QStringLiteral("no button of the question has the keys: %1").arg(UserInput::describe(keys()));
            for (int press = 0; press < 8 && !keysOnButton().isEmpty() && keysOnButton() != title; ++press)
                UserInput::press(Qt::Key_Down);
            if (keysOnButton() != title)
                faults << QStringLiteral("↓ did not reach %1: the keys are on %2").arg(title, UserInput::describe(keys()));
            QString wrong;
            if (!QTest::qWaitFor([&] { return (wrong = frame.wrong()).isEmpty(); }, 10000))
                faults << wrong;
            UserInput::press(Qt::Key_Return);
            // Keys that answered nothing leave it up: it goes, so that the tour goes on to fail.
            if (DialogTestHook::pressButton(-1))
                faults << QStringLiteral("Return did not answer the question");
        });
        return std::nullopt;
    });
}

// The widgets as a person would name them, in order: what a failed comparison of stops shows.
QString described(const QList<QWidget *> &widgets)
{
    QStringList names;
    for (const QWidget *widget : widgets)
        names << UserInput::describe(widget);
    return names.join(QStringLiteral(" | "));
}

// Tab from `from` round a composer until the keys are on `until`: every stop is a field (its
// caret shows) or shows the frame, and nothing is typed on the way. Answers the stops in order.
QList<QWidget *> tabRound(App &app, FrameWatch &frame, QWidget *until, QStringList &faults, int most = 16)
{
    QList<QWidget *> stops;
    for (int press = 0; press < most; ++press) {
        UserInput::press(Qt::Key_Tab);
        QString wrong;
        if (!QTest::qWaitFor([&] { return keys() && (wrong = frame.wrong()).isEmpty(); }, 10000))
            faults << wrong;
        stops << keys();
        if (keys() == until)
            return stops;
    }
    faults << QStringLiteral("%1 presses of Tab did not reach %2").arg(most).arg(UserInput::describe(until));
    return stops;
}

} // namespace

// The frame is where the keys are and nowhere else, once the step's paint has come.
#define FRAME_ON_THE_KEYS(watch)                                                      \
    do {                                                                              \
        QString wrong_;                                                               \
        QTRY_VERIFY2_WITH_TIMEOUT((wrong_ = (watch).wrong()).isEmpty(), qPrintable(wrong_), 10000); \
    } while (false)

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
        // Each path but the one that logs in itself starts logged in, whatever a path before did.
        if (!Settings::defaultSetting()->isLogined())
            QVERIFY(logIn());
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
    void composersByKeys_data() { addThemeRowsAt(QSize(1440, 900)); }
    void composersByKeys() { composers(); }
    void composersByKeysInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void composersByKeysInASmallWindow() { composers(); }

private:
    void reading();
    void reply();
    void city();
    void composers();
};

// Launch to a thread read and paged, the page left for the bar and come back to, the page's
// buttons reached from the bar, the lists opened again by Return and keeping their keys, their
// board index reached and an area unfolded, a board marked; the frame checked after each step.
void TestNewcomerTourKeyboard::reading()
{
    App app(QStringLiteral("keyboard-reading"));
    DetailViewController *reader = app.reader();
    FrameWatch frame(app);
    QVERIFY(listsWithKeysAtRowSize(app));
    // The list shows where the keys are before any key: its first row is marked.
    TableView *hot = shownListTable(app);
    QVERIFY(hot);
    QTRY_VERIFY(hot->currentIndexPath().isValid() && hot->cellForRowAtIndexPath(hot->currentIndexPath()));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("lists-have-the-keys"));

    // ↓ marks the hot list's rows one by one; Return on a thread of several pages opens it.
    QVERIFY(downTo(hot, [](TableViewCell *cell) {
        auto *row = qobject_cast<ItemCell *>(cell);
        return row && row->item() && listedThread(row->item()->urlString()).pages() >= 2;
    }));
    QTRY_VERIFY(hot->cellForRowAtIndexPath(hot->currentIndexPath())->isHighlighted());
    // The marked row shows it on drawn pixels: the highlight behind its texts, framed in the ink.
    TableViewCell *markedRow = hot->cellForRowAtIndexPath(hot->currentIndexPath());
    const QColor highlight = Settings::defaultSetting()->hightLightColor();
    FRAME_ON_THE_KEYS(frame);
    QTRY_VERIFY2(keyFrameContrast(app, markedRow) >= 3.0, qPrintable(QString::number(keyFrameContrast(app, markedRow))));
    QTRY_VERIFY2(shareDrawnIn(app, markedRow, highlight) > 0.5, qPrintable(QString::number(shareDrawnIn(app, markedRow, highlight))));
    app.shot(QStringLiteral("row-marked"));
    const SampleListedThread thread = openCurrentRow(app, hot);
    QVERIFY(thread.id != 0);
    FRAME_ON_THE_KEYS(frame);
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
    FRAME_ON_THE_KEYS(frame);
    QTRY_VERIFY2(keyFrameContrast(app, control) >= 3.0, qPrintable(QString::number(keyFrameContrast(app, control))));
    app.shot(QStringLiteral("tab-left-the-page"));
    UserInput::press(Qt::Key_Tab);
    QTRY_VERIFY2(keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("tab-came-back"));

    // From the bar below the page, Shift+Tab comes into the page at its last button, 更多精彩, and
    // Tab from that goes on to the same control of the bar; 查看原文 is the stop before 更多精彩.
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY2(keys() && !keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    QVERIFY(tabTo(reader->exitPageBtn(), true, 40, true));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("bar-below-the-page"));
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY2(keysIn(reader->webView()) && pageFocusText(reader->webView()) == QStringLiteral("更多精彩"),
                 qPrintable(UserInput::describe(keys()) + QLatin1Char(' ') + pageFocusText(reader->webView())));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("page-entered-at-its-end"));
    UserInput::press(Qt::Key_Tab);
    QTRY_COMPARE(keys(), static_cast<QWidget *>(reader->exitPageBtn()));
    FRAME_ON_THE_KEYS(frame);
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(pageFocusText(reader->webView()), QStringLiteral("更多精彩"));
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(pageFocusText(reader->webView()), QStringLiteral("查看原文"));
    FRAME_ON_THE_KEYS(frame);

    // The list button, reached by Tab along the bar, opens the lists with Return; they have the
    // keys, their row marked, and the button no longer shows them.
    UserInput::press(Qt::Key_Tab);
    QTRY_COMPARE(pageFocusText(reader->webView()), QStringLiteral("更多精彩"));
    UserInput::press(Qt::Key_Tab);
    QTRY_COMPARE(keys(), static_cast<QWidget *>(reader->exitPageBtn()));
    QVERIFY(tabTo(app.listButton(), false));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("list-button-has-the-keys"));

    // 设 beside it opens the reader's settings with Return: the sheet takes the keys, a row of it
    // marked and framed. Space and Return act in the sheet, never on the reader behind: its page
    // neither turns nor scrolls and its bar's menu stays shut. Esc leaves the screen Return opened
    // in the sheet, the keys back on the row that opened it, and Esc again the sheet: the keys are
    // back on 设, framed. Shift+Tab goes back to the list button.
    QWidget *settingsButton = reader->findChild<BarButtonItem *>(QStringLiteral("settingsButton"))->widget();
    QVERIFY(tabTo(settingsButton, false, 4, true));
    FRAME_ON_THE_KEYS(frame);
    const qint64 pageBehind = reader->nextLinks()->currentPage();
    const int scrollBehind = pageScroll(reader->webView());
    UserInput::press(Qt::Key_Return);
    NavigationController *sheet = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((sheet = qobject_cast<NavigationController *>(reader->presentedViewController())) && sheet->isVisible()
                                 && !sheet->isBeingPresented(), 10000);
    auto *sheetSettings = qobject_cast<SettingViewController_iPad *>(sheet->topViewController());
    QVERIFY(sheetSettings && sheetSettings->tableView());
    TableView *sheetRows = sheetSettings->tableView();
    QTRY_VERIFY2(keys() == sheetRows && sheetRows->currentIndexPath().isValid(), qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("settings-sheet-has-the-keys"));
    const IndexPath sheetRow = sheetRows->currentIndexPath();
    UserInput::press(Qt::Key_Space);
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(sheet->topViewController() != sheetSettings && navigationSettled(sheet) && keysIn(sheet->view()), 10000);
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("settings-sheet-took-return"));
    QCOMPARE(reader->presentedViewController(), static_cast<ViewController *>(sheet));
    QCOMPARE(reader->nextLinks()->currentPage(), pageBehind);
    QCOMPARE(pageScroll(reader->webView()), scrollBehind);
    QVERIFY(!reader->toolPanel() || !reader->toolPanel()->isVisible());
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(sheet->topViewController() == sheetSettings && navigationSettled(sheet), 10000);
    QTRY_VERIFY2(keys() == sheetRows && sheetRows->currentIndexPath() == sheetRow, qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QTRY_COMPARE(keys(), settingsButton);
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("settings-sheet-gone"));
    QCOMPARE(pageScroll(reader->webView()), scrollBehind);
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(keys(), app.listButton());
    FRAME_ON_THE_KEYS(frame);

    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY(app.listsShown() && shownListTable(app) && keysIn(shownListTable(app)));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("lists-again"));

    // Keys pressed in the lists stay in them: the page behind neither scrolls nor hides its bar,
    // also once an alert from the settings (清除缓存, 取消) came and went.
    const int scrolled = pageScroll(reader->webView());
    const bool barShown = barInSight(reader);
    const int barLeftMs = DelayedPerform::remainingMs(reader, QStringLiteral("hideNav"));
    QElapsedTimer pressing;
    pressing.start();
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_PageDown), int(Qt::Key_End), int(Qt::Key_Right), int(Qt::Key_J)})
        UserInput::press(key);
    FRAME_ON_THE_KEYS(frame);
    auto *settings = app.tab<SettingViewController_iPad>(Setup);
    QVERIFY(tabTo(app.tabButton(Setup), false));
    FRAME_ON_THE_KEYS(frame);
    UserInput::press(Qt::Key_Return);
    TableView *rows = nullptr;
    QTRY_VERIFY(app.tabs()->selectedViewController() == settings && (rows = settings->tableView()) && rows->numberOfSections() > 0
                && navigationSettled(app.lists()));
    // The tab chosen by the keys keeps them, framed; Tab goes on to the settings list, a row marked.
    QCOMPARE(keys(), static_cast<QWidget *>(app.tabButton(Setup)));
    FRAME_ON_THE_KEYS(frame);
    QVERIFY(tabTo(rows, false, 40, true));
    FRAME_ON_THE_KEYS(frame);
    QVERIFY(downTo(rows, [](TableViewCell *cell) { return isSettingsRow(cell, QStringLiteral("清除缓存")); }));
    FRAME_ON_THE_KEYS(frame);
    QStringList onAlert;
    bool answered = false;
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        if (record.message != QStringLiteral("是否确定清除缓存"))
            return record.cancelButtonIndex;
        QTimer::singleShot(0, app.window(), [&] {
            answered = true;
            // The keys are on the button Return would press, framed.
            if (!QTest::qWaitFor([] { return !keysOnButton().isEmpty(); }))
                onAlert << QStringLiteral("no button of the alert has the keys: %1").arg(UserInput::describe(keys()));
            QString wrong;
            if (!QTest::qWaitFor([&] { return (wrong = frame.wrong()).isEmpty(); }, 10000))
                onAlert << wrong;
            app.shot(QStringLiteral("alert-button-has-the-keys"));
            UserInput::press(Qt::Key_Escape);
        });
        return std::nullopt;
    });
    // The row asks once its press has been taken.
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
    DialogTestHook::setAnswerer({});
    // Esc answered it (a question still up goes now, and the tour fails).
    QVERIFY(!DialogTestHook::pressButton(-1));
    QVERIFY2(onAlert.isEmpty(), qPrintable(onAlert.join(QLatin1Char('\n'))));
    // The keys are back on the settings row they left.
    QTRY_VERIFY2(keys() == rows && isSettingsRow(rows->cellForRowAtIndexPath(rows->currentIndexPath()), QStringLiteral("清除缓存")),
                 qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    for (const int key : {int(Qt::Key_Space), int(Qt::Key_PageDown), int(Qt::Key_End)})
        UserInput::press(key);
    UserInput::press(Qt::Key_Tab);
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY2(app.listsShown() && keysIn(app.lists()->view()), qPrintable(UserInput::describe(keys())));
    QCOMPARE(pageScroll(reader->webView()), scrolled);
    // The bar stays as it was, unless its own time ran out meanwhile.
    if (barShown && barLeftMs > pressing.elapsed())
        QVERIFY(barInSight(reader));
    app.shot(QStringLiteral("keys-stayed-in-the-lists"));

    // The boards tab, reached by Tab and chosen with Return.
    QVERIFY(tabTo(app.tabButton(Boards), false));
    FRAME_ON_THE_KEYS(frame);
    UserInput::press(Qt::Key_Return);
    auto *boards = app.tab<ListViewController_iPad>(Boards);
    QTRY_VERIFY_WITH_TIMEOUT(app.tabs()->selectedViewController() == boards && !boards->isLoading()
                                 && Settings::defaultSetting()->bbsArray().size() == 8
                                 && boards->tableView()->numberOfSections() >= 8, 10000);
    FRAME_ON_THE_KEYS(frame);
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
    FRAME_ON_THE_KEYS(frame);
    QVERIFY(downTo(index, [](TableViewCell *cell) { return qobject_cast<TopicCell *>(cell) != nullptr; }));
    QTRY_VERIFY(index->cellForRowAtIndexPath(index->currentIndexPath())->isHighlighted());
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("board-marked"));

    // Return opens the marked board's threads, as a click does, and the keys go with them: a
    // thread is marked at once, ↓ marks the next and Return opens it.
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
    FRAME_ON_THE_KEYS(frame);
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
    // The keys went with the thread to its page, not back to the list button, and no frame is
    // left behind.
    QTRY_VERIFY2(keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("board-thread-by-keys"));
}

// Tab through a thread's page after End; the reply form from the bar's menu, typed into at once
// and after 取消, then sent; a post's report by keys, and Tab through the page after it.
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

    // End shows the page's foot, and Tab goes on from what shows there (the page does not jump
    // back to its top): each stop lies in sight, clear of the bar over the page's foot, and shows
    // its frame, until Tab leaves the page for the bar.
    QVERIFY(settledOnPage(reader, 1));
    UserInput::press(Qt::Key_End);
    int atEnd = -1;
    QTRY_VERIFY(pageScroll(reader->webView()) > 0 && [&] {
        const int now = pageScroll(reader->webView());
        return std::exchange(atEnd, now) == now;
    }());
    bool leftThePage = false;
    for (int press = 0; press < 40 && !leftThePage; ++press) {
        const QString wrong = tabInPage(reader, false, &leftThePage);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Tab %1 after End: %2").arg(press + 1).arg(wrong)));
        if (press == 0)
            QVERIFY2(pageScroll(reader->webView()) >= atEnd / 2, qPrintable(QString::number(pageScroll(reader->webView()))));
    }
    QVERIFY(leftThePage);
    app.shot(QStringLiteral("tab-after-end-left-the-page"));

    // The bar's menu (•••) from the keyboard (Space), then its 回复 (Return): the keys in the
    // form, no frame left on the bar or the menu.
    FrameWatch frame(app);
    ReplyWebViewController *form = replyFormByKeys(app, frame, QStringLiteral("menu-reply-has-the-keys"), Qt::Key_Space, Qt::Key_Return);
    QVERIFY(form);

    // The form has the caret: what is typed at once goes into its text area.
    QTRY_VERIFY_WITH_TIMEOUT(keysIn(form->webView()) && form->webView()->isEditingText(), 10000);
    FRAME_ON_THE_KEYS(frame);
    UserInput::type(QStringLiteral("abc"));
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(form), QStringLiteral("abc"), 30000);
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
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(form), QStringLiteral("abcmore"), 30000);
    app.shot(QStringLiteral("reply-typed-after-cancel"));
    answer = QStringLiteral("删除草稿");
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 2);
    DialogTestHook::setAnswerer({});

    // Opened again, the form is empty (the draft went); what is typed goes in, Tab leaves the text
    // for the form's 发表 and Space sends it.
    form = replyFormByKeys(app, frame, QStringLiteral("menu-reply-again"), Qt::Key_Return, Qt::Key_Space);
    QVERIFY(form);
    QTRY_VERIFY_WITH_TIMEOUT(keysIn(form->webView()) && form->webView()->isEditingText(), 10000);
    QCOMPARE(textAreaValue(form), QString());
    const QString typed = QStringLiteral("键盘写的回复 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    UserInput::type(typed);
    QTRY_COMPARE_WITH_TIMEOUT(textAreaValue(form), typed, 30000);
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
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("sent-reply-on-the-last-page"));

    // A post's 举报, reached by Tab through the page (each stop in sight and framed), opens the
    // report with Return, its reason with the keys. Tab goes on to back and send at its top, each
    // framed, and round to the reason; Shift+Tab the other way.
    for (int press = 0; press < 30 && pageFocusText(reader->webView()) != QStringLiteral("举报"); ++press) {
        bool left = false;
        const QString wrong = tabInPage(reader, false, &left);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        QVERIFY2(!left, "Tab left the page before a 举报");
    }
    QCOMPARE(pageFocusText(reader->webView()), QStringLiteral("举报"));
    app.shot(QStringLiteral("report-link-has-the-keys"));
    UserInput::press(Qt::Key_Return);
    ReportThreadViewController *report = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((report = qobject_cast<ReportThreadViewController *>(reader->presentedViewController()))
                                 && report->isVisible() && composerText(report) && keys() == composerText(report),
                             20000);
    QWidget *reportBack = report->view()->findChild<QWidget *>(QStringLiteral("btnBack"));
    QWidget *reportSend = report->view()->findChild<QWidget *>(QStringLiteral("btnSend"));
    QVERIFY(reportBack && reportSend);
    for (const bool backward : {false, true}) {
        QList<QWidget *> stops;
        for (int press = 0; press < 3; ++press) {
            UserInput::press(backward ? Qt::Key_Backtab : Qt::Key_Tab, backward ? Qt::ShiftModifier : Qt::NoModifier);
            QTRY_VERIFY2(keysIn(report->view()), qPrintable(UserInput::describe(keys())));
            FRAME_ON_THE_KEYS(frame);
            stops << keys();
        }
        QVERIFY2(stops.contains(reportBack) && stops.contains(reportSend) && stops.last() == composerText(report),
                 qPrintable(UserInput::describe(stops.value(0)) + QLatin1Char(' ') + UserInput::describe(stops.value(1)) + QLatin1Char(' ')
                            + UserInput::describe(stops.value(2))));
        if (!backward)
            app.shot(QStringLiteral("report-tab-round"));
    }
    QCOMPARE(composerText(report)->toPlainText(), QStringLiteral("广告"));

    // Esc closes it (the reason untouched: nothing is asked). The keys are back on the 举报 that
    // opened it, framed, and Tab goes on through the page, each stop in sight and framed.
    QStringList askedOnClose;
    DialogTestHook::setAnswerer([&askedOnClose](const DialogRecord &record) -> std::optional<int> {
        askedOnClose << record.message;
        return record.cancelButtonIndex >= 0 ? record.cancelButtonIndex : 0;
    });
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
    DialogTestHook::setAnswerer({});
    QVERIFY2(askedOnClose.isEmpty(), qPrintable(askedOnClose.join(QLatin1Char('|'))));
    QTRY_VERIFY2(keysIn(reader->webView()), qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    QCOMPARE(pageFocusText(reader->webView()), QStringLiteral("举报"));
    QVERIFY2(pageFocusUnseen(reader).isEmpty(), qPrintable(pageFocusUnseen(reader)));
    app.shot(QStringLiteral("report-closed-keys-on-its-link"));
    bool leftThePageAgain = false;
    for (int press = 0; press < 10 && !leftThePageAgain; ++press) {
        const QString wrong = tabInPage(reader, false, &leftThePageAgain);
        QVERIFY2(wrong.isEmpty(), qPrintable(QStringLiteral("Tab %1 after the report: %2").arg(press + 1).arg(wrong)));
    }
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("tab-after-the-report"));
}

// Launch, logged out, to a login typed over and a city chosen by keys: the settings tab, its
// 用户中心 row and the login, its 城市天气 row, the sheet's 手工选择城市, the city search; the row
// then shows the city.
void TestNewcomerTourKeyboard::city()
{
    // A newcomer not yet logged in, who logs in from the settings first.
    QVERIFY(loggedOutForgotten());
    App app(QStringLiteral("keyboard-city"));
    QVERIFY(listsWithKeysAtRowSize(app));
    auto *settings = app.tab<SettingViewController_iPad>(Setup);

    // The settings tab, reached by Tab and chosen with Space; Tab goes on to its rows, the list
    // itself (on a row's switch or slider, ↓ would work that instead).
    FrameWatch frame(app);
    QVERIFY(tabTo(app.tabButton(Setup), false));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("settings-tab-has-the-keys"));
    UserInput::press(Qt::Key_Space);
    TableView *rows = nullptr;
    QTRY_VERIFY(app.tabs()->selectedViewController() == settings && (rows = settings->tableView()) && rows->numberOfSections() > 0
                && navigationSettled(app.lists()));
    QVERIFY(tabTo(rows, false, 40, true));
    // The list shows where the keys are as soon as Tab reaches it: a row is marked, the first one,
    // 用户中心.
    QTRY_VERIFY(rows->currentIndexPath().isValid());
    FRAME_ON_THE_KEYS(frame);
    const IndexPath userRow = rows->currentIndexPath();
    QVERIFY(isSettingsRow(rows->cellForRowAtIndexPath(userRow), QStringLiteral("用户中心")));

    // Return on it opens the login in the lists, the keys in its name field. A name, Tab to the
    // password, a wrong one and Return: the login is refused, its reason shows by the fields (not
    // in a passing tip), and the password field has the keys with its text selected, so that the
    // right password typed replaces it; the reason goes as it is typed. Return logs in, the login
    // goes, and the keys are back on the row that opened it, framed, which shows the name.
    UserInput::press(Qt::Key_Return);
    AddUserViewController *login = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((login = qobject_cast<AddUserViewController *>(app.lists()->topViewController())) && login->isVisible()
                                 && navigationSettled(app.lists()) && keys() == login->txtUser(), 10000);
    UserInput::type(QStringLiteral("plain"));
    UserInput::press(Qt::Key_Tab);
    QTRY_COMPARE(keys(), static_cast<QWidget *>(login->txtPwd()));
    UserInput::type(QStringLiteral("wrong1"));
    QCOMPARE(login->txtUser()->text(), QStringLiteral("plain"));
    StatusMessages tips;
    UserInput::press(Qt::Key_Return);
    QLabel *reason = login->view()->findChild<QLabel *>(QStringLiteral("reasonLabel"));
    QVERIFY(reason);
    QTRY_VERIFY_WITH_TIMEOUT(reason->isVisible() && reason->text() == QStringLiteral("密码错误"), 30000);
    QTRY_COMPARE(keys(), static_cast<QWidget *>(login->txtPwd()));
    QCOMPARE(login->txtPwd()->selectedText(), QStringLiteral("wrong1"));
    QVERIFY2(!tips.messages.contains(QStringLiteral("密码错误")), qPrintable(tips.messages.join(QLatin1Char('|'))));
    // By the fields: just below the password, across the same column.
    const QRect fieldBox(login->txtPwd()->mapTo(login->view(), QPoint(0, 0)), login->txtPwd()->size());
    const QRect reasonBox(reason->mapTo(login->view(), QPoint(0, 0)), reason->size());
    QVERIFY2(reasonBox.top() >= fieldBox.bottom() && reasonBox.top() - fieldBox.bottom() < 24 && reasonBox.left() < fieldBox.right()
                 && reasonBox.right() > fieldBox.left(),
             qPrintable(QStringLiteral("field %1,%2 reason %3,%4").arg(fieldBox.left()).arg(fieldBox.bottom()).arg(reasonBox.left()).arg(reasonBox.top())));
    app.shot(QStringLiteral("login-refused"));
    UserInput::type(QStringLiteral("pass1234"));
    QCOMPARE(login->txtPwd()->text(), QStringLiteral("pass1234"));
    QVERIFY(!reason->isVisible());
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(Settings::defaultSetting()->isLogined(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.lists()->topViewController() == app.tabs() && navigationSettled(app.lists()), 10000);
    QTRY_VERIFY2(keys() == rows && rows->currentIndexPath() == userRow, qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    QTRY_COMPARE(qobject_cast<ButtonCell *>(rows->cellForRowAtIndexPath(userRow))->valueLabel()->text(), QStringLiteral("plain >"));
    app.shot(QStringLiteral("logged-in-keys-on-the-row"));

    // ↓ marks the rows one by one down to 城市天气.
    QVERIFY(downTo(rows, [](TableViewCell *cell) { return isSettingsRow(cell, QStringLiteral("城市天气")); }));
    QTRY_VERIFY(rows->cellForRowAtIndexPath(rows->currentIndexPath())->isHighlighted());
    FRAME_ON_THE_KEYS(frame);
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

    // The search took the lists' place; the keys are back in the window it covered, on the list
    // button the lists hang from, framed. Space opens the lists again, and the settings row shows
    // the city chosen.
    QTRY_VERIFY2(keys() == app.listButton(), qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("list-button-has-the-keys"));
    UserInput::press(Qt::Key_Space);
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

// The board 摄影's composers by keys, from launch. Its write button (Return) opens the new-thread
// composer at 标题; Tab goes on to the text, leaves the text for the bar's buttons (no tab typed),
// then to back and send at the top and round to 标题, each stop framed; Esc asks about the draft,
// answered by keys. A thread of the board, its menu (Return) and 回复 (Return) open the reply
// composer; Tab leaves its text, goes round to send, and Return on send sends the reply as typed
// (发帖成功！！).
void TestNewcomerTourKeyboard::composers()
{
    App app(QStringLiteral("keyboard-composers"));
    DetailViewController *reader = app.reader();
    FrameWatch frame(app);
    QVERIFY(listsWithKeysAtRowSize(app));
    CategoryController_iPad *board = photoBoardByKeys(app, frame);
    QVERIFY(board);
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("photo-board-by-keys"));

    // The write button, reached by Tab and pressed with Return.
    QWidget *write = shownWidget(app, QStringLiteral("writeButton"));
    QVERIFY(write);
    QVERIFY(tabTo(write, false, 40, true));
    FRAME_ON_THE_KEYS(frame);
    UserInput::press(Qt::Key_Return);
    MLNewThreadViewController *writing = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((writing = [&app]() -> MLNewThreadViewController * {
                                 auto *sheet = qobject_cast<NavigationController *>(app.lists()->presentedViewController());
                                 auto *top = sheet ? qobject_cast<MLNewThreadViewController *>(sheet->topViewController()) : nullptr;
                                 return top && top->isVisible() && !sheet->isBeingPresented() ? top : nullptr;
                             }()) != nullptr,
                             20000);
    PostTitleCell *titleRow = nullptr;
    ReplyTextCell *textRow = nullptr;
    QTRY_VERIFY((titleRow = qobject_cast<PostTitleCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
                && (textRow = qobject_cast<ReplyTextCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 2))))
                && keys() == titleRow->mTextFiled() && writing->keyboardBar());
    FRAME_ON_THE_KEYS(frame);
    QLineEdit *title = titleRow->mTextFiled();
    QPlainTextEdit *text = textRow->mTextView();
    UserInput::type(QStringLiteral("键盘的标题"));
    QTRY_COMPARE(title->text(), QStringLiteral("键盘的标题"));

    // Tab from 标题 goes to the text, and from the text to the bar below it: nothing typed.
    UserInput::press(Qt::Key_Tab);
    QTRY_VERIFY2(keys() == text, qPrintable(UserInput::describe(keys())));
    UserInput::type(QStringLiteral("键盘写的一行"));
    QTRY_COMPARE(text->toPlainText(), QStringLiteral("键盘写的一行"));
    app.shot(QStringLiteral("new-thread-typed"));
    QStringList faults;
    const QList<QWidget *> stops = tabRound(app, frame, title, faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(text->toPlainText(), QStringLiteral("键盘写的一行"));
    QCOMPARE(title->text(), QStringLiteral("键盘的标题"));
    // The stops as they are read: the bar's buttons under the text from the left, then the top
    // bar's back and send, then 标题.
    QList<QWidget *> bar;
    for (QAbstractButton *button : writing->keyboardBar()->mItemList()) {
        if (button->isVisible())
            bar << button;
    }
    std::sort(bar.begin(), bar.end(), [](QWidget *a, QWidget *b) { return a->mapToGlobal(QPoint(0, 0)).x() < b->mapToGlobal(QPoint(0, 0)).x(); });
    QWidget *back = writing->navigationItem()->leftBarButtonItem() ? writing->navigationItem()->leftBarButtonItem()->customView() : nullptr;
    QWidget *send = writing->navigationItem()->rightBarButtonItem() ? writing->navigationItem()->rightBarButtonItem()->customView() : nullptr;
    QVERIFY(back && send);
    const QList<QWidget *> expectedStops = bar + QList<QWidget *>{back, send, title};
    QVERIFY2(stops == expectedStops, qPrintable(described(stops) + QStringLiteral("\nexpected ") + described(expectedStops)));
    // Shift+Tab goes back the same way.
    UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(keys(), send);
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("new-thread-send-has-the-keys"));

    // Esc asks about the draft; ↓ and Return answer 删除草稿, and the composer goes.
    answerByKeys(app, frame, QStringLiteral("删除草稿"), faults);
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!app.lists()->presentedViewController(), 20000);
    DialogTestHook::setAnswerer({});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    // The lists closed as the composer came: the keys are in the window again, on the reader's
    // page. Shift+Tab and Return on the list button bring back the board's list, with the keys.
    QTRY_VERIFY2(keys() && (app.listsShown() ? keysIn(board->tableView()) : keysIn(reader->view())),
                 qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    if (!app.listsShown()) {
        if (keysIn(reader->webView())) {
            UserInput::press(Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY(keys() && !keysIn(reader->webView()));
        }
        QVERIFY(tabTo(app.listButton(), true));
        UserInput::press(Qt::Key_Return);
    }
    QTRY_VERIFY(app.listsShown() && app.lists()->topViewController() == board && navigationSettled(app.lists())
                && keysIn(board->tableView()));
    FRAME_ON_THE_KEYS(frame);

    // A thread of the board, its menu and 回复, by Return: the reply composer with the keys in its
    // text.
    QVERIFY(downTo(board->tableView(), [](TableViewCell *cell) {
        auto *row = qobject_cast<ItemCell *>(cell);
        return row && row->item() && listedThread(row->item()->urlString()).id != 0;
    }));
    const SampleListedThread thread = openCurrentRow(app, board->tableView());
    QVERIFY(thread.id != 0);
    QVERIFY(menuByKeys(app, frame, Qt::Key_Return));
    UserInput::press(Qt::Key_Return);
    mlReplyTextViewController_ipad *replying = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((replying = qobject_cast<mlReplyTextViewController_ipad *>(reader->presentedViewController()))
                                 && replying->isVisible() && composerText(replying) && keys() == composerText(replying),
                             20000);
    FRAME_ON_THE_KEYS(frame);
    const QString reply = QStringLiteral("键盘回的帖 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    UserInput::type(reply);
    QTRY_COMPARE(composerText(replying)->toPlainText(), reply);
    app.shot(QStringLiteral("reply-typed"));

    // Tab leaves the text for the next control, and goes round to send (nothing typed on the
    // way); Return on send sends the reply as it was typed, and 发帖成功 is answered by Return.
    QWidget *replySend = nullptr;
    for (QWidget *candidate : replying->view()->window()->findChildren<QWidget *>(QStringLiteral("btnSend"))) {
        if (candidate->isVisible() && replying->view()->isAncestorOf(candidate))
            replySend = candidate;
    }
    QVERIFY(replySend);
    UserInput::press(Qt::Key_Tab);
    QTRY_VERIFY2(keys() && keys() != composerText(replying), qPrintable(UserInput::describe(keys())));
    QCOMPARE(composerText(replying)->toPlainText(), reply);
    FRAME_ON_THE_KEYS(frame);
    if (keys() != replySend)
        tabRound(app, frame, replySend, faults);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    QCOMPARE(composerText(replying)->toPlainText(), reply);
    app.shot(QStringLiteral("reply-send-has-the-keys"));
    TestEnvironment::forum().clearLog();
    StatusMessages told;
    QStringList asked;
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record.message;
        return record.cancelButtonIndex >= 0 ? record.cancelButtonIndex : 0;
    });
    UserInput::press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(repliesSent().size(), 1, 30000);
    QCOMPARE(repliesSent().constFirst().formFields().value(QStringLiteral("params.content")), reply);
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 30000);
    QTRY_VERIFY2(told.messages.contains(QStringLiteral("发帖成功！！")), qPrintable(told.messages.join(QLatin1Char('|'))));
    DialogTestHook::setAnswerer({});
    QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char('|'))));
    // The keys are back on the reader's page, and no frame is left behind.
    QTRY_VERIFY2(keysIn(reader->view()), qPrintable(UserInput::describe(keys())));
    FRAME_ON_THE_KEYS(frame);
    app.shot(QStringLiteral("reply-sent-by-keys"));
}

MOLAN_TEST_MAIN(TestNewcomerTourKeyboard)
#include "tst_newcomer_tour_keyboard.moc"
