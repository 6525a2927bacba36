// Boards whose replies and new threads go through the app's own composers, as the maker's rule
// file names them: how a rule list is read, which boards the shipped rules name, a reply from
// the reader on such a board (the forum's reply composer) and on another (the forum's reply
// page), a post's quote in that composer (its lines, and the post's text as it reads, up to the
// forum), and a new thread started as a board's write button starts it: on such a board the
// forum's composer for that board, with a picture from a file and a common phrase, sent to it.
#include "app/AppDelegate.h"
#include "forum/Model/BBSPost.h"
#include "forum/Model/BBSTopic.h"
#include "MolanTest.h"
#include "PhotoFile.h"
#include "PostingTesting.h"
#include "QuietLaunch.h"
#include "SamplePosts.h"
#include "ReaderTestDriver.h"
#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"
#include "platform/PopoverController.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "platform/Window.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/VLImagePickerController.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/account/bbsOwnerAndTopicCell.h"
#include "screens/account/mlReplyTextViewController_ipad.h"
#include "screens/reader/ReplyWebViewController.h"
#include "screens/shell/VLNavigationController.h"
#include "screens/words/VLWordsView.h"
#include "forum/Model/BBSComWord.h"
#include "services/BBSPostImage.h"
#include "services/PostingRoute.h"
#include "services/Settings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace PostingTesting;

namespace {

// One sample forum serves every test here, so its request log carries over from test to test; a
// test that counts requests clears the log just before it sends.
SampleForum &forum() { return TestEnvironment::forum(); }

// One thread on a board the shipped rules name and one on a board they leave out, so the reply
// test meets both routes.
const QString PhotoThread = QStringLiteral("/post-photo-7000200-1.shtml");
const QString ReaderThread = QStringLiteral("/post-reader-7000123-1.shtml");

std::shared_ptr<BBSTopic> board(const QString &name, const QString &id)
{
    return BBSTopic::initWithValueLink(name, QStringLiteral("http://bbs.molan.test/list-%1-1.shtml").arg(id));
}

// What the forum's API took with `method` since its log was cleared.
QList<SampleRequest> apiPosts(const QString &method)
{
    QList<SampleRequest> posts;
    // Calls of different kinds share the path /api and are told apart by the `method` value in the
    // query, so the path alone would mix replies with new threads.
    for (const SampleRequest &r : forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"))) {
        if (r.queryValue(QStringLiteral("method")) == method)
            posts << r;
    }
    return posts;
}

// New threads go out as bbs.ice.compose; a reply uses bbs.ice.reply and is not counted here.
QList<SampleRequest> composePosts() { return apiPosts(QStringLiteral("bbs.ice.compose")); }

// Types the text key by key, Chinese too, as a keyboard with an input method sends it.
void typeInto(QWidget *widget, const QString &text)
{
    // Each event has key code 0 and carries only its text, so the widget inserts the character
    // itself, with no key needed for it. sendEvent delivers at once and straight to the widget, so
    // the text is in place when the loop ends.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

// User defaults outlive a single test. A title, text or picture list left under these keys could
// turn up in the next composer and spoil the checks on what was typed. The field name fills the
// gap in the key, as in "_global_MLNewThreadViewController_postTitle_post_cache_".
void clearNewThreadDrafts()
{
    for (const QString &field : {QStringLiteral("postTitle"), QStringLiteral("initContent"), QStringLiteral("mBBSPostImages")})
        UserDefaults::standard().removeObjectForKey(QStringLiteral("_global_MLNewThreadViewController_%1_post_cache_").arg(field));
    UserDefaults::standard().synchronize();
}

} // namespace

// The tests share one launched application, so none may leave a presented screen, a dialog answer
// or night colours to the next; init and cleanup see to that. Each test starts logged out and logs
// in itself if it posts.
class TestComposerBoards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Called for its effect: the sample forum is there before the application launches and can
        // ask it for anything.
        forum();
        Settings::defaultSetting()->setNight(false);
        m_delegate = std::make_unique<AppDelegate>();
        QVERIFY(QuietLaunch::start(*m_delegate));
        m_delegate->window()->resize(QSize(1440, 900));
    }
    void init()
    {
        startLoggedOut();
        clearNewThreadDrafts();
    }
    // Qt Test runs this after a failed test too, so a composer left standing by a check that
    // returned early is closed here.
    void cleanup()
    {
        DialogTestHook::setAnswerer({});
        if (ViewController *shown = m_delegate->navigationController()->presentedViewController())
            shown->dismissViewControllerAnimated(false);
        // The wait matters to startNewThread, which takes whatever screen is presented for the new
        // one: a screen still on its way out would be mistaken for the next test's composer.
        QTRY_VERIFY(!m_delegate->navigationController()->presentedViewController());
        Settings::defaultSetting()->setNight(false);
    }
    void cleanupTestCase() { m_delegate.reset(); }

    void ruleLists_data();
    void ruleLists();
    void shippedRulesNameThePhotoBoard();
    void replyFromTheReader_data();
    void replyFromTheReader();
    void quoteOfAPostReadsAsItsText_data();
    void quoteOfAPostReadsAsItsText();
    void newThreadGoesByTheBoard_data();
    void newThreadGoesByTheBoard();
    void newThreadWithAPictureAndAPhrase_data();
    void newThreadWithAPictureAndAPhrase();

