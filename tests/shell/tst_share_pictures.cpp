// The application delegate's sharing sheet, picture saving and mailing, the authorised-accounts
// file and the analytics lines.
#include "services/AnalyticsTracker.h"
#include "app/AppDelegate.h"
#include "screens/shell/BBSShareCenter.h"
#include "DesktopFakes.h"
#include "platform/DialogTestHook.h"
#include "foundation/Common/DownloadImage.h"
#include "platform/HttpRequest.h"
#include "app/LifeCycleServices.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "PendingSteps.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "platform/UserDefaults.h"
#include "platform/ViewController.h"
#include "platform/Window.h"

#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>

namespace {

// Filled by the message handler and read by analyticsLines, which empties it before each row.
QStringList g_analyticsLines;
// The handler that was active before this test's own. Messages of other categories go on to it,
// and it is put back at the end; while it is null they are dropped.
QtMessageHandler g_previousHandler = nullptr;

// A plain function with its state in globals, because qInstallMessageHandler takes a function
// pointer and no object. Analytics lines are kept and not passed on, so they do not appear in the
// test's own output.
void recordAnalytics(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category can be null in a message context, so it is tested before it is compared as
    // text.
    if (context.category && QLatin1String(context.category) == QLatin1String("molan.analytics"))
        g_analyticsLines.append(message);
    else if (g_previousHandler)
        g_previousHandler(type, context, message);
}

// The text of the delegate's status message line, when one shows.
QString statusLine()
{
    // Looks through all widgets by object name, since the test holds no pointer to the label. A
    // hidden or empty label does not count, which is what lets the tests wait for a status text
    // without matching an old one.
    for (QWidget *widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String("messageLabel"))
            if (auto *label = qobject_cast<QLabel *>(widget); label && label->isVisible() && !label->text().isEmpty())
                return label->text();
    return QString();
}

// The texts of the tips shown while it lives, in order. A tip stays for two seconds only: a busy
// machine may not look while it shows, so each is taken as it shows.
struct TipsShown : QObject {
    QStringList texts;
    // A filter on the application object sees the events of the widgets in its thread, so a tip is
    // caught whichever window it appears in. It must be installed before the step that may show a
    // tip.
    TipsShown() { qApp->installEventFilter(this); }
    ~TipsShown() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The Show event reaches the filter before the tip itself handles it, so the label must
        // already carry its text by then. A tip view without a label adds nothing.
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("tipView")) {
            if (auto *label = watched->findChild<QLabel *>())
                texts << label->text();
        }
        // Returning true would swallow the event, and the widget being watched would not get it.
        return false;
    }
};

// A small opaque picture of one colour. shareOutcomes looks for exactly this colour in the mailed
// attachment.
QImage redPicture()
{
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    return picture;
}

// Used for its count before and after a download. A folder that does not exist gives an empty list
// and no failure.
QStringList picturesInAlbum()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation)).entryList({QStringLiteral("*.png")}, QDir::Files);
}

} // namespace

