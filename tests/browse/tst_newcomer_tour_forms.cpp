// A newcomer in the settings tab and the forms, clicked and keyed through the window as a person
// does it, one click or key per step, at 1440x900 and 820x560, by day and at night: the help page
// (the app as it is, in its own font), the poster blacklist empty and then edited (the editor's
// field ready for typing, Backspace going back with the entry kept, Delete removing it), the
// style sheet, the own user page and its panes, a new thread's form whose typed text Esc does not
// lose, a phrase whose change Esc asks about, the city search typed into at once and saying when
// nothing matches, the settings' last row reached, a first login through the login screen
// followed by the own page's rows, and the photo board writing in the app's own composer. A
// picture of each step goes to MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"

#include "CutLabels.h"
#include "SheetMarks.h"
#include "platform/ActionSheet.h"
#include "platform/DialogTestHook.h"
#include "platform/Error.h"
#include "platform/TableViewCell.h"
#include "platform/UserDefaults.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/browse/HelpViewController.h"
#include "screens/browse/SettingViewController_iPad.h"
#include "screens/browse/UserAccountViewController.h"
#include "screens/account/AddUserViewController.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/shell/VLProgressKeyViewController.h"
#include "screens/reader/ReplyWebViewController.h"
#include "screens/VLWeather/AddSearchViewController.h"
#include "screens/reader/VLWebView.h"
#include "platform/WebView.h"
#include "screens/words/EditComWordsViewController.h"
#include "screens/words/VLBlackListViewController.h"
#include "screens/words/WordListEditorViewController.h"
#include "screens/shell/EmptyListNote.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>

#include <algorithm>

using namespace BoardIndexTesting;
using namespace NewcomerTour;
using namespace TourTesting;

namespace {

// A pane with nothing to list says why in its empty-list note, in the words meant: an empty
// string when its list shows rows or the note reads `words`, else what it shows instead.
QString paneListsOrSays(ViewController *pane, const QString &words)
{
    if (!pane || !pane->view())
        return QStringLiteral("no pane");
    const QList<TableView *> tables = pane->view()->findChildren<TableView *>();
    for (TableView *table : tables) {
        if (!table->isVisible())
            continue;
        if (table->numberOfSections() > 0 && table->numberOfRowsInSection(0) > 0)
            return QString();
        const QString note = EmptyListNote::shown(table);
        return note == words ? QString()
                             : QStringLiteral("%1 lists nothing and says \"%2\", not \"%3\"")
                                   .arg(QLatin1String(pane->metaObject()->className()), note, words);
    }
    return QStringLiteral("%1 shows no list").arg(QLatin1String(pane->metaObject()->className()));
}

// Whether a form shows `text` in one of its fields (a web form's fields or the app's own).
bool formHolds(ViewController *form, const QString &text)
{
    if (auto *web = qobject_cast<ReplyWebViewController *>(form)) {
        const QString script = QStringLiteral(
            "Array.prototype.some.call(document.querySelectorAll('textarea,input'), function(e){return e.value.indexOf(%1[0])>=0;})")
                                   .arg(QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)));
        return web->webView()->evaluateJavaScriptAndWait(script).toBool();
    }
    for (QLineEdit *field : form->view()->findChildren<QLineEdit *>()) {
        if (field->text().contains(text))
            return true;
    }
    for (QPlainTextEdit *field : form->view()->findChildren<QPlainTextEdit *>()) {
        if (field->toPlainText().contains(text))
            return true;
    }
    return false;
}

// The row of the settings screen whose title reads `title`, scrolled into view (once the screen
// has slid back in).
QWidget *settingsRowNow(SettingViewController_iPad *settings, const QString &title)
{
    TableView *table = settings->tableView();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        for (int r = 0; r < table->numberOfRowsInSection(s); ++r) {
            table->scrollToRowAtIndexPath(IndexPath(s, r), TableView::ScrollPosition::Middle, false);
            TableViewCell *cell = table->cellForRowAtIndexPath(IndexPath(s, r));
            if (cell && shownText(cell, title))
                return cell;
        }
    }
    return nullptr;
}