private:
    // The screen the delegate presented for a new thread on `topic`, once it is shown.
    ViewController *startNewThread(const std::shared_ptr<BBSTopic> &topic)
    {
        // Asking only starts the matter: the screen comes after the delegate's own delay, so the
        // wait below allows that delay and ten seconds more. The result is null if nothing is
        // presented, or if the screen does not become visible in time, and callers must check it.
        m_delegate->postNewThread(topic);
        VLNavigationController *navigation = m_delegate->navigationController();
        if (!QTest::qWaitFor([navigation] { return navigation->presentedViewController() != nullptr; },
                             AppDelegate::kPostThreadDelayMs + 10000))
            return nullptr;
        // A composer comes wrapped in a navigation controller of its own; the caller gets the
        // screen inside, while the wrapper remains the presented controller.
        ViewController *shown = navigation->presentedViewController();
        if (auto *sheet = qobject_cast<VLNavigationController *>(shown))
            shown = sheet->topViewController();
        return QTest::qWaitFor([shown] { return shown && shown->isVisible(); }, 10000) ? shown : nullptr;
    }

    // Made in initTestCase and released in cleanupTestCase; between tests the same delegate,
    // window and navigation controller stay in use.
    std::unique_ptr<AppDelegate> m_delegate;
};

void TestComposerBoards::ruleLists_data()
{
    QTest::addColumn<QVariantList>("composers");
    QTest::addColumn<QString>("boardId");
    QTest::addColumn<bool>("listed");
    // The id stands second, so looking at the first entry alone would not find it.
    QTest::newRow("named") << QVariantList{QStringLiteral("free"), QStringLiteral("photo")} << "photo" << true;
    QTest::newRow("not named") << QVariantList{QStringLiteral("photo")} << "free" << false;
    // "photo" is the beginning of "photography", so a match on part of an entry would wrongly list
    // it; only whole ids count.
    QTest::newRow("a longer id is another board") << QVariantList{QStringLiteral("photography")} << "photo" << false;
    QTest::newRow("no list") << QVariantList{} << "photo" << false;
    // The entry and the id are equal here, both empty, and the answer must still be false:
    // equality alone is not enough.
    QTest::newRow("no board: an empty entry names none") << QVariantList{QString()} << "" << false;
    // The list comes from a server.
    QTest::newRow("a number is no board id") << QVariantList{7, QVariantMap{{QStringLiteral("7"), 7}}} << "7" << false;
}

void TestComposerBoards::ruleLists()
{
    QFETCH(QVariantList, composers);
    QFETCH(QString, boardId);
    QFETCH(bool, listed);
    QCOMPARE(PostingRoute::listed(composers, boardId), listed);
}

