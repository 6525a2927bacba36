// The native new-thread composers against the sample forum, created as a creator would, with the
// application delegate as both of their delegates: the poster row with its board buttons, the
// board group and board choice, the forum's board, the checks before a send, the send and its
// answers (server log, alerts, pasteboard, draft), pictures, leaving and closing, and a look at
// the composer with an open group list.
#include "app/AppDelegate.h"
#include "screens/browse/AreaSelectControllerEx.h"
#include "forum/Model/BBSArea.h"
#include "screens/browse/BBSBaseSelectController.h"
#include "services/BBSLoginCenter.h"
#include "screens/account/BBSNewThreadViewController.h"
#include "services/BBSPostImage.h"
#include "forum/Model/BBSTopic.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/BarButtonItem.h"
#include "platform/CookieStore.h"
#include "platform/DelayedPerform.h"
#include "platform/DialogTestHook.h"
#include "platform/HttpRequest.h"
#include "screens/account/MLNewThreadViewController.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "platform/NavigationItem.h"
#include "screens/contracts/NewThreadComposerScreen.h"
#include "screens/account/NewThreadViewController.h"
#include "screens/account/OwnerAndTopicCell.h"
#include "platform/PopoverController.h"
#include "PostingTesting.h"
#include "screens/account/PostTitleCell.h"
#include "platform/ProgressHud.h"
#include "screens/account/ReplyTextCell.h"
#include "SampleCaptcha.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "screens/account/VLAscCaptchaPanel.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "screens/account/VLAscView.h"
#include "screens/shell/VLNavigationController.h"
#include "platform/Window.h"
#include "screens/account/bbsOwnerAndTopicCell.h"
#include "services/morlanBBSUser.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

using namespace PostingTesting;

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }

// Each overload reads the palette role Qt paints that widget's text with: WindowText for a label,
// ButtonText for a button. Reading the wrong role would give a colour that is not the one on the
// screen.
QColor textColor(QLabel *label) { return label->palette().color(QPalette::WindowText); }
QColor textColor(QAbstractButton *button) { return button->palette().color(QPalette::ButtonText); }

// A composer without a screen: a fixed board and a title the caller sets. It lets the delegate's
// request and answer methods be called directly, with no window, table or alert involved.
class TitleOnly : public NewThreadComposerScreen {
public:
    QString title;
    QString selectAreaStr() const override { return QStringLiteral("free"); }
    QString postTitle() const override { return title; }
};

// The application delegate, with a login step and a reading of the answer that a test can force,
// and a record of what it was told.
class ScriptedApp : public AppDelegate {
public:
    // Both codes are empty unless a test sets them, and then the base delegate's own results
    // stand. A code that is set stays in force for every later call, not only for the next one.
    std::optional<int> loginCode;
    std::optional<int> resultCode;
    int cancels = 0;
    int finishes = 0;
    int replyCancels = 0;
    // The forced code is written before the base method runs, so the base sees it as its incoming
    // value and still has the last word on both the code and the returned text.
    QString PostNewThreadWithHandleLogin(NewThreadComposerScreen *sender, int &error) override
    {
        if (loginCode)
            error = *loginCode;
        return AppDelegate::PostNewThreadWithHandleLogin(sender, error);
    }
    QString PostNewThreadHandleResultResult(NewThreadComposerScreen *sender, HttpRequest *request, int &result) override
    {
        // The base always reads the answer first, so whatever it does with the response still
        // happens. Only then is its code replaced and its message dropped. The null string leaves
        // the wording to the composer, so the alert seen by a test depends on the forced number
        // alone.
        const QString message = AppDelegate::PostNewThreadHandleResultResult(sender, request, result);
        if (!resultCode)
            return message;
        result = *resultCode;
        return QString();
    }
    // These three overrides count and do not call the base. A screen that closes under this
    // delegate therefore closes through its own code, and a count of 1 shows that the composer
    // told the delegate exactly once.
    void PostNewThreadCancel(NewThreadComposerScreen *) override { ++cancels; }
    void PostNewThreadFinish(NewThreadComposerScreen *) override { ++finishes; }
    void ReplyPostCancel(ReplyTextViewController *) override { ++replyCancels; }
};

// Only notes which controller asked to be dismissed and dismisses nothing. A screen that stays up
// afterwards has therefore left the closing to its delegate.
class DismissRecorder : public BaseModalViewControllerDelegate {
public:
    QList<ViewController *> asked;
    void willDissModalViewController(ViewController *controller) override { asked << controller; }
};

// The link matters as much as the name: the board id a composer sends to is taken from it.
// "list-travel-1.shtml" is expected to give "travel", while "board/food.shtml" gives no id.
std::shared_ptr<BBSTopic> board(const QString &name, const QString &link)
{
    auto topic = std::make_shared<BBSTopic>();
    topic->setName(name);
    topic->setLink(link);
    return topic;
}