QWidget *settingsRow(SettingViewController_iPad *settings, const QString &title)
{
    QWidget *row = nullptr;
    if (!QTest::qWaitFor([&] { return (row = settingsRowNow(settings, title)) != nullptr; }))
        qWarning("no settings row %s", qPrintable(title));
    return row;
}

// The rows a pane's shown list holds (0 when it shows none).
int listedRows(ViewController *pane)
{
    const QList<TableView *> tables = pane && pane->view() ? pane->view()->findChildren<TableView *>() : QList<TableView *>();
    for (TableView *table : tables) {
        if (table->isVisible())
            return table->numberOfSections() > 0 ? table->numberOfRowsInSection(0) : 0;
    }
    return 0;
}

// The shown widget of the window named `name` (screens that went may leave hidden ones behind).
template <class Widget = QWidget>
Widget *shownNamed(App &app, const QString &name)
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

} // namespace

class TestNewcomerTourForms : public QObject {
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
        Settings::defaultSetting()->setFilterPosters({});
    }
    void cleanup() { DialogTestHook::setAnswerer({}); }
    void settingsPages_data() { addSizeAndThemeRows(); }
    void settingsPages();
    void newThreadForm_data() { addSizeAndThemeRows(); }
    void newThreadForm();
    void phrasesCityAndCache_data() { addSizeAndThemeRows(); }
    void phrasesCityAndCache();
    void firstLoginShowsTheOwnRows_data() { addSizeAndThemeRows(); }
    void firstLoginShowsTheOwnRows();
    void photoBoardWritesNatively_data() { addSizeAndThemeRows(); }
    void photoBoardWritesNatively();
};