void TestComposerBoards::shippedRulesNameThePhotoBoard()
{
    QVERIFY(PostingRoute::throughComposers(QStringLiteral("photo")));
    QVERIFY(!PostingRoute::throughComposers(QStringLiteral("free")));
    // With no board known, the posting does not go through the composers.
    QVERIFY(!PostingRoute::throughComposers(QString()));
    QCOMPARE(PostingRoute::boardOfListAddress(QStringLiteral("http://bbs.molan.test/list-photo-1.shtml")), QStringLiteral("photo"));
    // A thread's address holds "photo" in the same place, yet only a list address yields a board;
    // the result here is empty.
    QCOMPARE(PostingRoute::boardOfListAddress(QStringLiteral("http://bbs.molan.test/post-photo-7000200-1.shtml")), QString());
}

void TestComposerBoards::replyFromTheReader_data()
{
    QTest::addColumn<QString>("thread");
    QTest::addColumn<bool>("composer");
    QTest::newRow("a composer board: the forum's reply composer") << PhotoThread << true;
    QTest::newRow("another board: the forum's reply page") << ReaderThread << false;
}

void TestComposerBoards::replyFromTheReader()
{
    QFETCH(QString, thread);
    QFETCH(bool, composer);
    QVERIFY(logIn());
    ReaderTestDriver driver;
    driver.open(ReaderTestDriver::forumUrl(thread));
    QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(thread)));
    ThreadReaderUnderTest *reader = driver.reader();
    // The reader's own answer is the reverse of the column: it has a web reply just where the
    // composer is not used.
    QCOMPARE(reader->haveWebReply(), !composer);
    reader->private_gotoReplyViewController(QStringLiteral("引用的话"));
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() != nullptr, 10000);
    ViewController *shown = reader->presentedViewController();
    if (composer) {
        auto *replying = qobject_cast<mlReplyTextViewController_ipad *>(shown);
        QVERIFY(replying);
        QTRY_VERIFY_WITH_TIMEOUT(replying->isVisible() && replying->keyboardBar(), 10000);
        // The text handed to the reader arrives in the composer unchanged.
        QCOMPARE(replying->postMessage(), QStringLiteral("引用的话"));
        // Pictures and phrases on its bar.
        QCOMPARE(replying->keyboardBar()->mItemList().size(), 3);
    } else {
        QVERIFY(qobject_cast<ReplyWebViewController *>(shown));
    }
    // cleanup looks only at the application's navigation controller, so the screen this reader
    // presented is dismissed here.
    shown->dismissViewControllerAnimated(false);
    QTRY_VERIFY(!reader->presentedViewController());
}

void TestComposerBoards::quoteOfAPostReadsAsItsText_data()
{
    // The post's markup on the forum's page, and the text the post reads.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("words") << QStringLiteral("<p>湖边的晨雾，f/8 一张</p>") << QStringLiteral("湖边的晨雾，f/8 一张");
    QTest::newRow("signs the page escapes")
        << QStringLiteral("<p>光圈 &amp; 快门 &lt;夜景&gt; &quot;长曝&quot;</p>") << QStringLiteral("光圈 & 快门 <夜景> \"长曝\"");
    // The page's "&amp;amp;" is decoded once, to "&amp;", and must stay so. A second decoding
    // would turn it into "&" and the written-out "&lt;br&gt;" into a tag.
    QTest::newRow("references written out as text")
        << QStringLiteral("<p>转义写作 &amp;amp; 和 &amp;lt;br&amp;gt;</p>") << QStringLiteral("转义写作 &amp; 和 &lt;br&gt;");
}

