// A newcomer pages a thread and posts to the photo board, clicked and keyed through the window as
// a person does it, one click or key per step, at 1440x900 and 820x560, by day and at night: a
// page typed into the page chooser, then → and ← paging on from it without a click on the page;
// a new thread with a picture sent from the photo board's own composer, then listed first by the
// board once it is refreshed (F5), and read with its picture. A picture of each step goes to
// MOLAN_SHOTS_DIR when set.
#include "MolanTest.h"

#include "NewcomerTour.h"
#include "TourReading.h"

#include "PhotoFile.h"

#include "platform/DialogTestHook.h"
#include "platform/PopoverController.h"
#include "screens/account/MLNewThreadViewController.h"
#include "screens/account/PostTitleCell.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/VLImagePickerController.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/browse/CategoryController_iPad.h"
#include "screens/reader/MenuView.h"
#include "services/BBSPostImage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>

using namespace NewcomerTour;
using namespace TourReading;
using namespace TourTesting;

namespace {

// The composer the photo board's write button presented over the lists, once it is in place.
MLNewThreadViewController *shownComposer(App &app)
{
    MLNewThreadViewController *writing = nullptr;
    QTest::qWaitFor([&] {
        auto *sheet = qobject_cast<NavigationController *>(app.lists()->presentedViewController());
        writing = sheet ? qobject_cast<MLNewThreadViewController *>(sheet->topViewController()) : nullptr;
        return writing && writing->isVisible() && !sheet->isBeingPresented();
    }, 20000);
    return writing;
}

// The shown widget of the window named `name`.
QWidget *shownNamed(App &app, const QString &name)
{
    const QList<QWidget *> all = app.window()->findChildren<QWidget *>(name);
    for (QWidget *widget : all) {
        if (widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Whether the reader's page shows a picture whose address holds `address`, loaded.
bool pictureShown(DetailViewController *reader, const QString &address)
{
    const QString script = QStringLiteral(
        "Array.prototype.some.call(document.images, function (i) {"
        " return (i.src.indexOf(%1[0]) >= 0 || (i.getAttribute('original') || '').indexOf(%1[0]) >= 0) && i.complete && i.naturalWidth > 0; })")
                               .arg(QString::fromUtf8(QJsonDocument(QJsonArray{address}).toJson(QJsonDocument::Compact)));
    return reader->webView()->evaluateJavaScriptAndWait(script).toBool();
}

} // namespace

class TestNewcomerTourPagesAndPosts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        QVERIFY(logIn());
    }
    void init() { startAsNewcomer(); }
    void cleanup() { DialogTestHook::setAnswerer({}); }
    // Each path runs as one function a window size, day and night, to stay short on a busy
    // machine.
    void keysPageOnAfterThePageChooser_data() { addThemeRowsAt(QSize(1440, 900)); }
    void keysPageOnAfterThePageChooser() { keysAfterThePageChooser(); }
    void keysPageOnAfterThePageChooserInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void keysPageOnAfterThePageChooserInASmallWindow() { keysAfterThePageChooser(); }
    void photoBoardListsAPostedThread_data() { addThemeRowsAt(QSize(1440, 900)); }
    void photoBoardListsAPostedThread() { postedThreadListed(); }
    void photoBoardListsAPostedThreadInASmallWindow_data() { addThemeRowsAt(QSize(820, 560)); }
    void photoBoardListsAPostedThreadInASmallWindow() { postedThreadListed(); }

private:
    void keysAfterThePageChooser();
    void postedThreadListed();
};

void TestNewcomerTourPagesAndPosts::keysAfterThePageChooser()
{
    App app(QStringLiteral("page-chooser-keys"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));
    CategoryController_iPad *board = openTravelBoard(app);
    QVERIFY(board);
    QVERIFY(openListedThread(app, board, [](const SampleListedThread &t) { return t.pages() >= 4; }).id != 0);
    QVERIFY(settledOnPage(reader, 1));

    // 跳至页码: "2" and Return.
    TOUR_CLICK(reader->choosePageBtn());
    QTRY_VERIFY(reader->choosePageMenu() && reader->choosePageMenu()->pageField());
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(reader->choosePageMenu()->pageField()));
    UserInput::type(QStringLiteral("2"));
    UserInput::press(Qt::Key_Return);
    QVERIFY(settledOnPage(reader, 2));
    QTRY_VERIFY(!reader->choosePageMenu());
    app.shot(QStringLiteral("page-2-from-the-chooser"));

    // The keys are the page's again: → and ← page on with no click in between.
    UserInput::press(Qt::Key_Right);
    QVERIFY(settledOnPage(reader, 3));
    app.shot(QStringLiteral("page-3-by-right"));
    UserInput::press(Qt::Key_Right);
    QVERIFY(settledOnPage(reader, 4));
    UserInput::press(Qt::Key_Left);
    QVERIFY(settledOnPage(reader, 3));
    app.shot(QStringLiteral("page-3-by-left"));
}