void TestNewcomerTourForms::settingsPages()
{
    App app(QStringLiteral("settings"));
    QVERIFY(listsAtRowSize(app));
    auto *settings = app.tab<SettingViewController_iPad>(Setup);
    TOUR_CLICK(app.tabButton(Setup));
    QTRY_COMPARE(app.tabs()->selectedViewController(), settings);
    app.shot(QStringLiteral("settings"));
    // The way back of a pushed screen: the bar's back button, or the screen's own at its left.
    const auto backToSettings = [&] {
        TOUR_CLICK(backControl(app.lists()));
        QTRY_VERIFY(app.lists()->topViewController() == app.tabs() && navigationSettled(app.lists()));
        app.shot(QStringLiteral("back-in-settings"));
    };

    // The help page describes this app, in the app's own font.
    TOUR_CLICK(settingsRow(settings, QStringLiteral("使用帮助")));
    QTRY_VERIFY(qobject_cast<HelpViewController *>(app.lists()->topViewController()));
    auto *help = qobject_cast<HelpViewController *>(app.lists()->topViewController());
    QTRY_VERIFY_WITH_TIMEOUT(!help->webView()->isLoading()
                                 && !help->webView()->stringByEvaluatingJavaScript(QStringLiteral("document.body.innerText")).isEmpty(), 10000);
    app.shot(QStringLiteral("help"));
    const QString helpText = help->webView()->stringByEvaluatingJavaScript(QStringLiteral("document.body.innerText"));
    for (const QString &wrong : {QStringLiteral("焦点"), QStringLiteral("左边"), QStringLiteral("左侧")})
        QVERIFY2(!helpText.contains(wrong), qPrintable(wrong));
    QVERIFY(helpText.contains(QStringLiteral("列表")) && helpText.contains(QStringLiteral("聚焦")) && helpText.contains(QStringLiteral("书签")));
    const QString fonts = help->webView()->stringByEvaluatingJavaScript(QStringLiteral(
        "(function(){var body=getComputedStyle(document.body).fontFamily, odd=[];"
        "document.querySelectorAll('body *').forEach(function(e){var t=e.textContent.trim();"
        "if((t==='F5'||t==='Ctrl')&&getComputedStyle(e).fontFamily!==body) odd.push(t+': '+getComputedStyle(e).fontFamily);});"
        "return odd.join('; ');})()"));
    QVERIFY2(fonts.isEmpty(), qPrintable(fonts));
    backToSettings();

    // The blacklist, empty, says so; "+" opens the editor with its field ready for typing and
    // saying what to type; Delete removes the selected entry.
    TOUR_CLICK(settingsRow(settings, QStringLiteral("黑名单")));
    QTRY_VERIFY(qobject_cast<VLBlackListViewController *>(app.lists()->topViewController()));
    auto *blacklist = qobject_cast<VLBlackListViewController *>(app.lists()->topViewController());
    QTRY_VERIFY(blacklist->view()->isVisible());
    app.shot(QStringLiteral("blacklist-empty"));
    const QString noPosters = QStringLiteral("还没有屏蔽的作者，点“+”添加");
    QVERIFY2(paneListsOrSays(blacklist, noPosters).isEmpty(), qPrintable(paneListsOrSays(blacklist, noPosters)));
    TOUR_CLICK(app.window()->findChild<QToolButton *>(QStringLiteral("addButton")));
    QTRY_VERIFY(qobject_cast<EditComWordsViewController *>(app.lists()->topViewController()));
    auto *editor = qobject_cast<EditComWordsViewController *>(app.lists()->topViewController());
    QTRY_VERIFY(editor->mTextView()->isVisible() && editor->mTextView()->hasFocus());
    // Its empty field says what to type.
    QCOMPARE(editor->mTextView()->placeholderText(), QStringLiteral("输入要屏蔽的用户名"));
    app.shot(QStringLiteral("blacklist-editor-hint"));
    UserInput::type(QStringLiteral("spammer"));
    QCOMPARE(editor->editTextString(), QStringLiteral("spammer"));
    app.shot(QStringLiteral("blacklist-editor"));
    TOUR_CLICK(app.window()->findChild<QToolButton *>(QStringLiteral("doneButton")));
    QTRY_COMPARE(app.lists()->topViewController(), blacklist);
    QTRY_COMPARE(blacklist->dataSources(), QStringList{QStringLiteral("spammer")});
    app.shot(QStringLiteral("blacklist-one-entry"));
    // Backspace on the chosen entry goes back one level, as everywhere, and keeps it.
    UserInput::press(Qt::Key_Down);
    UserInput::press(Qt::Key_Backspace);
    QTRY_VERIFY(app.lists()->topViewController() == app.tabs() && navigationSettled(app.lists()));
    QCOMPARE(Settings::defaultSetting()->filterPosters(), QStringList{QStringLiteral("spammer")});
    app.shot(QStringLiteral("blacklist-left-by-backspace"));
    TOUR_CLICK(settingsRow(settings, QStringLiteral("黑名单")));
    QTRY_VERIFY(qobject_cast<VLBlackListViewController *>(app.lists()->topViewController()));
    blacklist = qobject_cast<VLBlackListViewController *>(app.lists()->topViewController());
    QTRY_VERIFY(blacklist->view()->isVisible() && navigationSettled(app.lists()));
    QCOMPARE(blacklist->dataSources(), QStringList{QStringLiteral("spammer")});
    // Delete removes the chosen entry.
    UserInput::press(Qt::Key_Down);
    UserInput::press(Qt::Key_Delete);
    QTRY_VERIFY_WITH_TIMEOUT(blacklist->dataSources().isEmpty(), 10000);
    QVERIFY(Settings::defaultSetting()->filterPosters().isEmpty());
    backToSettings();

    // The style sheet marks the current choice and has one way to cancel.
    // The sheet runs a loop of its own until it is answered: a person looks at it (the theme in
    // force marked), then Esc.
    QList<DialogRecord> asked;
    QStringList marked;
    bool escClosed = false;
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        QTimer::singleShot(0, qApp, [&app, &escClosed, &marked, record] {
            const auto closed = [record] {
                auto *sheet = qobject_cast<ActionSheet *>(record.dialog);
                return !sheet || !sheet->isVisible();
            };
            (void)QTest::qWaitFor([&] { return !(marked = checkedSheetTitles(record.dialog)).isEmpty(); }, 3000);   // judged below
            app.shot(QStringLiteral("style-sheet"));
            UserInput::press(Qt::Key_Escape);
            escClosed = QTest::qWaitFor(closed, 5000);
            if (!escClosed)
                DialogTestHook::pressButton(record.cancelButtonIndex);
        });
        return std::nullopt;
    });
    TOUR_CLICK(settingsRow(settings, QStringLiteral("界面风格")));
    QVERIFY(!asked.isEmpty());
    QVERIFY2(escClosed, "Esc leaves the sheet open");
    DialogTestHook::setAnswerer({});
    QCOMPARE(marked, QStringList{settings->viewMode()});

    // The own user page: its heading chip whole, each pane listing or saying why it is empty.
    TOUR_CLICK(settingsRow(settings, QStringLiteral("用户中心")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UserAccountViewController *>(app.lists()->topViewController()), 5000);
    auto *page = qobject_cast<UserAccountViewController *>(app.lists()->topViewController());
    QTRY_VERIFY(page->view()->isVisible() && page->threadViewController());
    QVERIFY2(cutLabels(page->topHolder()).isEmpty(), qPrintable(cutLabels(page->topHolder()).join(QStringLiteral("; "))));
    const QString noThreads = QStringLiteral("还没有帖子");
    QTRY_VERIFY2_WITH_TIMEOUT(paneListsOrSays(page->threadViewController(), noThreads).isEmpty(),
                              qPrintable(paneListsOrSays(page->threadViewController(), noThreads)), 10000);
    app.shot(QStringLiteral("user-threads"));
    QTRY_VERIFY(navigationSettled(app.lists()));
    TOUR_CLICK(page->b2());
    QTRY_VERIFY(page->msgViewController() && page->currentViewController() == page->msgViewController());
    const QString noMessages = QStringLiteral("还没有消息");
    QTRY_VERIFY2_WITH_TIMEOUT(paneListsOrSays(page->msgViewController(), noMessages).isEmpty(),
                              qPrintable(paneListsOrSays(page->msgViewController(), noMessages)), 10000);
    app.shot(QStringLiteral("user-messages"));
}