// The per-post 回复 on a composer board: the composer shows the quote as lines, the post's text
// as it reads, and the forum gets line breaks (it keeps each line a paragraph), not references.
void TestComposerBoards::quoteOfAPostReadsAsItsText()
{
    QFETCH(QString, body);
    QFETCH(QString, text);
    const QString poster = QStringLiteral("拾光人");
    const QString date = QStringLiteral("2026-12-14 09:00:00");
    // A fresh thread for each row, so the replies counted at the end can only be this row's.
    const qint64 id = SamplePosts::shared().addThread(QStringLiteral("photo"), QStringLiteral("夜景参数"),
                                                      {poster, QStringLiteral("7200"), date, body});
    const QString thread = QStringLiteral("/post-photo-%1-1.shtml").arg(id);
    QVERIFY(logIn());
    ReaderTestDriver driver;
    driver.open(ReaderTestDriver::forumUrl(thread));
    QVERIFY(driver.waitRendered(ReaderTestDriver::forumUrl(thread)));
    ThreadReaderUnderTest *reader = driver.reader();
    // The thread's first post, the one its page opens with.
    std::shared_ptr<BBSPost> quoted = reader->poster();
    // If the reader has no poster set, the first post of its list is taken; with an empty list
    // `quoted` stays null and the next check ends the test.
    if (!quoted && !reader->postList().isEmpty())
        quoted = reader->postList().constFirst();
    QVERIFY(quoted);
    QCOMPARE(quoted->rpUserName(), poster);
    // Checked before the quote is made, so a failure here lies in reading the post and not in
    // quoting it.
    QCOMPARE(quoted->contentText(), text);

    // The reader is given the address of a post's reply link, the post's id standing after
    // "reply:".
    reader->private_doCustomReply(QStringLiteral("http://reply:") + quoted->postID());
    QTRY_VERIFY_WITH_TIMEOUT(reader->presentedViewController() != nullptr, 10000);
    auto *replying = qobject_cast<mlReplyTextViewController_ipad *>(reader->presentedViewController());
    QVERIFY(replying);
    QTRY_VERIFY_WITH_TIMEOUT(replying->isVisible() && replying->mTableView(), 10000);
    // Row 2 is the text row, as in the new thread composer, where row 0 holds the title and row 1
    // the board.
    auto *textRow = qobject_cast<ReplyTextCell *>(replying->mTableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
    QVERIFY(textRow);
    // Four lines: two full-width spaces with the poster and date, the post's text, the rule, and
    // an empty line to write on. Joined, they therefore end with a line break.
    const QStringList lines{QStringLiteral("　　@%1 %2").arg(poster, date), text, QStringLiteral("-----------------------"), QString()};
    QCOMPARE(textRow->mTextView()->toPlainText(), lines.join(QLatin1Char('\n')));
    // toPlainText gives "\n" for a soft line break as well as for a new paragraph, so the
    // comparison above cannot tell them apart. Four blocks show that each line is a paragraph of
    // its own.
    QCOMPARE(textRow->mTextView()->document()->blockCount(), int(lines.size()));

    forum().clearLog();
    QVERIFY(replying->btnSend());
    replying->btnSend()->click();
    QTRY_COMPARE_WITH_TIMEOUT(apiPosts(QStringLiteral("bbs.ice.reply")).size(), 1, 30000);
    const QMap<QString, QString> fields = apiPosts(QStringLiteral("bbs.ice.reply")).constFirst().formFields();
    QCOMPARE(fields.value(QStringLiteral("params.artId")), QString::number(id));
    // The same four lines, now parted by "\r\n"; the empty last one leaves a "\r\n" at the end.
    // The signs go out as they read, "&" and not "&amp;".
    QCOMPARE(fields.value(QStringLiteral("params.content")), lines.join(QStringLiteral("\r\n")));
    const QList<SampleThreadPost> kept = SamplePosts::shared().repliesTo(QStringLiteral("photo"), id);
    QCOMPARE(kept.size(), qsizetype(1));
    // The forum drops the indent and the empty last line, wraps each remaining line in a paragraph
    // and escapes the text once. So "光圈 & 快门" is kept as "光圈 &amp; 快门", and the middle paragraph
    // equals the body of the quoted post.
    QCOMPARE(kept.constFirst().bodyHtml, QStringLiteral("<p>@%1 %2</p><p>%3</p><p>-----------------------</p>")
                                              .arg(poster, date, text.toHtmlEscaped()));
    // Nothing here dismisses the composer: it must close by itself once the reply is sent.
    QTRY_VERIFY_WITH_TIMEOUT(!reader->presentedViewController(), 10000);
}

void TestComposerBoards::newThreadGoesByTheBoard_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("composer");
    QTest::newRow("摄影: the forum's composer") << QStringLiteral("摄影") << QStringLiteral("photo") << true;
    QTest::newRow("杂谈: the forum's compose page") << QStringLiteral("杂谈") << QStringLiteral("free") << false;
}