// The photo board's write button, a title, a text and a picture from a file, 发送: the board
// refreshed lists the thread first, and it reads with its picture.
void TestNewcomerTourPagesAndPosts::postedThreadListed()
{
    if (!BBSLoginCenter::loginCenter()->currentUser()->logined())
        QVERIFY(logIn());
    const QString photoFile = writtenPhoto(QStringLiteral("湖边.jpg"));
    App app(QStringLiteral("photo-board-keeps"));
    DetailViewController *reader = app.reader();
    QVERIFY(listsAtRowSize(app));
    CategoryController_iPad *board = openBoard(app, QStringLiteral("摄影"));
    QVERIFY(board);
    TOUR_CLICK(shownNamed(app, QStringLiteral("writeButton")));
    MLNewThreadViewController *writing = shownComposer(app);
    QVERIFY(writing);

    // A title of this run, and a line of text.
    PostTitleCell *titleRow = nullptr;
    QTRY_VERIFY((titleRow = qobject_cast<PostTitleCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
                && titleRow->mTextFiled()->hasFocus());
    const QString title = QStringLiteral("湖边 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    UserInput::type(title);
    auto *textRow = qobject_cast<ReplyTextCell *>(writing->mTableView()->cellForRowAtIndexPath(IndexPath(0, 2)));
    QVERIFY(textRow);
    // Its first line, as a person clicks under the title (the field runs on below the sheet's fold).
    TOUR_CLICK(textRow->mTextView(), QPoint(60, 16));
    QTRY_VERIFY(textRow->mTextView()->hasFocus());
    UserInput::type(QStringLiteral("早上的湖"));

    // The bar's picture button, 相册, and the file typed into the file dialog.
    DialogTestHook::setAnswerer([](const DialogRecord &record) -> std::optional<int> {
        const int album = int(record.buttonTitles.indexOf(QStringLiteral("相册")));
        return album >= 0 ? album : record.cancelButtonIndex >= 0 ? record.cancelButtonIndex : 0;
    });
    QTRY_VERIFY(writing->keyboardBar() && !writing->keyboardBar()->mItemList().isEmpty());
    TOUR_CLICK(writing->keyboardBar()->mItemList().at(0));
    QTRY_VERIFY_WITH_TIMEOUT(writing->popover() && writing->popover()->isPopoverVisible(), 10000);
    auto *picker = qobject_cast<VLImagePickerController *>(writing->popover()->contentViewController());
    QVERIFY(picker);
    QLineEdit *fileName = nullptr;
    QTRY_VERIFY((fileName = picker->view()->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) && fileName->isVisible());
    TOUR_CLICK(fileName);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(fileName));
    UserInput::type(photoFile);
    app.shot(QStringLiteral("picture-file-typed"));
    UserInput::press(Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(writing->mBBSPostImages().size(), 1, 30000);
    const QString address = writing->mBBSPostImages().constFirst()->mImageServerURL;
    QVERIFY(address.startsWith(QStringLiteral("http://photo.molan.test/upload/")));
    QTRY_VERIFY(writing->postMessage().contains(address));
    app.shot(QStringLiteral("composer-with-picture"));

    // 发送: "发帖成功", and the composer goes.
    QList<DialogRecord> told;
    DialogTestHook::setAnswerer([&told](const DialogRecord &record) -> std::optional<int> {
        told << record;
        return record.cancelButtonIndex >= 0 ? record.cancelButtonIndex : 0;
    });
    BarButtonItem *send = writing->navigationItem()->rightBarButtonItem();
    QVERIFY(send && send->customView());
    TOUR_CLICK(send->customView());
    QTRY_VERIFY_WITH_TIMEOUT(!app.lists()->presentedViewController(), 30000);
    QVERIFY(!told.isEmpty());
    QCOMPARE(told.constLast().message, QStringLiteral("发帖成功"));

    // The board, refreshed with F5, lists the thread first after its sticky ones, marked with
    // a picture.
    if (!app.listsShown())
        TOUR_CLICK(app.listButton());
    QTRY_VERIFY(app.listsShown() && navigationSettled(app.lists()) && app.lists()->topViewController() == board);
    UserInput::press(Qt::Key_F5);
    const auto listsTheThread = [&] {
        const auto &items = board->items();
        if (!items || board->isLoading())
            return false;
        for (const std::shared_ptr<BBSItem> &item : *items) {
            // The first thread that is not sticky ("【置顶】"), ad rows aside.
            if (item && item->urlString().contains(QStringLiteral("/post-")) && !item->title().startsWith(QStringLiteral("【置顶】")))
                return item->title() == title;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(listsTheThread(), 20000);
    app.shot(QStringLiteral("photo-board-lists-the-thread"));

    // Its row opens it, the picture shown.
    const SampleListedThread posted = openListedThread(app, board, [&title](const SampleListedThread &t) { return t.title == title; });
    QVERIFY(posted.id != 0);
    QVERIFY(posted.pictures);
    QTRY_VERIFY_WITH_TIMEOUT(pictureShown(reader, address.section(QLatin1Char('/'), -1)), 15000);
    app.shot(QStringLiteral("posted-thread-read"));
}

MOLAN_TEST_MAIN(TestNewcomerTourPagesAndPosts)
#include "tst_newcomer_tour_pages_and_posts.moc"