void TestNewcomerTourForms::newThreadForm()
{
    App app(QStringLiteral("new-thread"));
    QVERIFY(listsAtRowSize(app));
    QVERIFY(openTravelBoard(app));

    // The board's write button opens the form; typed text survives Esc (asked about, kept).
    QList<DialogRecord> asked;
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        const int keep = record.buttonTitles.indexOf(QStringLiteral("存储草稿"));
        return keep >= 0 ? keep : record.cancelButtonIndex;
    });
    const auto openForm = [&]() -> ViewController * {
        // The lists close while the form is up; a person opens them again to reach the button.
        if (!app.listsShown() && (!clickedOnceSettled(app.listButton()) || !QTest::qWaitFor([&app] { return app.listsShown(); })))
            return nullptr;
        QWidget *write = app.window()->findChild<QWidget *>(QStringLiteral("writeButton"));
        if (!clickedOnceSettled(write)) {
            app.shot(QStringLiteral("no-write-button"));
            return nullptr;
        }
        ViewController *form = nullptr;
        const bool ready = QTest::qWaitFor([&] {
            form = app.lists()->presentedViewController();
            auto *web = qobject_cast<ReplyWebViewController *>(form);
            return web && !web->isBeingPresented() && !web->webView()->isLoading()
                   && !elementBox(web->webView(), QStringLiteral("textarea")).isEmpty();
        }, 20000);
        if (!ready)
            app.shot(QStringLiteral("no-form"));
        return ready ? form : nullptr;
    };
    ViewController *form = openForm();
    QVERIFY2(form, "no form");
    app.shot(QStringLiteral("form"));
    const QString typed = QStringLiteral("hello 墨岚");
    auto *web = qobject_cast<ReplyWebViewController *>(form);
    TOUR_CLICK(web->webView(), inView(web->webView(), elementBox(web->webView(), QStringLiteral("textarea")).center()));
    UserInput::type(typed);
    QTRY_VERIFY(formHolds(form, typed));
    app.shot(QStringLiteral("form-typed"));
    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!app.lists()->presentedViewController(), 5000);
    QVERIFY2(!asked.isEmpty() && asked.constLast().buttonTitles.contains(QStringLiteral("存储草稿")), "typed text closed without a question");
    form = openForm();
    QVERIFY2(form, "no form the second time");
    app.shot(QStringLiteral("form-again"));
    QTRY_VERIFY2_WITH_TIMEOUT(formHolds(form, typed), "the typed text is gone", 5000);
    UserInput::press(Qt::Key_Escape);
}