// Two board groups: one with a single board, one with several (the last one's address carries
// no list id).
QList<std::shared_ptr<BBSArea>> boardGroups()
{
    // Each call builds new objects, so two results never share a group or a board. The tests
    // therefore compare names, not pointers, when they check what a composer selected.
    auto single = std::make_shared<BBSArea>();
    single->setName(QStringLiteral("社会广场"));
    single->setIndex(QStringLiteral("g1"));
    single->setList({board(QStringLiteral("杂谈"), QStringLiteral("http://bbs.molan.test/list-free-1.shtml"))});
    auto several = std::make_shared<BBSArea>();
    several->setName(QStringLiteral("旅游休闲"));
    several->setIndex(QStringLiteral("g2"));
    // The order counts. A composer that enters a group of several boards is expected to start on
    // the second one, here 摄影, while 旅游 in row 0 is what the choice tests pick by hand. Reordering
    // the list changes the expected values of several tests.
    several->setList({board(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml")),
                      board(QStringLiteral("摄影"), QStringLiteral("http://bbs.molan.test/list-photo-1.shtml")),
                      board(QStringLiteral("美食"), QStringLiteral("http://bbs.molan.test/board/food.shtml"))});
    return {single, several};
}

// Drafts are stored per composer class, and clearDrafts() walks this list. A composer class that
// is tested but not listed here would carry its draft from one test into the next.
const QStringList kComposerClasses{QStringLiteral("NewThreadViewController"), QStringLiteral("BBSNewThreadViewController"),
                                   QStringLiteral("MLNewThreadViewController")};

// Builds the defaults key under which one field of a class's draft is kept. The class
// MLNewThreadViewController with the field postTitle gives
// "_global_MLNewThreadViewController_postTitle_post_cache_". The text must match the composers'
// own key exactly, or the draft checks would look at entries nobody writes.
QString draftKey(const QString &className, const QString &field)
{
    return QStringLiteral("_global_%1_%2_post_cache_").arg(className, field);
}

// Removes nine entries, three fields for each of three classes, and then synchronizes the
// defaults. It runs before and after every data row, because a leftover draft would fill the
// fields of the next composer of that class.
void clearDrafts()
{
    for (const QString &name : kComposerClasses) {
        for (const QString &field : {QStringLiteral("postTitle"), QStringLiteral("initContent"), QStringLiteral("mBBSPostImages")})
            UserDefaults::standard().removeObjectForKey(draftKey(name, field));
    }
    UserDefaults::standard().synchronize();
}

// Filters the forum's log down to the calls that create a thread. Other methods share the same
// /api path, so a plain count of requests there could include calls that have nothing to do with
// the send. Tests clear the log just before a send to count that send alone.
QList<SampleRequest> composePosts()
{
    QList<SampleRequest> posts;
    for (const SampleRequest &r : forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"))) {
        if (r.queryValue(QStringLiteral("method")) == QLatin1String("bbs.ice.compose"))
            posts << r;
    }
    return posts;
}

// Adds 1 for each action sheet and 0 for any other dialog, so an alert shown in the same test does
// not change the count.
int sheetCount()
{
    int count = 0;
    for (const DialogRecord &record : DialogTestHook::shownDialogs())
        count += record.kind == DialogRecord::Kind::ActionSheet;
    return count;
}

// A composer as its creator shows it: inside a themed navigation controller presented as a form
// sheet over a plain screen, with the application delegate as both delegates.
template <class Composer>
struct Shown {
    Window window;
    // These pointers only watch. Closing the screen can destroy the composer and its navigation
    // controller, and a QPointer then turns null instead of dangling. That is what lets sent()
    // treat a vanished composer as a finished send.
    QPointer<ViewController> host;
    QPointer<VLNavigationController> nav;
    QPointer<Composer> composer;
    // The constructor cannot return a failure, so the result of waiting for the window is kept
    // here and reported by appeared().
    bool exposed = false;

    // The order is part of the setup: both delegates are set first, then the preset runs, and only
    // then is the composer wrapped and presented. Values given by the preset, such as a board id,
    // are therefore in place before the screen is shown.
    explicit Shown(AppDelegate *app, const std::function<void(Composer *)> &preset = {})
    {
        host = new ViewController;
        window.resize(768, 1024);
        window.setRootViewController(host);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
        composer = new Composer;
        composer->setMPostDelegate(app);
        composer->setDelegate(app);
        if (preset)
            preset(composer);
        nav = new VLNavigationController(composer);
        nav->setModalPresentationStyle(ViewController::ModalPresentationStyle::FormSheet);
        host->presentViewController(nav, false);
    }
    // Call this before any of the cell helpers, since they use the table without checking for it.
    // It waits up to ten seconds for a visible composer that has its table, and gives false at
    // once if the window was never exposed.
    bool appeared() const
    {
        return exposed && QTest::qWaitFor([this] { return composer && composer->isVisible() && composer->mTableView(); }, 10000);
    }
    // Waits up to ten seconds for the host to have nothing presented. A test that expects the
    // screen to stay open gets its false only after the whole ten seconds.
    bool closed() const
    {
        return QTest::qWaitFor([this] { return !host->presentedViewController(); }, 10000);
    }
    // The three cell helpers rely on the fixed row order of section 0: title in row 0, poster in
    // row 1, text in row 2. The casts give null when a row holds another kind of cell, as the
    // poster row of the plain composer may.
    PostTitleCell *titleCell() const
    {
        return qobject_cast<PostTitleCell *>(composer->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    }
    OwnerAndTopicCell *posterCell() const
    {
        return qobject_cast<OwnerAndTopicCell *>(composer->mTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    }
    QPlainTextEdit *textView() const
    {
        auto *cell = qobject_cast<ReplyTextCell *>(composer->mTableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
        return cell ? cell->mTextView() : nullptr;
    }
    void type(const QString &title, const QString &text) const
    {
        // Typed key by key (Chinese text too), as a keyboard sends it.
        QLineEdit *field = titleCell()->mTextFiled();
        // One key press per character, sent straight to the field, so neither the focus nor a
        // keyboard layout matters: 好天气 becomes three events. The key code is 0 and only the
        // event's text carries the character. A character outside the basic plane would be split
        // into two halves, so titles here keep to single-unit characters.
        for (const QChar ch : title) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(field, &press);
        }
        // The text is set in one go, not typed. Empty text is skipped, which leaves the view as it
        // opened, including any draft it was filled with.
        if (!text.isEmpty())
            textView()->setPlainText(text);
    }
    // Clicks the bar's button as a user would, so the composer's own checks run. A failed check in
    // here marks the test as failed but returns only from this helper; the calling test goes on.
    void clickSend() const
    {
        BarButtonItem *item = composer->navigationItem()->rightBarButtonItem();
        QVERIFY(item);
        auto *button = qobject_cast<QAbstractButton *>(item->customView());
        QVERIFY(button);
        button->click();
    }
    bool overlayShown() const { return composer->mShowView() && composer->mShowView()->isVisible(); }
    // Waits until the send has run (the overlay has come and gone).
    bool sent() const
    {
        // Both conditions are needed. Just after the click the send may still be waiting as the
        // delayed call "sendmessage" with no overlay yet, so a hidden overlay alone would look
        // finished. Later the call is no longer pending but the overlay is still up. If the click
        // started no send at all, this returns true straight away.
        return QTest::qWaitFor([this] { return !composer || (!DelayedPerform::isPending(composer, QStringLiteral("sendmessage")) && !overlayShown()); },
                               30000);
    }
};

} // namespace

class TestNewThread : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        forum();
        // The captcha tests type into the real panel or close it, so the panel's presenter has to
        // be the shared one before any send asks for a code.
        CaptchaPresenter::setShared(&VLAscCaptchaPresenter::shared());
    }
    // Qt Test runs this before every data row, not once per test function. Each row thus starts
    // logged out, by day, with the two board groups, no drafts and an empty pasteboard; a test
    // that needs an account calls logIn() itself.
    void init()
    {
        startLoggedOut();
        // Answers every dialog with its first button, so a test is not held up waiting for a
        // click. The leaving test replaces this with the answer of its row.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setBbsArray(boardGroups());
        clearDrafts();
        QApplication::clipboard()->clear();
    }
    void cleanup()
    {
        // This comes before the resets: worker threads get up to 15 seconds to end, so that a send
        // from one row does not run on while the settings and drafts are put back for the next.
        QVERIFY(BBSUserRunThreads::shared().stopAll(15000));
        DialogTestHook::setAnswerer(nullptr);
        Settings::defaultSetting()->setNight(false);
        Settings::defaultSetting()->setBbsArray({});
        clearDrafts();
    }

    void posterRowCells_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("areaArrow");
        QTest::addColumn<bool>("hasTopicButton");
        // The group-and-board cell has an arrow on its area button and a second button for the
        // board. The forum's cell has neither, and its one button names the board.
        QTest::newRow("group and board") << QStringLiteral("OwnerAndTopicCell") << true << true;
        QTest::newRow("the forum's board") << QStringLiteral("bbsOwnerAndTopicCell") << false << false;
    }
    void posterRowCells()
    {
        QFETCH(QString, className);
        QFETCH(bool, areaArrow);
        QFETCH(bool, hasTopicButton);
        std::unique_ptr<OwnerAndTopicCell> cell(OwnerAndTopicCell::cellFromNib(className));
        QVERIFY(cell);
        // The cell is held as the base type, since the forum's cell is a subclass. Only the
        // meta-object tells which class the nib really produced, so a plain base cell returned for
        // the subclass name would be noticed here.
        QCOMPARE(QString::fromLatin1(cell->metaObject()->className()), className);
        QCOMPARE(cell->reuseIdentifier(), className);
        QVERIFY(cell->ownerLabel() && cell->ownerHeaderLabel() && cell->rightNameLabel() && cell->areaBtn()
                && cell->rightImageView());
        QCOMPARE(cell->topicBtn() != nullptr, hasTopicButton);
        QCOMPARE(!cell->areaBtn()->icon().isNull(), areaArrow);
        if (hasTopicButton)
            QVERIFY(!cell->topicBtn()->icon().isNull());

        // Grey texts by day, and again after the theme changed.
        for (bool night : {false, true}) {
            // The theme changes on a living cell, and updateBackground() has to carry it over to
            // the texts. The expected grey is read after the switch, because the settings give the
            // colour for the current theme.
            Settings::defaultSetting()->setNight(night);
            cell->updateBackground();
            const QColor gray = Settings::defaultSetting()->frontGrayColor();
            QCOMPARE(textColor(cell->ownerLabel()), gray);
            QCOMPARE(textColor(cell->ownerHeaderLabel()), gray);
            QCOMPARE(textColor(cell->rightNameLabel()), gray);
            QCOMPARE(textColor(cell->areaBtn()), gray);
            if (hasTopicButton)
                QCOMPARE(textColor(cell->topicBtn()), gray);
        }
    }

    // A failure the forum gives without a message leaves the message to the composer.
    void refusalWithoutMessage()
    {
        QVERIFY(logIn());
        AppDelegate app;
        TitleOnly composer;
        composer.title = QStringLiteral("refused 标题");
        int result = 1;
        QString description;
        std::unique_ptr<HttpRequest> request(app.PostNewThreadRequestMessageWithDescriptionAndError(&composer, QStringLiteral("正文"), description, result));
        QVERIFY(request);
        // Runs the exchange here without a composer screen. The first word of the title steers the
        // sample forum: "refused" makes it turn the thread down with no message.
        morlanBBSUser::runExchange(*request);
        // The null text and the code -1 belong together: the code says that the send failed, and
        // the missing text tells the composer to choose its own words. The row "no message: by the
        // code" in sendAnswers shows the alert that follows, 失败!.
        QVERIFY(app.PostNewThreadHandleResultResult(&composer, request.get(), result).isNull());
        QCOMPARE(result, -1);
        // This counts every request to /api, not only compose calls, and the log is not cleared
        // here after logIn(). It also holds the delegate to a single exchange, without a second
        // try.
        QCOMPARE(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).size(), 1);
    }

    void screenInTheBar()
    {
        AppDelegate app;
        Shown<NewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        QCOMPARE(s.composer->navigationItem()->title(), QStringLiteral("发表新帖"));
        auto *send = qobject_cast<QAbstractButton *>(s.composer->navigationItem()->rightBarButtonItem()->customView());
        QVERIFY(send);
        QCOMPARE(send->size(), QSize(40, 40));
        QVERIFY(!send->icon().isNull());
        // Rows: the title, the login name, the text; the title row has the keyboard.
        QCOMPARE(s.composer->mTableView()->numberOfRowsInSection(0), 3);
        QVERIFY(s.titleCell());
        QCOMPARE(s.composer->mTableView()->cellForRowAtIndexPath(IndexPath(0, 1))->metaObject()->className(), "ReplyOwnerCell");
        // The focus arrives through the event loop after the screen has appeared, so this is
        // polled and not read once.
        QTRY_VERIFY(s.composer->titleCellFirstResponder());
        QCOMPARE(s.composer->postTitleTextCellFromTableView(), s.titleCell());
        // The plain composer has no board row, and so it names no board. The subclasses in the
        // later tests supply one.
        QCOMPARE(s.composer->selectAreaStr(), QString());
    }

    void boardGroupsAtOpening_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("topic");
        // The number says how many groups are loaded. With 2, the one-board group comes first and
        // its only board is selected. With 1, that group is removed, so 旅游休闲 comes first and its
        // second board, 摄影, is selected. With 0, both names stay empty.
        QTest::newRow("none loaded yet") << 0 << QString() << QString();
        QTest::newRow("first group, one board") << 2 << QStringLiteral("社会广场") << QStringLiteral("杂谈");
        QTest::newRow("first group, several boards") << 1 << QStringLiteral("旅游休闲") << QStringLiteral("摄影");
    }
    void boardGroupsAtOpening()
    {
        QFETCH(int, groups);
        QFETCH(QString, area);
        QFETCH(QString, topic);
        QList<std::shared_ptr<BBSArea>> all = boardGroups();
        if (groups == 0)
            all.clear();
        else if (groups == 1)
            all.removeFirst();
        Settings::defaultSetting()->setBbsArray(all);
        // Only the stored name is set; there is no login. The poster row takes its text from this
        // setting, which is enough for a test that sends nothing.
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        AppDelegate app;
        Shown<BBSNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        // The overlay stands for waiting: it is up exactly when there are no groups to choose from
        // yet. The selected group and board may be null in that case, hence the checks in the next
        // two lines.
        QCOMPARE(s.overlayShown(), groups == 0);
        QCOMPARE(s.composer->selectArea() ? s.composer->selectArea()->name() : QString(), area);
        QCOMPARE(s.composer->selectTopic() ? s.composer->selectTopic()->name() : QString(), topic);
        OwnerAndTopicCell *cell = s.posterCell();
        QVERIFY(cell);
        QCOMPARE(QString::fromLatin1(cell->metaObject()->className()), QStringLiteral("OwnerAndTopicCell"));
        QCOMPARE(cell->areaBtn()->text(), area);
        QCOMPARE(cell->topicBtn()->text(), topic);
        QCOMPARE(cell->ownerLabel()->text(), QStringLiteral("plain"));
        QCOMPARE(s.composer->getOwnerAndTopicCell(), cell);
    }

    void groupAndBoardChoice_data()
    {
        QTest::addColumn<bool>("singleFirst");
        QTest::addColumn<QString>("area");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("firstTopic");
        QTest::addColumn<QString>("firstBoard");
        // The first three names are expected after tapping the other group, the last two after
        // then picking row 0 of its board list. For 旅游休闲 the tap gives 摄影 with "photo", and row 0
        // then gives 旅游 with "travel". The one-board group gives 杂谈 with "free" both times.
        QTest::newRow("to a group of one board") << false << QStringLiteral("社会广场") << QStringLiteral("杂谈") << QStringLiteral("free")
                                                 << QStringLiteral("杂谈") << QStringLiteral("free");
        QTest::newRow("to a group of several") << true << QStringLiteral("旅游休闲") << QStringLiteral("摄影") << QStringLiteral("photo")
                                               << QStringLiteral("旅游") << QStringLiteral("travel");
    }
    void groupAndBoardChoice()
    {
        QFETCH(bool, singleFirst);
        QFETCH(QString, area);
        QFETCH(QString, topic);
        QFETCH(QString, board);
        QFETCH(QString, firstTopic);
        QFETCH(QString, firstBoard);
        // The composer starts in the first group; the tapped group (row 1) is the other one.
        QList<std::shared_ptr<BBSArea>> all = boardGroups();
        if (!singleFirst)
            std::swap(all[0], all[1]);
        Settings::defaultSetting()->setBbsArray(all);
        AppDelegate app;
        Shown<BBSNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        OwnerAndTopicCell *cell = s.posterCell();

        // The group list: under the group button, the current group marked.
        cell->areaBtn()->click();
        auto *groups = qobject_cast<BBSBaseSelectController *>(s.composer->popover()->contentViewController());
        QVERIFY(groups);
        QTRY_VERIFY(s.composer->popover()->isPopoverVisible());
        QCOMPARE(groups->mNavTitle(), QStringLiteral("选择分类"));
        QCOMPARE(groups->mDataSource().size(), 2);
        QCOMPARE(groups->nSelectedIndex(), 0);
        // The row is chosen by calling the list's selection method, which runs the same path to
        // the composer as a tap. One choice must change four things together: the group, its
        // default board, the id that is sent and both button texts.
        groups->tableViewDidSelectRowAtIndexPath(groups->tableView(), IndexPath(0, 1));
        QCOMPARE(s.composer->selectArea()->name(), area);
        QCOMPARE(s.composer->selectTopic()->name(), topic);
        QCOMPARE(s.composer->selectAreaStr(), board);
        QCOMPARE(cell->areaBtn()->text(), area);
        QCOMPARE(cell->topicBtn()->text(), topic);
        // The list stays open until dismissed.
        QVERIFY(s.composer->popover()->isPopoverVisible());
        s.composer->dismissPopView();
        // The first list has to be gone before the second opens, as both are reached through the
        // composer's popover; otherwise the content read below could still be the group list.
        QTRY_VERIFY(!PopoverController::current());

        // The board list: the group's boards, the current board marked; a choice sets only the board.
        cell->topicBtn()->click();
        auto *boards = qobject_cast<BBSBaseSelectController *>(s.composer->popover()->contentViewController());
        QVERIFY(boards);
        QTRY_VERIFY(s.composer->popover()->isPopoverVisible());
        QCOMPARE(boards->mNavTitle(), QStringLiteral("选择主题"));
        QCOMPARE(boards->mDataSource().size(), s.composer->selectArea()->list().size());
        // The marked row is looked up by pointer, so the selected board must be one of the group's
        // own objects and not a copy. It is row 1 for 摄影 among three boards and row 0 for a single
        // board.
        QCOMPARE(boards->nSelectedIndex(), int(s.composer->selectArea()->list().indexOf(s.composer->selectTopic())));
        boards->tableViewDidSelectRowAtIndexPath(boards->tableView(), IndexPath(0, 0));
        QCOMPARE(s.composer->selectArea()->name(), area);
        QCOMPARE(s.composer->selectTopic()->name(), firstTopic);
        QCOMPARE(s.composer->selectAreaStr(), firstBoard);
        QCOMPARE(cell->areaBtn()->text(), area);
        QCOMPARE(cell->topicBtn()->text(), firstTopic);
        // Choosing the current group again keeps the board.
        s.composer->BBSBaseSelectControllerDidSelectedTypeAndIndex(nullptr, Coding::toVariant(s.composer->selectArea()), 0);
        QCOMPARE(s.composer->selectTopic()->name(), firstTopic);
        // A tap outside may close the list.
        QVERIFY(s.composer->popoverControllerShouldDismissPopover(s.composer->popover()));
    }

    // The forum's board: "free" without a preset, a chosen board's id, and a board whose address
    // carries no id leaves the board (and the button) as they were.
    void forumBoard()
    {
        QVERIFY(logIn());
        ScriptedApp app;
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        OwnerAndTopicCell *cell = s.posterCell();
        QVERIFY(qobject_cast<bbsOwnerAndTopicCell *>(cell));
        QCOMPARE(cell->areaBtn()->text(), QStringLiteral("娱乐八卦"));
        QCOMPARE(s.composer->selectAreaStr(), QStringLiteral("free"));
        QVERIFY(!s.overlayShown());

        // A failing title keeps the screen open, so that each send shows in the log.
        auto sendTo = [&s]() -> QString {
            forum().clearLog();
            s.clickSend();
            if (!s.sent())
                return QStringLiteral("<not sent>");
            const QList<SampleRequest> posts = composePosts();
            return posts.size() == 1 ? posts.first().formFields().value(QStringLiteral("params.item")) : QStringLiteral("<%1 posts>").arg(posts.size());
        };
        s.type(QStringLiteral("html 标题"), QStringLiteral("正文"));
        QCOMPARE(sendTo(), QStringLiteral("free"));

        // The chooser is pushed with the composer as its delegate.
        cell->areaBtn()->click();
        QTRY_VERIFY(qobject_cast<AreaSelectControllerEx *>(s.nav->topViewController()));
        auto *chooser = qobject_cast<AreaSelectControllerEx *>(s.nav->topViewController());
        QCOMPARE(chooser->topicSelectDelegate(), static_cast<TopicSelectDelegate *>(s.composer.data()));
        QTRY_VERIFY(chooser->isVisible());
        chooser->didSelectTopic(board(QStringLiteral("旅游"), QStringLiteral("http://bbs.molan.test/list-travel-1.shtml")));
        // The choice takes the chooser off the stack, and the return to the composer may be
        // animated, so both conditions are polled. The poster cell is fetched again afterwards,
        // since the table may have built a new one.
        QTRY_COMPARE(s.nav->topViewController(), s.composer.data());
        QTRY_VERIFY(s.composer->isVisible());
        QCOMPARE(s.composer->selectAreaStr(), QStringLiteral("travel"));
        QCOMPARE(s.composer->selectDesc(), QStringLiteral("旅游"));
        QCOMPARE(s.posterCell()->areaBtn()->text(), QStringLiteral("旅游"));
        QCOMPARE(sendTo(), QStringLiteral("travel"));

        // No id in the address: the thread still goes to the board the button names.
        s.composer->didTopicSelected(board(QStringLiteral("美食"), QStringLiteral("http://bbs.molan.test/board/food.shtml")));
        QCOMPARE(s.posterCell()->areaBtn()->text(), QStringLiteral("旅游"));
        QCOMPARE(s.composer->selectAreaStr(), QStringLiteral("travel"));
        QCOMPARE(sendTo(), QStringLiteral("travel"));
    }

    // The id and the description are separate values: the id goes with the thread, the description
    // is the button's text. A creator has to set both, or the button would name a board other than
    // the one the thread goes to.
    void presetBoard()
    {
        AppDelegate app;
        Shown<MLNewThreadViewController> s(&app, [](MLNewThreadViewController *c) {
            c->setSelectAreaStr(QStringLiteral("photo"));
            c->setSelectDesc(QStringLiteral("摄影"));
        });
        QVERIFY(s.appeared());
        QCOMPARE(s.composer->selectAreaStr(), QStringLiteral("photo"));
        QCOMPARE(s.posterCell()->areaBtn()->text(), QStringLiteral("摄影"));
        QTest::qWait(1500);
        keep(s.window.grab().toImage(), QStringLiteral("new-thread-forum-board"));
    }

    void emptyTitleOrText_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alert");
        QTest::newRow("no title") << QString() << QStringLiteral("正文") << QStringLiteral("标题不能为空");
        QTest::newRow("no text") << QStringLiteral("标题") << QString() << QStringLiteral("内容不能为空");
        // With both fields empty only the title alert is expected: the title is checked first, and
        // the first failure ends the attempt.
        QTest::newRow("nothing") << QString() << QString() << QStringLiteral("标题不能为空");
    }
    void emptyTitleOrText()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, alert);
        QVERIFY(logIn());
        AppDelegate app;
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.type(title, text);
        forum().clearLog();
        s.clickSend();
        // The alert is read directly after the click, without waiting, because these checks run
        // within the click and before any send is scheduled.
        QCOMPARE(alertMessages(), QStringList{alert});
        QCOMPARE(DialogTestHook::shownDialogs().first().buttonTitles.size(), 1);
        QVERIFY(!s.overlayShown());
        // Pending work is allowed to finish before the log is checked. Without this, a send that
        // was started late would slip past the check for no posts.
        QVERIFY(AppNetwork::settle(s.host));
        QVERIFY(composePosts().isEmpty());
        QVERIFY(s.host->presentedViewController());
    }

    void sendAnswers_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<int>("forcedCode");   // -100: the delegate's own reading
        QTest::addColumn<bool>("serverError");
        QTest::addColumn<int>("posts");
        QTest::addColumn<QString>("alert");    // null: no alert
        QTest::addColumn<bool>("closes");
        // The first five rows let the forum decide, steered by the title or by a server fault.
        // Each of them reaches the server once, and only a success closes the screen.
        QTest::newRow("success") << QStringLiteral("好天气") << true << -100 << false << 1 << QStringLiteral("发帖成功") << true;
        QTest::newRow("success without a message") << QStringLiteral("quiet 标题") << true << -100 << false << 1
                                                   << QStringLiteral("发帖成功") << true;
        QTest::newRow("the forum's message") << QStringLiteral("html 标题") << true << -100 << false << 1 << QStringLiteral("标题太长") << false;
        QTest::newRow("no message: by the code") << QStringLiteral("refused 标题") << true << -100 << false << 1 << QStringLiteral("失败!")
                                                 << false;
        QTest::newRow("server error") << QStringLiteral("好天气") << true << -100 << true << 1 << QStringLiteral("发帖失败") << false;
        // Without a login no request is built, so the log stays empty, yet the writer still gets
        // an alert.
        QTest::newRow("no request: logged out") << QStringLiteral("好天气") << false << -100 << false << 0 << QStringLiteral("不能发帖")
                                                << false;
        // From here on the title is one the forum accepts and the code is replaced only after the
        // exchange. The post is therefore in the log each time, and the alert comes from the code
        // alone. Code 7 gives the same general 失败! as the refusal without a message.
        QTest::newRow("code 2") << QStringLiteral("好天气") << true << 2 << false << 1 << QStringLiteral("登录失败") << false;
        QTest::newRow("code 3") << QStringLiteral("好天气") << true << 3 << false << 1 << QStringLiteral("不能发帖") << false;
        QTest::newRow("code 4") << QStringLiteral("好天气") << true << 4 << false << 1 << QStringLiteral("网络错误") << false;
        QTest::newRow("code 5") << QStringLiteral("好天气") << true << 5 << false << 1 << QStringLiteral("不能发帖") << false;
        // Code 6 raises no alert, but it is still a failure: the screen stays open and the text
        // goes to the pasteboard and the draft, as with the other failing codes.
        QTest::newRow("code 6: nothing said") << QStringLiteral("好天气") << true << 6 << false << 1 << QString() << false;
        QTest::newRow("code 7") << QStringLiteral("好天气") << true << 7 << false << 1 << QStringLiteral("失败!") << false;
    }
    void sendAnswers()
    {
        QFETCH(QString, title);
        QFETCH(bool, loggedIn);
        QFETCH(int, forcedCode);
        QFETCH(bool, serverError);
        QFETCH(int, posts);
        QFETCH(QString, alert);
        QFETCH(bool, closes);
        if (loggedIn)
            QVERIFY(logIn());
        ScriptedApp app;
        if (forcedCode != -100)
            app.resultCode = forcedCode;
        if (serverError)
            forum().setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"), SampleForum::Fault::ServerError);
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        const QString text = QStringLiteral("湖边的茶室\n第二行");
        s.type(title, text);
        // Cleared after the composer has opened and the text is typed, so the count below covers
        // this send and nothing that came before it.
        forum().clearLog();
        s.clickSend();
        QVERIFY(s.sent());
        QCOMPARE(composePosts().size(), posts);
        QCOMPARE(alertMessages(), alert.isNull() ? QStringList() : QStringList{alert});
        for (const DialogRecord &record : DialogTestHook::shownDialogs())
            QCOMPARE(record.buttonTitles.size(), 1);
        const QString titleKey = draftKey(QStringLiteral("MLNewThreadViewController"), QStringLiteral("postTitle"));
        const QString textKey = draftKey(QStringLiteral("MLNewThreadViewController"), QStringLiteral("initContent"));
        if (closes) {
            QVERIFY(s.closed());
            QCOMPARE(app.finishes, 1);
            // A sent thread must leave no draft, or the next composer would open with a text that
            // is already posted. The pasteboard stays untouched too; it was emptied before the row
            // began.
            QVERIFY(!UserDefaults::standard().objectForKey(titleKey).isValid());
            QVERIFY(!UserDefaults::standard().objectForKey(textKey).isValid());
            QVERIFY(QApplication::clipboard()->text().isEmpty());
        } else {
            QVERIFY(AppNetwork::settle(s.host));
            QVERIFY(s.host->presentedViewController());
            QCOMPARE(app.finishes, 0);
            QCOMPARE(s.textView()->toPlainText(), text);
            // After a failure the writer's work is kept in three places: the text view, the
            // pasteboard and the draft. The pasteboard gets the message as it would be posted,
            // which can differ from the typed text once pictures have been added, so it is
            // compared with postMessage().
            QCOMPARE(QApplication::clipboard()->text(), s.composer->postMessage());
            QCOMPARE(UserDefaults::standard().objectForKey(titleKey).toString(), title);
        }
    }

    // Code 8: the captcha panel, then one more send carrying the code.
    void codeEightSendsAgainWithTheCode()
    {
        QVERIFY(logIn());
        // The plain delegate is used because ScriptedApp would force the same code on the second
        // answer too, and the send with the captcha code could not succeed.
        AppDelegate app;
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.type(QStringLiteral("captcha 标题"), QStringLiteral("正文"));
        forum().clearLog();
        // Must exist before the click, since the panel comes up while the send is running and the
        // typer has to be there to fill it in.
        CaptchaTyper typer;
        s.clickSend();
        QVERIFY(s.closed());
        const QList<SampleRequest> posts = composePosts();
        QCOMPARE(posts.size(), 2);
        // The first post goes out without a code, the second with the one the server issued last.
        // A single alert at the end shows that the first answer opened the panel and raised no
        // alert of its own.
        QVERIFY(!posts.at(0).formFields().contains(QStringLiteral("params.vCode")));
        QCOMPARE(posts.at(1).formFields().value(QStringLiteral("params.vCode")), SampleCaptcha::latestCode());
        QCOMPARE(alertMessages(), QStringList{QStringLiteral("发帖成功")});
    }

    void codeEightWithoutACode()
    {
        QVERIFY(logIn());
        ScriptedApp app;
        app.resultCode = 8;
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.type(QStringLiteral("好天气"), QStringLiteral("正文"));
        forum().clearLog();
        // The captcha panel is closed without a code.
        QTimer closer;
        closer.setInterval(100);
        connect(&closer, &QTimer::timeout, this, [&closer] {
            VLAscView *panel = VLAscCaptchaPanel::viewOf(currentUser()->topView());
            // Waits until the panel has its picture, so that Escape reaches a panel that is fully
            // set up. Until then each tick returns and the timer tries again 100 ms later.
            if (!panel || panel->mImageLabel()->pixmap().isNull())
                return;
            // The timer is stopped before the key is sent, so Escape goes out once, even if
            // handling it runs the event loop.
            closer.stop();
            QTest::keyClick(panel->mTextField(), Qt::Key_Escape);
        });
        closer.start();
        s.clickSend();
        // Both parts are needed: before the panel appears there is no top view either, so that
        // alone would be true at once. The stopped timer proves that the panel was there and got
        // its key.
        QVERIFY(QTest::qWaitFor([&closer] { return !closer.isActive() && !currentUser()->topView(); }, 20000));
        QVERIFY(s.sent());
        // A closed panel means no second send: the one post already made stays the only one, and
        // the composer remains open with its text.
        QCOMPARE(composePosts().size(), 1);
        QVERIFY(s.host->presentedViewController());
    }

    void pictures_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("loginCode");
        QTest::addColumn<int>("uploads");
        QTest::addColumn<QString>("alert");
        // The width decides what the photo service answers: 300 is accepted and 404 refused. Login
        // code 1 lets the upload go ahead, while 2 stops it before any request, hence zero uploads
        // in the last row.
        QTest::newRow("uploaded") << 300 << 1 << 1 << QString();
        QTest::newRow("refused by the photo service") << 404 << 1 << 1 << QStringLiteral("上传图片失败！");
        QTest::newRow("login step fails") << 300 << 2 << 0 << QStringLiteral("登录失败");
    }
    void pictures()
    {
        QFETCH(int, width);
        QFETCH(int, loginCode);
        QFETCH(int, uploads);
        QFETCH(QString, alert);
        QVERIFY(logIn());
        ScriptedApp app;
        app.loginCode = loginCode;
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.textView()->setPlainText(QStringLiteral("看图"));
        forum().clearLog();
        QImage picture;
        QVERIFY(picture.loadFromData(jpegOfWidth(width), "JPEG"));
        // The results are read right after this call without waiting, so the upload, its alert and
        // the removal of the overlay must all be done when it returns.
        s.composer->performPostImageToServere(picture);
        QCOMPARE(forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/photo")).size(), uploads);
        QCOMPARE(alertMessages(), alert.isNull() ? QStringList() : QStringList{alert});
        QVERIFY(!s.overlayShown());
        if (alert.isNull()) {
            QCOMPARE(s.composer->mBBSPostImages().size(), 1);
            const QString address = s.composer->mBBSPostImages().first()->mImageServerURL;
            QVERIFY(address.startsWith(QStringLiteral("http://photo.molan.test/upload/")));
            // An uploaded picture becomes part of the message through its server address. After a
            // failure the message must be the typed text and nothing more, with no entry left in
            // the picture list.
            QVERIFY(s.composer->postMessage().contains(address));
        } else {
            QVERIFY(s.composer->mBBSPostImages().isEmpty());
            QCOMPARE(s.composer->postMessage(), QStringLiteral("看图"));
        }
    }

    void leaving_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("draftKept");
        // The answer is the button's index in the sheet: 0 deletes the draft, 1 keeps it and
        // closes, 2 stays on the screen. With nothing typed there is no question, so the answer is
        // not used and the screen simply closes.
        QTest::newRow("nothing typed") << QString() << QString() << 0 << 0 << true << false;
        QTest::newRow("a title only, delete the draft") << QStringLiteral("半个标题") << QString() << 0 << 1 << true << false;
        QTest::newRow("text, keep the draft") << QString() << QStringLiteral("写了一半") << 1 << 1 << true << true;
        QTest::newRow("both, stay") << QStringLiteral("标题") << QStringLiteral("写了一半") << 2 << 1 << false << true;
    }
    void leaving()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(int, questions);
        QFETCH(bool, closes);
        QFETCH(bool, draftKept);
        DialogTestHook::setAnswerer([answer](const DialogRecord &) -> std::optional<int> { return answer; });
        ScriptedApp app;
        Shown<MLNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.type(title, text);
        s.composer->backAction(nullptr);
        // The sheet is counted directly after the back action, so the question has to be asked,
        // and answered by the row's answerer, within that call.
        QCOMPARE(sheetCount(), questions);
        if (questions) {
            const DialogRecord sheet = DialogTestHook::shownDialogs().first();
            QCOMPARE(sheet.buttonTitles.value(sheet.destructiveButtonIndex), QStringLiteral("删除草稿"));
        }
        QCOMPARE(s.closed(), closes);
        // The composer has two delegate roles, and leaving must report to both exactly once. A
        // writer who stays is reported to neither.
        QCOMPARE(app.cancels, closes ? 1 : 0);
        QCOMPARE(app.replyCancels, closes ? 1 : 0);
        const QString titleKey = draftKey(QStringLiteral("MLNewThreadViewController"), QStringLiteral("postTitle"));
        const QString textKey = draftKey(QStringLiteral("MLNewThreadViewController"), QStringLiteral("initContent"));
        if (draftKept) {
            QCOMPARE(UserDefaults::standard().objectForKey(titleKey).toString(), title);
            QCOMPARE(UserDefaults::standard().objectForKey(textKey).toString(), text);
        } else {
            // The two checks differ in strictness: the title entry must be gone, while the text
            // entry may remain as long as it is empty.
            QVERIFY(!UserDefaults::standard().objectForKey(titleKey).isValid());
            QVERIFY(UserDefaults::standard().objectForKey(textKey).toString().isEmpty());
        }
        // Only the row "text, keep the draft" goes on from here. The row that stays also keeps its
        // draft, but its first composer is still open. The second composer is thus expected to
        // show 写了一半 under an empty title.
        if (!draftKept || !closes)
            return;
        // A new composer of the class takes the draft, its title included.
        Shown<MLNewThreadViewController> again(&app);
        QVERIFY(again.appeared());
        QCOMPARE(again.titleCell()->mTextFiled()->text(), title);
        QCOMPARE(again.textView()->toPlainText(), text);
        QCOMPARE(again.composer->postTitle(), title);
    }

    // The image back button asks the same question and closes the screen.
    void imageBackButton()
    {
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        AppDelegate app;
        Shown<BBSNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.type(QStringLiteral("标题"), QString());
        BarButtonItem *back = s.composer->navigationItem()->leftBarButtonItem();
        QVERIFY(back);
        auto *button = qobject_cast<QAbstractButton *>(back->customView());
        QVERIFY(button);
        button->click();
        QCOMPARE(sheetCount(), 1);
        QVERIFY(s.closed());
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("dismiss delegate") << QStringLiteral("delegate");
        QTest::newRow("alone in its navigation") << QStringLiteral("alone");
        QTest::newRow("pushed onto another screen") << QStringLiteral("pushed");
        QTest::newRow("presented without navigation") << QStringLiteral("bare");
    }
    void closing()
    {
        QFETCH(QString, how);
        AppDelegate app;
        Window window;
        // Built by hand and not with Shown, because each row puts the composer into a different
        // surrounding, and how it closes depends on that surrounding.
        auto *host = new ViewController;
        window.resize(768, 1024);
        window.setRootViewController(host);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<NewThreadViewController> composer = new NewThreadViewController;
        composer->setMPostDelegate(&app);
        composer->setDelegate(&app);
        DismissRecorder recorder;
        QPointer<VLNavigationController> nav;
        ViewController *first = nullptr;
        if (how == QLatin1String("bare")) {
            host->presentViewController(composer, false);
        } else if (how == QLatin1String("pushed")) {
            first = new ViewController;
            nav = new VLNavigationController(first);
            host->presentViewController(nav, false);
            nav->pushViewController(composer, false);
        } else {
            // Only this row has a dismiss delegate. Its navigation setup is otherwise the same as
            // in the "alone" row, so a different outcome comes from the delegate.
            if (how == QLatin1String("delegate"))
                composer->setDissDelegate(&recorder);
            nav = new VLNavigationController(composer);
            host->presentViewController(nav, false);
        }
        QTRY_VERIFY(composer->isVisible());
        composer->autoPopViewController();
        if (how == QLatin1String("delegate")) {
            QCOMPARE(recorder.asked, QList<ViewController *>{composer.data()});
            // The delegate must have been asked once, for this composer, and has done nothing.
            // Pending steps run out first, so a composer that also dismissed itself would be
            // caught by the next check.
            QVERIFY(PendingSteps::settle(host));
            QVERIFY(host->presentedViewController());
        } else if (how == QLatin1String("pushed")) {
            // A composer with a screen below it is only popped. The presented navigation
            // controller must stay, since it still shows the other screen.
            QTRY_COMPARE(nav->topViewController(), first);
            QVERIFY(host->presentedViewController());
        } else {
            QTRY_VERIFY(!host->presentedViewController());
        }
    }

    // The composer with its board row, and with the group list open under its button.
    void screenshots_data() { Screenshot::addDayAndNightRows(); }
    void screenshots()
    {
        // Made before the composer, so the screen is built with the row's theme and not switched
        // to it later. The theme's name also goes into the picture names, which keeps the day and
        // night files apart.
        const Screenshot::Theme theme;
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        AppDelegate app;
        Shown<BBSNewThreadViewController> s(&app);
        QVERIFY(s.appeared());
        s.type(QStringLiteral("周末去湖边喝茶"), QStringLiteral("有没有一起的？\n下午两点出发。"));
        QTest::qWait(400);
        keep(s.window.grab().toImage(), QStringLiteral("new-thread-") + theme.name());
        s.posterCell()->areaBtn()->click();
        // There may be no popover at all just after the click, so its existence is checked before
        // its visibility on each try.
        QTRY_VERIFY(PopoverController::current() && PopoverController::current()->isPopoverVisible());
        QTest::qWait(400);
        const QImage open = s.window.grab().toImage();
        keep(open, QStringLiteral("new-thread-groups-") + theme.name());
        // The list lies inside the window beside or below its button, its arrow pointing at it.
        const QRect box = PopoverController::current()->popoverFrame();
        QVERIFY(s.window.rect().contains(box));
        // The button's corner is mapped into window coordinates, the system the popover's frame is
        // compared in. Without the mapping the overlap check would compare two unrelated
        // positions.
        const QRect button(s.posterCell()->areaBtn()->mapTo(&s.window, QPoint(0, 0)), s.posterCell()->areaBtn()->size());
        QVERIFY(!box.intersects(button));
        QVERIFY(PopoverController::current()->popoverArrowDirection() != 0);
        // The frame around the list is in the list's colours, at night too.
        const QColor listColour = Settings::defaultSetting()->backgroundColor();
        // Samples two points in the frame, 3 pixels in from the left edge at half height and 3
        // pixels up from the bottom at half width. For a box at (100, 200) of 320 by 400 these are
        // (103, 399) and (259, 596). Comparing colour names makes a failure readable.
        for (const QPoint &at : {QPoint(box.left() + 3, box.center().y()), QPoint(box.center().x(), box.bottom() - 3)})
            QCOMPARE(open.pixelColor(at).name(), listColour.name());
        // Inside the navigation controller only the bar shows the title and the send button.
        QVERIFY(!s.composer->navView() || !s.composer->navView()->isVisible());
    }
};

MOLAN_TEST_MAIN(TestNewThread)
#include "tst_new_thread.moc"