void TestComposerBoards::newThreadGoesByTheBoard()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QFETCH(bool, composer);
    QVERIFY(logIn());
    ViewController *shown = startNewThread(board(name, id));
    QVERIFY(shown);
    // The compose page has no more to check; cleanup dismisses it.
    if (!composer) {
        QVERIFY(qobject_cast<ReplyWebViewController *>(shown));
        return;
    }
    auto *writing = qobject_cast<MLNewThreadViewController *>(shown);
    QVERIFY(writing);
    // In a navigation controller of its own, its delegate the application's, on the board given.
    QVERIFY(qobject_cast<VLNavigationController *>(m_delegate->navigationController()->presentedViewController()));
    // The composer is the only screen in its navigation controller, with nothing beneath it to go
    // back to.
    QCOMPARE(writing->navigationController()->viewControllers().size(), qsizetype(1));
    // The cast picks out the protocol part of the delegate, whose address may differ from that of
    // the whole object.
    QCOMPARE(writing->mPostDelegate(), static_cast<PostNewThreadProtocal *>(m_delegate.get()));
    // The composer holds the board's id, "photo", while the button in its board row shows the
    // name, "摄影".
    QCOMPARE(writing->selectAreaStr(), id);
    QTRY_VERIFY(writing->mTableView());
    auto *row = qobject_cast<bbsOwnerAndTopicCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    QVERIFY(row);
    QCOMPARE(row->areaBtn()->text(), name);
}

void TestComposerBoards::newThreadWithAPictureAndAPhrase_data()
{
    Screenshot::addDayAndNightRows();
}