// The phrase list's editor asks before Esc drops a changed phrase; the city search takes typed
// text at once and says when no city matches; the settings' last row, "清除缓存", takes a click.
void TestNewcomerTourForms::phrasesCityAndCache()
{
    App app(QStringLiteral("phrases-city-cache"));
    QVERIFY(listsAtRowSize(app));
    auto *settings = app.tab<SettingViewController_iPad>(Setup);
    TOUR_CLICK(app.tabButton(Setup));
    QTRY_COMPARE(app.tabs()->selectedViewController(), settings);
    const auto atTop = [&app](const char *what) {
        return QTest::qWaitFor([&app, what] {
            ViewController *top = app.lists()->topViewController();
            return top && top->inherits(what) && top->isVisible() && navigationSettled(app.lists());
        }, SettleMs);
    };

    // A phrase of one's own: "+" gives "增加常用语", typed and done.
    TOUR_CLICK(settingsRow(settings, QStringLiteral("常用语设置")));
    QVERIFY(atTop("CustomComWordsViewController"));
    auto *phrases = qobject_cast<WordListEditorViewController *>(app.lists()->topViewController());
    TOUR_CLICK(shownNamed(app, QStringLiteral("addButton")));
    QVERIFY(atTop("EditComWordsViewController"));
    auto *editor = qobject_cast<EditComWordsViewController *>(app.lists()->topViewController());
    QTRY_VERIFY(editor->mTextView()->hasFocus());
    const QString phrase = QStringLiteral("路上小心");
    UserInput::type(phrase);
    QCOMPARE(editor->editTextString(), phrase);
    TOUR_CLICK(shownNamed(app, QStringLiteral("doneButton")));
    QVERIFY(atTop("CustomComWordsViewController"));
    app.shot(QStringLiteral("phrase-added"));

    // Its row opens "编辑常用语"; a change and Esc ask first. 取消 keeps the text and gives the
    // keys back to it; 不保存 leaves the phrase as it was.
    TableView *rows = phrases->mTableView();
    QTRY_VERIFY(rows->numberOfRowsInSection(0) > 0 && rows->cellForRowAtIndexPath(IndexPath(0, 0)));
    TOUR_CLICK(rows->cellForRowAtIndexPath(IndexPath(0, 0)));
    QVERIFY(atTop("EditComWordsViewController"));
    editor = qobject_cast<EditComWordsViewController *>(app.lists()->topViewController());
    QCOMPARE(editor->title(), QStringLiteral("编辑常用语"));
    QTRY_VERIFY(editor->mTextView()->hasFocus());
    UserInput::type(QStringLiteral("ok"));
    QCOMPARE(editor->editTextString(), phrase + QStringLiteral("ok"));
    QList<DialogRecord> asked;
    QString answer = QStringLiteral("取消");
    DialogTestHook::setAnswerer([&](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return int(record.buttonTitles.indexOf(answer));
    });
    UserInput::press(Qt::Key_Escape);
    QTRY_COMPARE(asked.size(), 1);
    for (const QString &choice : {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")})
        QVERIFY2(asked.constLast().buttonTitles.contains(choice), qPrintable(asked.constLast().buttonTitles.join(QLatin1Char('|'))));
    QCOMPARE(app.lists()->topViewController(), editor);
    QTRY_VERIFY(editor->mTextView()->hasFocus());
    QCOMPARE(editor->editTextString(), phrase + QStringLiteral("ok"));
    app.shot(QStringLiteral("phrase-esc-asked"));
    answer = QStringLiteral("不保存");
    UserInput::press(Qt::Key_Escape);
    QTRY_COMPARE(asked.size(), 2);
    QVERIFY(atTop("CustomComWordsViewController"));
    QTRY_VERIFY(rows->cellForRowAtIndexPath(IndexPath(0, 0)));
    QVERIFY2(shownTexts(rows->cellForRowAtIndexPath(IndexPath(0, 0))).contains(phrase),
             qPrintable(shownTexts(rows->cellForRowAtIndexPath(IndexPath(0, 0))).join(QLatin1Char('|'))));
    DialogTestHook::setAnswerer({});
    // Its row removed again with Delete, as a newcomer tidies up.
    UserInput::press(Qt::Key_Down);
    UserInput::press(Qt::Key_Delete);
    QTRY_VERIFY(rows->numberOfRowsInSection(0) == 0 || !shownTexts(rows->cellForRowAtIndexPath(IndexPath(0, 0))).contains(phrase));
    TOUR_CLICK(backControl(app.lists()));
    QTRY_VERIFY(app.lists()->topViewController() == app.tabs() && navigationSettled(app.lists()));

    // "城市天气", 手工选择城市: the city search takes the keys at once; a name that matches no city
    // is told in a line.
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> {
        return int(record.buttonTitles.indexOf(QStringLiteral("手工选择城市")));
    });
    TOUR_CLICK(settingsRow(settings, QStringLiteral("城市天气")));
    AddSearchViewController *search = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((search = presentedCitySearch(settings)) && search->isVisible()
                                 && search->appearanceState() == ViewController::AppearanceState::Appeared, 10000);
    DialogTestHook::setAnswerer({});
    UserInput::type(QStringLiteral("zzz"));
    QCOMPARE(search->pSearchBar()->text(), QStringLiteral("zzz"));
    QTRY_COMPARE(EmptyListNote::shown(search->listTable()), QStringLiteral("没有找到相关的城市"));
    app.shot(QStringLiteral("city-no-match"));
    TOUR_CLICK(shownNamed(app, QStringLiteral("cancelButton")));
    QTRY_VERIFY_WITH_TIMEOUT(!presentedCitySearch(settings), 10000);
    // The search took the lists' place (one popover at a time): a person opens them again.
    if (!app.listsShown())
        TOUR_CLICK(app.listButton());
    QTRY_VERIFY(app.listsShown() && app.tabs()->selectedViewController() == settings && navigationSettled(app.lists()));

    // "清除缓存", the last row, is reached, whole, and asks first (here answered 取消).
    asked.clear();
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return record.cancelButtonIndex;
    });
    QWidget *lastRow = settingsRow(settings, QStringLiteral("清除缓存"));
    QVERIFY(lastRow);
    // Scrolled to the list's end, the row shows whole, its card closed clear of the tab bar.
    TableView *table = settings->tableView();
    table->setContentOffset(table->maximumOffset());
    QVERIFY(settledUnderMouse(lastRow));
    const QRect row(lastRow->mapTo(app.window(), QPoint(0, 0)), lastRow->size());
    const int tabsTop = app.tabs()->tabBar()->mapTo(app.window(), QPoint(0, 0)).y();
    QVERIFY2(row.bottom() + 8 < tabsTop, qPrintable(QStringLiteral("row ends at %1, the tab bar starts at %2").arg(row.bottom()).arg(tabsTop)));
    app.shot(QStringLiteral("settings-end"));
    TOUR_CLICK(lastRow);
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked.constFirst().message, QStringLiteral("是否确定清除缓存"));
    app.shot(QStringLiteral("clear-cache-reached"));
}