// The tests work on the shared BBSShareCenter, which keeps its last shared content from one test
// to the next. Most set an answerer first, then share, then wait for the sheet or the status line,
// because the sheet's button is chosen by the answerer as soon as it is asked.
class TestSharePictures : public QObject {
    Q_OBJECT
    AppDelegate *m_delegate = nullptr;
    Window m_window;  // tips show in the key window

private Q_SLOTS:
    void initTestCase()
    {
        // The log lines this test reads are off by default.
        QLoggingCategory::setFilterRules(QStringLiteral("molan*=true"));
        m_delegate = new AppDelegate(this);
        // The window needs a root controller with a view, because shareSheetScreenshot anchors its
        // sheet to that view.
        m_window.setRootViewController(new ViewController);
        m_window.resize(1024, 768);
        m_window.makeKeyAndVisible();
        DesktopFakes::installRecordingMailProgram();
        // The return value must be kept here, as it is the sole reference to the handler that
        // recordAnalytics forwards to and cleanupTestCase restores.
        g_previousHandler = qInstallMessageHandler(recordAnalytics);
    }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }
    void init()
    {
        // Put back for each test, because the row without a mail program in shareOutcomes takes
        // the handler away.
        DesktopFakes::setSchemeHandlers({QStringLiteral("mailto")});
        DesktopFakes::clearRecordedMail();
        // The tests expect exactly one shown dialog, so those of the previous test must not be
        // counted.
        DialogTestHook::clearShownDialogs();
        // Two tests can end in the same status text. Without this, a success message left from the
        // previous one would satisfy the next wait at once.
        m_delegate->hideAppMessageStatusBar();
        // A tip outlasts the test that caused it, and the "neither" row of pictureDownloads
        // requires that none is showing.
        QTRY_VERIFY_WITH_TIMEOUT(!NLBaseAlert::currentTipView(), 5000);
    }
    // An answerer left in place would go on answering the sheets of later tests that set none.
    void cleanup() { DialogTestHook::setAnswerer(nullptr); }

    void shareRules_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("html");
        const QString thread = QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");
        const QString maker = QStringLiteral("http://www.velmora.test");
        // The content serves as title and as description alike, and a link that is given replaces
        // the default one.
        QTest::newRow("content and a link") << QStringLiteral("秋日游园记") << thread << false << 2 << QStringLiteral("秋日游园记")
                                            << QStringLiteral("秋日游园记") << thread << false;
        QTest::newRow("a picture alone") << QString() << QString() << true << 1 << QStringLiteral("墨岚之家") << QString("")
                                         << maker << false;
        // Sharing nothing still opens the sheet, with the same kind, title and link as a picture
        // alone. The two rows differ just in whether the shared image is null.
        QTest::newRow("nothing at all") << QString() << QString() << false << 1 << QStringLiteral("墨岚之家") << QString("")
                                        << maker << false;
        // Markup alone does not make the content HTML: paired opening and closing tags count as
        // plain text, and the next row shows that a self-closing tag turns the flag on.
        QTest::newRow("closing tags only: no HTML") << QStringLiteral("<p>一段</p>") << QString() << false << 0
                                                    << QStringLiteral("<p>一段</p>") << QStringLiteral("<p>一段</p>") << maker << false;
        QTest::newRow("a self-closing tag: HTML") << QStringLiteral("一行<br/>两行") << QString() << true << 2
                                                  << QStringLiteral("一行<br/>两行") << QStringLiteral("一行<br/>两行") << maker << true;
    }
    void shareRules()
    {
        QFETCH(QString, content);
        QFETCH(QString, url);
        QFETCH(bool, picture);
        // The answer is an index into the button titles checked below, so 2 closes the sheet
        // without copying or mailing.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 2; });  // cancel
        BBSShareCenter::shared()->shareSDKWithView(nullptr, QRect(), content, url, picture ? redPicture() : QImage());
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        // The order matters beyond this test: shareOutcomes and pictureByAddressIsMailed choose
        // copy and mail by the positions 0 and 1.
        QCOMPARE(DialogTestHook::shownDialogs().first().buttonTitles,
                 (QStringList{QStringLiteral("复制"), QStringLiteral("邮件"), QStringLiteral("取消")}));
        // Still available after the sheet was cancelled, so the content is recorded whether or not
        // it is sent anywhere.
        const BBSShareCenter::ShareContent shared = BBSShareCenter::shared()->lastShared();
        // QTEST compares with the named data column directly, which is why these columns are not
        // fetched above. The expected address sits in "link" because "url" is already the input
        // column.
        QTEST(shared.kind, "kind");
        QTEST(shared.title, "title");
        QTEST(shared.description, "description");
        QTEST(shared.url, "link");
        QTEST(shared.isHTML, "html");
        QCOMPARE(shared.image.isNull(), !picture);
    }

    void shareSheetScreenshot()
    {
        // No answer leaves the sheet open, so that it can be grabbed and then closed by pressing a
        // button.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return std::nullopt; });
        BBSShareCenter::shared()->shareSDKWithView(m_window.rootViewController()->view(), QRect(400, 300, 40, 30),
                                                   QStringLiteral("秋日游园记"), QStringLiteral("http://bbs.molan.test/t"), QImage());
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        QTest::qWait(400);  // the popover has appeared
        const QImage picture = m_window.grab().toImage();
        QVERIFY(picture.save(QStringLiteral("/tmp/molan-share-sheet.png")));
        QVERIFY(DialogTestHook::pressButton(2));
        // Waits until the record no longer points to a dialog, so the sheet is really gone before
        // the next test begins.
        QTRY_VERIFY(!DialogTestHook::shownDialogs().first().dialog);
    }

    void shareRequestByNotification()
    {
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 2; });
        // A text as the object is no picture; the text to share is the "content" key.
        Notification request;
        request.name = QStringLiteral("vl_share_sdk_notification");
        request.object = QStringLiteral("不是图片");
        request.userInfo = {{QStringLiteral("content"), QStringLiteral("分享这一帖")},
                            {QStringLiteral("url"), QStringLiteral("http://bbs.molan.test/a")},
                            {QStringLiteral("rect"), QStringLiteral("{{10, 20}, {30, 40}}")}};
        // The handler is called directly, so the test does not depend on who observes the
        // notification name.
        BBSShareCenter::shared()->shareSDKNotification(request);
        QTRY_COMPARE(DialogTestHook::shownDialogs().size(), 1);
        const BBSShareCenter::ShareContent shared = BBSShareCenter::shared()->lastShared();
        QVERIFY(shared.image.isNull());
        QVERIFY(shared.imagePath.isEmpty());
        QCOMPARE(shared.content, QStringLiteral("分享这一帖"));
        // The same kind as "content and a link" in shareRules: the text object has not made this a
        // picture share.
        QCOMPARE(shared.kind, 2);
    }

    // Covers the whole path from an address in the notification: the picture is fetched, the
    // answerer picks mail, and the downloaded file goes out as the attachment.
    void pictureByAddressIsMailed()
    {
        TestEnvironment::forum();
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 1; });
        Notification request;
        request.name = QStringLiteral("vl_share_sdk_notification");
        request.userInfo = {{QStringLiteral("path"), QStringLiteral("http://photo.molan.test/share/picture.png")},
                            {QStringLiteral("content"), QStringLiteral("一张图")}};
        BBSShareCenter::shared()->shareSDKNotification(request);
        // The download comes before the mail, hence a longer limit than for a picture already in
        // memory.
        QTRY_COMPARE_WITH_TIMEOUT(statusLine(), QStringLiteral("邮件发送成功"), 10000);
        QCOMPARE(BBSShareCenter::shared()->lastShared().kind, 1);
        const QStringList arguments = DesktopFakes::recordedMailArguments();
        QVERIFY(arguments.contains(QStringLiteral("--attach")));
        // The attachment keeps the file name of the address, whereas a picture handed over as an
        // image is mailed as image.png. The check above comes first because a missing option gives
        // index -1, and this line would then look at argument 0.
        QVERIFY(arguments.value(arguments.indexOf(QStringLiteral("--attach")) + 1).endsWith(QStringLiteral("/picture.png")));
        QCOMPARE(QImage::fromData(DesktopFakes::recordedMailAttachment()).size(), QSize(8, 6));
    }

    void delayedShare()
    {
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 2; });
        BBSShareCenter::shared()->delayShareSDKWithView(nullptr, QRect(), QStringLiteral("内容"), QStringLiteral("http://a.test/"), QImage());
        // An empty dialog list proves something only after the pending steps have run; read at
        // once, it would be empty even if a sheet were on its way.
        QVERIFY(PendingSteps::settle(BBSShareCenter::shared()));
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());

        QElapsedTimer clock;
        // Started before the call, so the measured time covers the full delay.
        clock.start();
        BBSShareCenter::shared()->delayShareSDKWithView(nullptr, QRect(), QStringLiteral("内容"), QString(), redPicture());
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 5000);
        // The 20 ms allow for a timer that fires a little early, as Qt's coarse timers may.
        QVERIFY(clock.elapsed() >= BBSShareCenter::kDelayedShareMs - 20);
        // A picture given as a picture is shared as one.
        QCOMPARE(BBSShareCenter::shared()->lastShared().kind, 1);
        QCOMPARE(BBSShareCenter::shared()->lastShared().content, QStringLiteral("内容"));
    }

    void shareOutcomes_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("mailProgram");
        QTest::addColumn<QString>("status");
        QTest::newRow("copy") << 0 << true << QStringLiteral("复制成功");
        QTest::newRow("mail") << 1 << true << QStringLiteral("邮件发送成功");
        // Same button as the row above, but no program handles mailto, so the failure text is
        // expected in the same status line.
        QTest::newRow("mail without a mail program") << 1 << false << QStringLiteral("分享失败！");
    }
    void shareOutcomes()
    {
        QFETCH(int, button);
        QFETCH(bool, mailProgram);
        QFETCH(QString, status);
        if (!mailProgram)
            DesktopFakes::setSchemeHandlers({});
        DialogTestHook::setAnswerer([button](const DialogRecord &) -> std::optional<int> { return button; });
        BBSShareCenter::shared()->shareSDKWithView(nullptr, QRect(), QStringLiteral("秋日游园记"),
                                                   QStringLiteral("http://bbs.molan.test/t"), redPicture());
        QTRY_COMPARE_WITH_TIMEOUT(statusLine(), status, 5000);
        // The row without a mail program enters neither branch: its status text is its whole
        // result.
        if (button == 0) {
            // The clipboard gets the content and the link on separate lines, and the picture
            // shared along with them does not take the place of the text.
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("秋日游园记\nhttp://bbs.molan.test/t"));
        } else if (mailProgram) {
            const QStringList arguments = DesktopFakes::recordedMailArguments();
            QCOMPARE(arguments.mid(0, 4), (QStringList{QStringLiteral("--subject"), QStringLiteral("秋日游园记"),
                                                       QStringLiteral("--body"), QStringLiteral("秋日游园记")}));
            // Argument 5 follows the four compared above and the attach option. With too few
            // arguments value() returns an empty string, so the check fails without an assertion.
            QVERIFY(arguments.value(5).endsWith(QStringLiteral("/image.png")));
            // An exact match works because the picture is passed on without loss; a lossy format
            // could shift the colour.
            QCOMPARE(QImage::fromData(DesktopFakes::recordedMailAttachment()).pixelColor(0, 0), QColor(200, 40, 40));
        }
    }

    void pictureDownloads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("use");
        QTest::addColumn<QString>("tip");
        QTest::newRow("saved") << "/share/picture.png" << 0 << QStringLiteral("图片已经保存到相册！");
        QTest::newRow("mailed") << "/share/picture.png" << 1 << QStringLiteral("发送完成!");
        // An empty tip means that no tip may appear, which the test checks by a different route
        // than a tip's text.
        QTest::newRow("neither") << "/share/picture.png" << 2 << QString();
        QTest::newRow("failed") << "/share/broken.png" << 0 << QStringLiteral("下载图片失败！");
    }
    void pictureDownloads()
    {
        QFETCH(QString, path);
        QFETCH(int, use);
        QFETCH(QString, tip);
        TestEnvironment::forum();
        DownloadImage::defaultCenter()->setMDelegate(m_delegate);
        // The album may already hold pictures, such as the one saved by an earlier row, so the
        // check is on the difference.
        const QStringList before = picturesInAlbum();
        // Created before the request starts, so that even a tip from a very quick download is
        // recorded.
        TipsShown tips;
        auto *request = new HttpRequest(QUrl(QStringLiteral("http://photo.molan.test") + path));
        // The number travels with the request and decides what becomes of the finished download: 0
        // goes to the album, 1 to the mail, 2 to neither.
        request->setUserInfo({{QStringLiteral("use"), use}});
        DownloadImage::defaultCenter()->addOption(request);
        if (tip.isEmpty()) {
            // The download has ended, and what its end put off for a moment has run: a tip would
            // show now (a tip stays for seconds).
            QTRY_COMPARE_WITH_TIMEOUT(AppNetwork::runningRequestsTo(QStringLiteral("photo.molan.test")), 0, 10000);
            QVERIFY(PendingSteps::outlast(100));
            QVERIFY(!NLBaseAlert::currentTipView());
        } else {
            // Shown once the download has ended, and the only tip.
            QTRY_VERIFY_WITH_TIMEOUT(!tips.texts.isEmpty(), 30000);
            // The whole list is compared, so a second tip shown by then fails the test too.
            QCOMPARE(tips.texts, QStringList{tip});
        }
        // One more picture is expected for use 0 with the good address alone. The "failed" row
        // also has use 0, but its broken address must add nothing to the album.
        QCOMPARE(picturesInAlbum().size(), before.size() + (use == 0 && path.endsWith(QLatin1String("picture.png")) ? 1 : 0));
        if (use == 1) {
            const QStringList arguments = DesktopFakes::recordedMailArguments();
            // Unlike a mail from the sharing sheet, this one has no subject, so the body comes
            // first and the attachment's path is argument 3.
            QCOMPARE(arguments.value(0), QStringLiteral("--body"));
            QCOMPARE(arguments.value(1), QStringLiteral("\r\n\r\n      [发自iPad客户端-青梧书坊]"));
            QCOMPARE(arguments.value(2), QStringLiteral("--attach"));
            QVERIFY(arguments.value(3).endsWith(QStringLiteral("/image.png")));
            QCOMPARE(QImage::fromData(DesktopFakes::recordedMailAttachment(), "PNG").size(), QSize(8, 6));
        }
        // The download centre is shared and outlives this test, so the delegate is taken out
        // again.
        DownloadImage::defaultCenter()->setMDelegate(nullptr);
    }

    void authorisedAccountsKeepOneEntryPerPlatform()
    {
        // Entries from an earlier run would change the count and the order checked below.
        QFile::remove(BBSShareCenter::authListCachePath());
        const auto report = [](int type, const QString &nickname) {
            BBSShareCenter::shared()->userInfoUpdateHandler(
                {{QStringLiteral("type"), type}, {QStringLiteral("user"), QVariantMap{{QStringLiteral("nickname"), nickname}}}});
        };
        report(1, QStringLiteral("旧名字"));
        report(6, QStringLiteral("空间"));
        // Reports platform 1 a second time after platform 6. The list must then have two entries
        // with platform 1 still first, so the new name replaces the old one in place and is not
        // appended.
        report(1, QStringLiteral("新名字"));
        const QVariantList list = PropertyList::readFile(BBSShareCenter::authListCachePath()).toList();
        QCOMPARE(list.size(), 2);
        // The full map is compared, so an extra key stored with the account would fail as well.
        QCOMPARE(list.first().toMap(), (QVariantMap{{QStringLiteral("title"), QStringLiteral("TEXT_SINA_WEIBO")},
                                                    {QStringLiteral("type"), 1},
                                                    {QStringLiteral("username"), QStringLiteral("新名字")}}));
        QCOMPARE(list.last().toMap().value(QStringLiteral("title")).toString(), QStringLiteral("TEXT_QZONE"));
    }

    void analyticsLines_data()
    {
        QTest::addColumn<bool>("allowTracking");
        QTest::newRow("tracking allowed") << true;
        QTest::newRow("opted out") << false;
    }
    void analyticsLines()
    {
        QFETCH(bool, allowTracking);
        // The choice is stored before the tracker starts, so that starting and everything after it
        // runs under this setting.
        UserDefaults::standard().setBool(allowTracking, QStringLiteral("allowTracking"));
        // Lines logged by the tests before this one, or by the previous row, must not count.
        g_analyticsLines.clear();
        m_delegate->startGoogleTracker();
        m_delegate->applicationDidBecomeActive();
        m_delegate->trackCategory(QStringLiteral("BoardList"));
        m_delegate->trackNativeAdClick();
        AnalyticsTracker::shared()->dispatch();
        // Opting out has to silence all of the calls above, including the start and the final
        // dispatch.
        if (!allowTracking) {
            QCOMPARE(g_analyticsLines, QStringList());
            return;
        }
        // Starting and becoming active account for the first two lines, trackCategory for the
        // third and the advertisement click for the last. The order is part of the check.
        QCOMPARE(g_analyticsLines, (QStringList{
            QStringLiteral("UA-50471986-3 appview screen=\"墨岚\""),
            QStringLiteral("UA-50471986-3 event category=\"启动次数\" action=\"\" label=\"\""),
            QStringLiteral("UA-50471986-3 event category=\"BoardList\" action=\"UIShow\" label=\"View\""),
            QStringLiteral("UA-50471986-3 event category=\"inmobi_native_ads\" action=\"Click\" label=\"View\"")}));
        QCOMPARE(AnalyticsTracker::shared()->dispatchInterval(), 120);
    }
};

MOLAN_TEST_MAIN(TestSharePictures)
#include "tst_share_pictures.moc"