void TestComposerBoards::newThreadWithAPictureAndAPhrase()
{
    QFETCH(bool, night);
    // Set before the composer is made, so that it opens in the row's colours.
    Settings::defaultSetting()->setNight(night);
    // The app's window has the keys, as when the user clicks the write button.
    m_delegate->window()->activateWindow();
    // A widget has the focus only while its window is active; without this wait the hasFocus
    // checks below could not pass.
    QVERIFY(QTest::qWaitForWindowActive(m_delegate->window()));
    QVERIFY(logIn());
    auto *writing = qobject_cast<MLNewThreadViewController *>(startNewThread(board(QStringLiteral("摄影"), QStringLiteral("photo"))));
    QVERIFY(writing);
    QTRY_VERIFY(writing->keyboardBar());
    // The composer is destroyed after it has sent, so `writing` must not be used from then on;
    // this pointer turns null and shows that it is gone.
    QPointer<MLNewThreadViewController> alive(writing);

    // The title row has the keys when the screen opens.
    auto *titleRow = qobject_cast<PostTitleCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    QVERIFY(titleRow);
    QTRY_VERIFY(titleRow->mTextFiled()->hasFocus());
    typeInto(titleRow->mTextFiled(), QStringLiteral("雪后的湖"));
    auto *textRow = qobject_cast<ReplyTextCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
    QVERIFY(textRow);
    textRow->mTextView()->setFocus();
    QTRY_VERIFY(textRow->mTextView()->hasFocus());
    typeInto(textRow->mTextView(), QStringLiteral("今早的湖面"));

    // A picture from a file, through the bar's picture button and "相册".
    answerWith(QStringLiteral("相册"));
    VLKeyboardExView *bar = writing->keyboardBar();
    // The button asks where the picture is to come from, so the answer has to be set before the
    // click. Item 0 of the bar is pictures, item 1 phrases.
    bar->mItemList().at(0)->click();
    QTRY_VERIFY(writing->popover() && writing->popover()->isPopoverVisible());
    auto *picker = qobject_cast<VLImagePickerController *>(writing->popover()->contentViewController());
    QVERIFY(picker);
    QVERIFY(picker->chooseFile(writtenPhoto(QStringLiteral("西湖.jpg"))));
    // Choosing the file returns before the picture is in the list, so the list is waited for; the
    // entry then carries the address the picture has on the photo host.
    QTRY_COMPARE_WITH_TIMEOUT(writing->mBBSPostImages().size(), 1, 20000);
    const QString address = writing->mBBSPostImages().first()->mImageServerURL;
    QVERIFY(address.startsWith(QStringLiteral("http://photo.molan.test/")));
    const QString theme = night ? QStringLiteral("night") : QStringLiteral("day");
    textRow->mTextView()->setFocus();
    // The bar has slid up to the text's keyboard, at the screen's foot.
    QTRY_COMPARE(bar->geometry().bottom() + 1, writing->view()->height());
    // The window is grabbed only once the composer has finished coming up, or the kept picture
    // would show it halfway.
    QTRY_VERIFY(!writing->navigationController()->isBeingPresented());
    keep(m_delegate->window()->grab().toImage(), QStringLiteral("composer-board-picture-%1").arg(theme));

    // A common phrase from the bar's phrase panel.
    bar->mItemList().at(1)->click();
    QTRY_VERIFY(writing->isWordsViewShown());
    // QRect::bottom() is the top plus the height less one: a panel at 600 that is 300 high has its
    // bottom at 899, and adding 1 gives the view's height of 900.
    QTRY_COMPARE(writing->mWordsView()->geometry().bottom() + 1, writing->view()->height());
    const auto words = writing->mWordsView()->dataSources();
    QVERIFY(!words.isEmpty());
    // Stands for the user's pick in the panel, which adds the phrase and a line end to the text.
    writing->mWordsView()->selectedObject(words.first());
    const QString phrase = words.first()->content();
    QTRY_VERIFY(writing->postMessage().endsWith(phrase + QStringLiteral("\r\n")));
    // The phrase is added to the message and does not replace the picture's address already in it.
    QVERIFY(writing->postMessage().contains(address));
    keep(m_delegate->window()->grab().toImage(), QStringLiteral("composer-board-phrases-%1").arg(theme));

    // Sent to the board the thread was started on.
    forum().clearLog();
    // The send button is the bar item's custom view, so the click goes to that widget and not to
    // the item.
    BarButtonItem *send = writing->navigationItem()->rightBarButtonItem();
    QVERIFY(send && qobject_cast<QAbstractButton *>(send->customView()));
    qobject_cast<QAbstractButton *>(send->customView())->click();
    QTRY_COMPARE_WITH_TIMEOUT(composePosts().size(), 1, 30000);
    const QMap<QString, QString> fields = composePosts().first().formFields();
    QCOMPARE(fields.value(QStringLiteral("params.item")), QStringLiteral("photo"));
    QCOMPARE(fields.value(QStringLiteral("params.title")), QStringLiteral("雪后的湖"));
    // The content begins with what was typed, so no older draft stood before it.
    QVERIFY(fields.value(QStringLiteral("params.content")).startsWith(QStringLiteral("今早的湖面")));
    QVERIFY(fields.value(QStringLiteral("params.content")).contains(address));
    QVERIFY(fields.value(QStringLiteral("params.content")).contains(phrase));
    QTRY_VERIFY_WITH_TIMEOUT(!m_delegate->navigationController()->presentedViewController(), 10000);
    QTRY_VERIFY(!alive);
    // The whole list is compared, so an error alert on the way would fail the test even if the
    // thread was sent.
    QCOMPARE(alertMessages(), QStringList{QStringLiteral("发帖成功")});
}

MOLAN_TEST_MAIN(TestComposerBoards)
#include "tst_composer_boards.moc"