// A newcomer's first login, from the settings' "用户中心": the login screen takes the typed name
// at once; logged in, the own page lists rows under 帖子 and under 消息.
void TestNewcomerTourForms::firstLoginShowsTheOwnRows()
{
    std::shared_ptr<BBSUser> user = BBSLoginCenter::loginCenter()->currentUser();
    QVERIFY(loggedOutForgotten());
    App app(QStringLiteral("first-login"));
    QVERIFY(listsAtRowSize(app));
    auto *settings = app.tab<SettingViewController_iPad>(Setup);
    TOUR_CLICK(app.tabButton(Setup));
    QTRY_COMPARE(app.tabs()->selectedViewController(), settings);

    TOUR_CLICK(settingsRow(settings, QStringLiteral("用户中心")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<AddUserViewController *>(app.lists()->topViewController()) && navigationSettled(app.lists()), 10000);
    auto *login = qobject_cast<AddUserViewController *>(app.lists()->topViewController());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->txtUser()));
    UserInput::type(QStringLiteral("plain"));
    QCOMPARE(login->txtUser()->text(), QStringLiteral("plain"));
    TOUR_CLICK(login->txtPwd());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->txtPwd()));
    UserInput::type(QStringLiteral("pass1234"));
    app.shot(QStringLiteral("login-typed"));
    UserInput::press(Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(user->logined() && !user->isLogining(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(app.lists()->topViewController() == app.tabs() && navigationSettled(app.lists()), 10000);

    TOUR_CLICK(settingsRow(settings, QStringLiteral("用户中心")));
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<UserAccountViewController *>(app.lists()->topViewController()), 10000);
    auto *page = qobject_cast<UserAccountViewController *>(app.lists()->topViewController());
    QTRY_VERIFY(page->view()->isVisible() && page->threadViewController());
    QTRY_VERIFY_WITH_TIMEOUT(listedRows(page->threadViewController()) > 0, 10000);
    app.shot(QStringLiteral("own-threads"));
    QTRY_VERIFY(navigationSettled(app.lists()));
    TOUR_CLICK(page->b2());
    QTRY_VERIFY(page->msgViewController() && page->currentViewController() == page->msgViewController());
    QTRY_VERIFY_WITH_TIMEOUT(listedRows(page->msgViewController()) > 0, 10000);
    app.shot(QStringLiteral("own-messages"));
}

// The board 摄影 writes new threads in the app's own composer: its write button opens it, the
// title row takes the keys, and Esc asks about the typed text.
void TestNewcomerTourForms::photoBoardWritesNatively()
{
    // Logged in as after the first login (again when that path stopped short).
    if (!BBSLoginCenter::loginCenter()->currentUser()->logined())
        QVERIFY(logIn());
    App app(QStringLiteral("photo-board"));
    QVERIFY(listsAtRowSize(app));
    QVERIFY(openBoard(app, QStringLiteral("摄影")));
    app.shot(QStringLiteral("photo-board"));
    TOUR_CLICK(shownNamed(app, QStringLiteral("writeButton")));
    MLNewThreadViewController *writing = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((writing = qobject_cast<MLNewThreadViewController *>(sheetScreen(app))) && writing->isVisible()
                                 && !app.lists()->presentedViewController()->isBeingPresented(), 20000);
    PostTitleCell *titleRow = nullptr;
    QTRY_VERIFY((titleRow = qobject_cast<PostTitleCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
                && titleRow->mTextFiled()->hasFocus());
    UserInput::type(QStringLiteral("snow"));
    QCOMPARE(titleRow->mTextFiled()->text(), QStringLiteral("snow"));
    app.shot(QStringLiteral("native-composer"));
    QList<DialogRecord> asked;
    DialogTestHook::setAnswerer([&asked](const DialogRecord &record) -> std::optional<int> {
        asked << record;
        return record.title == QStringLiteral("上传图片") ? record.cancelButtonIndex : record.destructiveButtonIndex;
    });

    // The picture button with the caret still in the title: it asks where the picture comes from,
    // the title keeps its text, and the caret goes to the post's text (where a picture goes).
    QVERIFY(writing->keyboardBar());
    QAbstractButton *pictureButton = nullptr;
    for (QAbstractButton *button : writing->keyboardBar()->mItemList()) {
        if (VLProgressKeyViewController::viewTag(button) == ReplyTextViewController::kCameraButtonTag)
            pictureButton = button;
    }
    QVERIFY(pictureButton);
    TOUR_CLICK(pictureButton);
    QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 10000);
    QCOMPARE(asked.constFirst().title, QStringLiteral("上传图片"));
    QCOMPARE(titleRow->mTextFiled()->text(), QStringLiteral("snow"));
    auto *textRow = qobject_cast<ReplyTextCell *>(writing->replayTextCellFromTableView());
    QVERIFY(textRow);
    QTRY_VERIFY(textRow->mTextView()->hasFocus());
    UserInput::type(QStringLiteral("white"));
    QCOMPARE(textRow->mTextView()->toPlainText(), QStringLiteral("white"));
    app.shot(QStringLiteral("picture-asked-from-the-title"));

    UserInput::press(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!app.lists()->presentedViewController(), 10000);
    QCOMPARE(asked.size(), 2);
}

MOLAN_TEST_MAIN(TestNewcomerTourForms)
#include "tst_newcomer_tour_forms.moc"
