// The native reply composer presented over a screen that answers its posting steps: drafts in
// the defaults file on disk (kept apart per class, the question on leaving, read back by the next
// composer), sending and what each result code shows, the verification code and the resend, the
// picture limit, upload and failure, the title rows switch, the keyboard bar with its phrase and
// smiley panels on the synthetic keyboard, Esc, and offscreen pictures.
#include "forum/Model/BBSComWord.h"
#include "services/BBSLoginCenter.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/CookieStore.h"
#include "screens/reader/DetailViewController.h"
#include "PostingTesting.h"
#include "SampleCaptcha.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "screens/account/VLAscView.h"
#include "forum/Model/BBSItem.h"
#include "services/BBSPostImage.h"
#include "platform/DialogTestHook.h"
#include "platform/HttpRequest.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "platform/NotificationCenter.h"
#include "platform/PopoverController.h"
#include "platform/PropertyList.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReplyTextViewController.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "screens/account/SmiliesView.h"
#include "platform/TableView.h"
#include "platform/UserDefaults.h"
#include "screens/account/VLImagePickerController.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/words/VLWordsView.h"
#include "platform/Window.h"
#include "screens/account/mlReplyTextViewController_ipad.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>

using namespace PostingTesting;

namespace {

// One forum serves all the tests here, so its request log and its faults carry over from one to
// the next unless init clears them.
SampleForum &forum() { return TestEnvironment::forum(); }

// The defaults as they stand in the file on disk.
QVariantMap defaultsOnDisk()
{
    // Reads the file afresh on each call instead of asking UserDefaults, so a value that is only
    // held in memory does not count as saved.
    return PropertyList::readFile(UserDefaults::standard().filePath()).toMap();
}

// The screen the composer is presented over: it answers the posting steps with a request to the
// sample forum's reply API and a scripted result, and dismisses the composer when asked.
class Host : public BaseModalViewController, public ReplyTextThreadProtocal {
public:
    // 1 lets the send go on to the request step. The other values tried, 2 and 4, stop it before a
    // request is made.
    int loginCode = 1;
    // Shown in place of the composer's own wording when it is not empty.
    QString loginMessage;
    // The result code the answer is read as; -100: as the forum's answer says.
    QList<int> resultCodes;
    QString resultMessage;
    // False plays the user who closes the code panel: the question is counted, but no code is kept
    // and no resend may follow.
    bool codeEntered = true;
    // False makes the picture step refuse without giving the picture an address.
    bool uploadSucceeds = true;
    int codeAsks = 0;
    int finished = 0;
    int cancelled = 0;
    // The text of each attempt as the composer hands it over, so an empty list proves that the
    // request step was not reached.
    QStringList sentTexts;
    // Empty until a code has been entered; from then on each request carries it.
    QString lastCode;

    QString ReplyPostWithHandleLogin(ReplyTextViewController *, int &error) override
    {
        error = loginCode;
        return loginMessage;
    }
    // Called once for each attempt, the resend included. It adds the code field only when lastCode
    // is set, so the first post goes without params.vCode and the one after a code question has
    // it. The request is returned to the caller and not kept here.
    HttpRequest *ReplyPostRequestMessageWithDescriptionAndError(ReplyTextViewController *, const QString &text, QString &,
                                                               int &error) override
    {
        sentTexts << text;
        auto *request = new HttpRequest(QUrl(QStringLiteral("http://bbs.molan.test/api?method=bbs.ice.reply")));
        request->setRequestMethod("POST");
        request->addPostValue(QStringLiteral("params.content"), text);
        if (!lastCode.isEmpty())
            request->addPostValue(QStringLiteral("params.vCode"), lastCode);
        error = 1;
        return request;
    }
    // Uses up one scripted code for each answer: with {8, 0} the first post asks for a code and
    // the resend succeeds. An empty list counts as 0, so a test that scripts nothing sees its send
    // succeed.
    QString ReplyPostHandleResultResult(ReplyTextViewController *, HttpRequest *, int &result) override
    {
        result = resultCodes.isEmpty() ? 0 : resultCodes.takeFirst();
        return resultMessage;
    }
    // No request goes out from here. The address is made from the first eight characters of the
    // picture's UUID, so that it belongs to that picture, and it is set only when the step
    // succeeds.
    bool ReplyPostInsertImageIsLocalAndError(ReplyTextViewController *, BBSPostImage *image, bool, int &) override
    {
        if (!uploadSucceeds)
            return false;
        image->mImageServerURL = QStringLiteral("http://photo.molan.test/photos/%1_m.jpg").arg(image->UUID().left(8));
        return true;
    }
    // The return value tells the composer whether to send again. The code is stored before
    // returning, because the resend builds its request from lastCode.
    bool getVerifyCode(ReplyTextViewController *) override
    {
        ++codeAsks;
        if (codeEntered)
            lastCode = QStringLiteral("4321");
        return codeEntered;
    }
    void ReplyPostCancel(ReplyTextViewController *) override { ++cancelled; }
    void ReplyPostFinish(ReplyTextViewController *) override { ++finished; }
    void DidDissModalViewController(ViewController *controller) override
    {
        // Dismisses only the controller that is presented at this moment, so a late call from an
        // earlier composer leaves the present one alone.
        if (presentedViewController() == controller)
            dismissViewControllerAnimated(false);
    }
};

// Puts one composer over a scripted host in a window of its own. The host and the composer are
// held by QPointer because the window and the dismissal end their lives, not this struct; the
// pointers turn null when that happens.
struct Fixture {
    Window window;
    QPointer<Host> host;
    QPointer<ReplyTextViewController> composer;
    std::shared_ptr<BBSItem> item;

    explicit Fixture(ReplyTextViewController *screen = nullptr, const QString &quote = QString(), QSize size = QSize(768, 1024))
    {
        host = new Host;
        window.resize(size);
        window.setRootViewController(host);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            qWarning("the window was not exposed");
        // Kept here as well as in the composer, which shares the same object. A test can empty the
        // title afterwards and the composer sees the change.
        item = std::make_shared<BBSItem>();
        item->setTitle(QStringLiteral("湖边茶室"));
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml"));
        open(screen ? screen : new ReplyTextViewController, quote);
    }
    // Everything the composer needs is set before it is presented, since presenting is what brings
    // its view and rows to life. With an empty quote a saved draft can show, which
    // draftsComeBackPerClass relies on.
    void open(ReplyTextViewController *screen, const QString &quote = QString())
    {
        composer = screen;
        // Handed as the reader hands it: through the composer contract, the host known by the
        // reply protocol alone.
        ReplyComposerScreen *contract = composer.data();
        contract->setReplyDelegate(host);
        contract->setBbsItem(item);
        contract->setInitContent(quote);
        composer->setDissDelegate(host);
        composer->setModalPresentationStyle(ViewController::ModalPresentationStyle::PageSheet);
        host->presentViewController(composer, false);
        // Lets the events posted by the presentation run, so that a test finds the rows in place.
        QCoreApplication::processEvents();
    }
    // A composer that has been deleted counts as not shown, because the QPointer is tested first.
    bool shown() const { return composer && host->presentedViewController() == composer; }
    // Looks the text row up on each call instead of remembering it, since switching the title rows
    // changes the table's rows. It gives null when the row found is not a ReplyTextCell.
    QPlainTextEdit *textView() const
    {
        auto *cell = qobject_cast<ReplyTextCell *>(composer->replayTextCellFromTableView());
        return cell ? cell->mTextView() : nullptr;
    }
    // Replaces the whole text in one go and leaves the cursor at the start; a test that goes on
    // typing has to move it first.
    void type(const QString &text) const { textView()->setPlainText(text); }
    // Waits up to five seconds. Either sign is enough: the composer has been deleted, or the host
    // no longer presents it.
    bool closed() const { return QTest::qWaitFor([this] { return !composer || host->presentedViewController() != composer; }, 5000); }
};

// Only the width matters to the tests: uploadThroughTheReader uses it to choose between an upload
// that works and one that does not.
QImage picture(int width)
{
    QImage image(width, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

// The reader with the composer it presents.
struct Reader : ThreadReaderWindow {
    // Null as long as the reader presents nothing or presents another kind of screen, so a test
    // can wait on it with QTRY_VERIFY.
    ReplyTextViewController *composer() const { return qobject_cast<ReplyTextViewController *>(reader->presentedViewController()); }
};

// The picker takes a path and not an image, so the picture is first written to a real JPEG in the
// test's home folder.
QString writtenJpeg(const QString &name, int width)
{
    const QString path = QDir(TestEnvironment::homeDir()).filePath(name);
    picture(width).save(path, "JPEG");
    return path;
}

} // namespace

// Two set-ups are used. Fixture scripts the answers and so isolates the composer; Reader has the
// real reader answer the posting steps, which takes in login, captcha and upload as well.
class TestComposerScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        forum();
        // Installed once for the whole run. The scripted host answers code questions by itself, so
        // it is the test through the reader that needs a presenter.
        CaptchaPresenter::setShared(&VLAscCaptchaPresenter::shared());
    }
    void init()
    {
        forum().clearLog();
        forum().clearFaults();
        DialogTestHook::clearShownDialogs();
        // Answers any dialog with 0 straight away, so a test that doesn't care about a question is
        // not held up by it. Tests that do care put their own answer in place first.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        // Draft keys begin with _global_ whatever the composer's class, so this removes the drafts
        // left by any earlier test. The loop runs over a copy of the keys, which is why removing
        // entries inside it is possible.
        for (const QString &key : UserDefaults::standard().dictionaryRepresentation().keys()) {
            if (key.startsWith(QLatin1String("_global_")))
                UserDefaults::standard().removeObjectForKey(key);
        }
        // The tests read the file itself, so the removals have to be written out before a test
        // begins.
        UserDefaults::standard().synchronize();
    }
    void cleanup()
    {
        // Comes first: a posting thread still at work should not see the login and the cookies
        // disappear under it.
        QVERIFY(BBSUserRunThreads::shared().stopAll(15000));
        BBSLoginCenter::loginCenter()->logOut();
        CookieStore::shared().clear();
        DialogTestHook::setAnswerer(nullptr);
        Settings::defaultSetting()->setNight(false);
    }

    // Three rows are expected in the table's only section asked about, and the title is the
    // thread's own, since no title was typed.
    void opensWithTheRowsAndTheQuote()
    {
        Fixture f(nullptr, QStringLiteral("【引用】行者：好风景"));
        QVERIFY(f.shown());
        QCOMPARE(f.composer->mTableView()->numberOfRowsInSection(0), 3);
        QCOMPARE(f.textView()->toPlainText(), QStringLiteral("【引用】行者：好风景"));
        QCOMPARE(f.composer->postTitle(), QStringLiteral("湖边茶室"));
        // The focus can be seen in several ways, and which one holds depends on whether the
        // offscreen window became active. The window's own focusWidget names the text view even
        // without activation.
        QTRY_VERIFY(f.composer->textCellFirstResponder() || f.textView()->hasFocus() || QApplication::focusWidget() == f.textView()
                    || f.composer->view()->window()->focusWidget() == f.textView());
    }

    // The cancel row expects the draft to be kept as well: the text is on disk while the composer
    // stays open, not only after the user chooses to store it.
    void draftQuestion_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("stays");
        QTest::addColumn<bool>("kept");
        QTest::newRow("删除草稿") << QStringLiteral("删除草稿") << false << false;
        QTest::newRow("存储草稿") << QStringLiteral("存储草稿") << false << true;
        QTest::newRow("取消") << QStringLiteral("取消") << true << true;
    }
    void draftQuestion()
    {
        QFETCH(QString, answer);
        QFETCH(bool, stays);
        QFETCH(bool, kept);
        // Only the reader's quote: the question is asked all the same.
        Fixture f(nullptr, QStringLiteral("【引用】行者：好风景"));
        // Set before backAction, because the sheet is shown and answered inside that call; the
        // checks right below it already read the result.
        answerWith(answer);
        f.composer->backAction();
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
        const DialogRecord sheet = DialogTestHook::shownDialogs().first();
        QCOMPARE(sheet.kind, DialogRecord::Kind::ActionSheet);
        QCOMPARE(sheet.buttonTitles, QStringList({QStringLiteral("删除草稿"), QStringLiteral("存储草稿"), QStringLiteral("取消")}));
        QCOMPARE(f.shown(), stays);
        if (!stays)
            QVERIFY(f.closed());
        // The host is told once when the composer leaves, and not at all when the user stays.
        QCOMPARE(f.host->cancelled, stays ? 0 : 1);
        const QString key = QStringLiteral("_global_ReplyTextViewController_initContent_post_cache_");
        QCOMPARE(defaultsOnDisk().value(key).toString(), kept ? QStringLiteral("【引用】行者：好风景") : QString());
        // An absent key also reads as an empty string, so the line above can't tell a removed
        // draft from one stored empty. This check can.
        QCOMPARE(defaultsOnDisk().contains(key), kept);
    }

    void leavingWithNothingAsksNothing()
    {
        Fixture f;
        f.composer->backAction();
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        QVERIFY(f.closed());
    }

    // Follows one draft through a round trip: stored by the first composer, read from the file,
    // shown by a second one, then replaced with a hand-made picture entry, and finally looked for
    // under another class.
    void draftsComeBackPerClass()
    {
        {
            // The inner block ends this composer and its window before the next one opens, so the
            // draft can only come back through the defaults.
            Fixture f;
            f.type(QStringLiteral("第一行\n第二行"));
            // Appended directly, with no upload, so that both the address and the local path have
            // known values to look for on disk.
            auto image = std::make_shared<BBSPostImage>();
            image->mImageServerURL = QStringLiteral("http://photo.molan.test/photos/a_m.jpg");
            image->mImageLocalPath = QStringLiteral("/tmp/a.jpg");
            f.composer->mBBSPostImages().append(image);
            answerWith(QStringLiteral("存储草稿"));
            f.composer->backAction();
            QVERIFY(f.closed());
        }
        const QVariantMap disk = defaultsOnDisk();
        // The draft is stored in the form that is sent, with \r\n for each line break. The next
        // composer shows it with plain line feeds again.
        QCOMPARE(disk.value(QStringLiteral("_global_ReplyTextViewController_initContent_post_cache_")).toString(),
                 QStringLiteral("第一行\r\n第二行"));
        const QVariantList pictures = disk.value(QStringLiteral("_global_ReplyTextViewController_mBBSPostImages_post_cache_")).toList();
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().toMap().value(QStringLiteral("mImageServerURL")).toString(),
                 QStringLiteral("http://photo.molan.test/photos/a_m.jpg"));
        QCOMPARE(pictures.first().toMap().value(QStringLiteral("mImageLocalPath")).toString(), QStringLiteral("/tmp/a.jpg"));
        // The title comes from the thread, and storing this draft writes no title key.
        QVERIFY(!disk.contains(QStringLiteral("_global_ReplyTextViewController_postTitle_post_cache_")));

        // A new composer of the same class shows the saved text and pictures.
        Fixture again;
        QCOMPARE(again.textView()->toPlainText(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(again.composer->mBBSPostImages().size(), 1);
        QCOMPARE(again.composer->mBBSPostImages().first()->mImageServerURL, QStringLiteral("http://photo.molan.test/photos/a_m.jpg"));

        // A draft naming a file outside the app's temporary folder never removes it.
        QFile keepMe(QDir(TestEnvironment::homeDir()).filePath(QStringLiteral("keep-me.jpg")));
        QVERIFY(keepMe.open(QIODevice::WriteOnly));
        keepMe.write("photo");
        keepMe.close();
        // Written by hand over the stored picture list, as if an earlier draft had named this file
        // as its local copy.
        UserDefaults::standard().setObject(
            QVariantList{QVariantMap{{QStringLiteral("mImageServerURL"), QStringLiteral("http://photo.molan.test/photos/b_m.jpg")},
                                     {QStringLiteral("mImageLocalPath"), keepMe.fileName()}}},
            QStringLiteral("_global_ReplyTextViewController_mBBSPostImages_post_cache_"));
        {
            Fixture stranger;
            QCOMPARE(stranger.composer->mBBSPostImages().size(), 1);
            // The picture itself is kept with its address, but the path is dropped on loading, so
            // nothing later can act on that file.
            QCOMPARE(stranger.composer->mBBSPostImages().first()->mImageLocalPath, QString());
        }
        // Checked after the block has ended, so a removal when the composer is destroyed would
        // show up as well.
        QVERIFY(QFile::exists(keepMe.fileName()));

        // Another class keeps its own draft.
        Fixture other(new mlReplyTextViewController_ipad);
        QCOMPARE(other.textView()->toPlainText(), QString());
        QVERIFY(other.composer->mBBSPostImages().isEmpty());
        // The key is _global_, the class name, the field name and _post_cache_, joined by
        // underscores. Renaming a composer class would therefore leave its stored drafts behind
        // under the old key.
        QCOMPARE(other.composer->cacheKeyFor(QStringLiteral("initContent")),
                 QStringLiteral("_global_mlReplyTextViewController_ipad_initContent_post_cache_"));
    }

    void emptyTextIsNotSent()
    {
        Fixture f;
        f.composer->sendAction();
        QCOMPARE(alertMessages(), QStringList{QStringLiteral("回复内容不能为空")});
        // Gives a request that was started by mistake the time to arrive; without it the two
        // checks below could pass merely by being early.
        QVERIFY(AppNetwork::settle(f.host));
        QVERIFY(f.host->sentTexts.isEmpty());
        QVERIFY(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).isEmpty());
    }

    // Shows that the draft is written before the answer is known, so a send that never returns
    // loses nothing. Once the answer does arrive, the same draft is removed.
    void aStalledSendHasTheDraftOnDisk()
    {
        Fixture f;
        f.type(QStringLiteral("停在路上的一句"));
        const QString key = QStringLiteral("_global_ReplyTextViewController_initContent_post_cache_");
        forum().setFault(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"), SampleForum::Fault::Hold);
        // The send waits inside the composer: look at the disk while the forum holds the answer.
        QString onDisk;
        bool requestKept = false;
        // sendAction does not return until the answer is in, so code after it would be too late.
        // The timer still fires because the send keeps an event loop running while it waits.
        QTimer probe;
        probe.setInterval(20);
        connect(&probe, &QTimer::timeout, this, [&] {
            // One held request means that the post has reached the forum and its answer is being
            // kept back; until then there is nothing to look at.
            if (forum().heldCount() != 1)
                return;
            // Stopped first, so that the look at the disk happens once.
            probe.stop();
            onDisk = defaultsOnDisk().value(key).toString();
            requestKept = f.composer && f.composer->mReplyRequest();
            // The fault is lifted before the held answer is let go, so that nothing sent
            // afterwards is caught by it.
            forum().clearFaults();
            forum().releaseHeld();
        });
        probe.start();
        f.composer->sendAction();
        QVERIFY(f.closed());
        QCOMPARE(onDisk, QStringLiteral("停在路上的一句"));
        QVERIFY(requestKept);
        QCOMPARE(f.host->finished, 1);
        // With success confirmed the key is gone altogether, not just emptied.
        QVERIFY(!defaultsOnDisk().contains(key));
    }

    // A null "shown" means that no tip may appear at all. In the rows where the login fails the
    // result code is never read, since zero requests go out; the 0 there is only a filler.
    void sendResults_data()
    {
        QTest::addColumn<int>("loginCode");
        QTest::addColumn<QString>("loginMessage");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("resultMessage");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("requests");
        QTest::newRow("0: sent") << 1 << QString() << 0 << QStringLiteral("发帖成功！！") << QStringLiteral("发帖成功！！") << 1;
        QTest::newRow("0 without a message") << 1 << QString() << 0 << QString() << QString() << 1;
        // With no text from the login step, the composer supplies its own wording.
        QTest::newRow("login failed, no text") << 2 << QString() << 0 << QString() << QStringLiteral("登录失败") << 0;
        QTest::newRow("no network, its text") << 4 << QStringLiteral("没有可用的网络连接，请检查你的网络！") << 0 << QString()
                                             << QStringLiteral("没有可用的网络连接，请检查你的网络！") << 0;
        QTest::newRow("1 after the answer") << 1 << QString() << 1 << QString() << QStringLiteral("不能回复") << 1;
        QTest::newRow("3") << 1 << QString() << 3 << QString() << QStringLiteral("不能回复") << 1;
        QTest::newRow("4") << 1 << QString() << 4 << QString() << QStringLiteral("网络错误") << 1;
        QTest::newRow("5") << 1 << QString() << 5 << QString() << QStringLiteral("不能回复") << 1;
        QTest::newRow("6 says nothing") << 1 << QString() << 6 << QString() << QString() << 1;
        QTest::newRow("7") << 1 << QString() << 7 << QString() << QStringLiteral("帖子不能回复") << 1;
        // This row and the next differ only in the answer's text: the composer's own message
        // appears when that is empty and gives way when it is not.
        QTest::newRow("-1") << 1 << QString() << -1 << QString() << QStringLiteral("失败!") << 1;
        QTest::newRow("-1, the answer's text wins") << 1 << QString() << -1 << QStringLiteral("内容含有不允许发布的词语")
                                                    << QStringLiteral("内容含有不允许发布的词语") << 1;
    }
    void sendResults()
    {
        QFETCH(int, loginCode);
        QFETCH(QString, loginMessage);
        QFETCH(int, result);
        QFETCH(QString, resultMessage);
        QFETCH(QString, shown);
        QFETCH(int, requests);
        Fixture f;
        f.host->loginCode = loginCode;
        f.host->loginMessage = loginMessage;
        f.host->resultCodes = {result};
        f.host->resultMessage = resultMessage;
        f.type(QStringLiteral("一句\n两句"));
        // Emptied first, so that the text found there after a failure can only have come from this
        // send.
        QApplication::clipboard()->clear();
        // Made before the send, so that tips shown while sendAction is still running are collected
        // too.
        StatusTips tips;
        f.composer->sendAction();
        const bool success = loginCode == 1 && result == 0;
        if (success) {
            QVERIFY(f.closed());
        } else {
            // On failure the composer stays, so there is no closing to wait for. The end of the
            // progress view, either removed or hidden, is the sign instead.
            QTRY_VERIFY_WITH_TIMEOUT(!f.composer->mShowView() || !f.composer->mShowView()->isVisible(), 5000);
            QVERIFY(AppNetwork::settle(f.host));
            QVERIFY(f.shown());
        }
        // The test is for null and not for empty, so a row can tell "no tip" apart from a tip
        // without text.
        QCOMPARE(tips.texts, shown.isNull() ? QStringList() : QStringList{shown});
        QCOMPARE(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).size(), requests);
        QCOMPARE(f.host->finished, success ? 1 : 0);
        const QString key = QStringLiteral("_global_ReplyTextViewController_initContent_post_cache_");
        if (success) {
            // The draft goes only after a success.
            QVERIFY(!defaultsOnDisk().contains(key));
        } else {
            // A failed send leaves the text on the screen, on the clipboard and on disk.
            QCOMPARE(f.textView()->toPlainText(), QStringLiteral("一句\n两句"));
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("一句\r\n两句"));
            QCOMPARE(defaultsOnDisk().value(key).toString(), QStringLiteral("一句\r\n两句"));
        }
        // Only looked at when a request is expected, because first() on an empty list is not
        // allowed. The field must carry \r\n, the same form as in the draft and on the clipboard.
        if (requests)
            QCOMPARE(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).first().formFields().value(
                         QStringLiteral("params.content")),
                     QStringLiteral("一句\r\n两句"));
    }

    void codeEightAsksThenResends_data()
    {
        QTest::addColumn<bool>("entered");
        QTest::newRow("a code entered") << true;
        QTest::newRow("the panel closed") << false;
    }
    void codeEightAsksThenResends()
    {
        QFETCH(bool, entered);
        Fixture f;
        // The first answer asks for the code; the 0 is used only if the composer really sends
        // again.
        f.host->resultCodes = {8, 0};
        f.host->codeEntered = entered;
        f.type(QStringLiteral("captcha 一句"));
        StatusTips tips;
        f.composer->sendAction();
        if (entered)
            QVERIFY(f.closed());
        else
            QTRY_COMPARE(f.host->codeAsks, 1);
        // A resend that should not happen might still be on its way, so the count below waits
        // until the network is quiet.
        QVERIFY(AppNetwork::settle(f.host));
        QCOMPARE(f.host->codeAsks, 1);
        const auto posts = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
        // With a code there are two posts, the refused one and the resend; with the panel closed
        // the first stays the only one.
        QCOMPARE(posts.size(), entered ? 2 : 1);
        if (entered)
            QCOMPARE(posts.at(1).formFields().value(QStringLiteral("params.vCode")), QStringLiteral("4321"));
        // Neither the question for a code nor the success after it shows a tip, since the host's
        // result message is empty here.
        QVERIFY(tips.texts.isEmpty());
        QCOMPARE(f.shown(), !entered);
    }

    // Runs the whole path with no scripted results: the reader makes the requests, and the sample
    // forum's own answer leads to the code question.
    void fromTheReaderWithACaptcha()
    {
        QVERIFY(logIn());
        Reader r;
        QVERIFY(r.shown());
        r.reader->gotoReplyViewController(QStringLiteral("【引用】行者：好风景"));
        QTRY_VERIFY(r.composer());
        // The composer is dismissed during the send and may be deleted with it, so the pointer
        // must be one that notices.
        QPointer<ReplyTextViewController> composer = r.composer();
        // The reader presents the ipad class, so its draft is kept under that class's key, which
        // the last check reads.
        QVERIFY(qobject_cast<mlReplyTextViewController_ipad *>(composer));
        QCOMPARE(composer->postTitle(), QStringLiteral("湖边茶室"));
        auto *cell = qobject_cast<ReplyTextCell *>(composer->replayTextCellFromTableView());
        QCOMPARE(cell->mTextView()->toPlainText(), QStringLiteral("【引用】行者：好风景"));
        cell->mTextView()->setPlainText(QStringLiteral("captcha 湖边一句"));
        StatusTips tips;
        // Has to exist before sendAction, because the captcha panel opens and waits inside that
        // call.
        CaptchaTyper typer;
        composer->sendAction();
        QTRY_VERIFY_WITH_TIMEOUT(!r.reader->presentedViewController(), 30000);
        QCOMPARE(typer.typed, 1);
        QCOMPARE(tips.texts, QStringList{QStringLiteral("发帖成功！！")});
        const auto posts = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
        QCOMPARE(posts.size(), 2);
        // The first post has to go without the field; only the second carries the code, and it
        // must be the latest one the sample captcha gave out.
        QVERIFY(!posts.at(0).formFields().contains(QStringLiteral("params.vCode")));
        QCOMPARE(posts.at(1).formFields().value(QStringLiteral("params.vCode")), SampleCaptcha::latestCode());
        QCOMPARE(posts.at(1).formFields().value(QStringLiteral("params.content")), QStringLiteral("captcha 湖边一句"));
        QVERIFY(!defaultsOnDisk().contains(QStringLiteral("_global_mlReplyTextViewController_ipad_initContent_post_cache_")));
    }

    // The picture's width picks the photo service's answer: 120 brings back an address, 404 an
    // answer without one.
    void uploadThroughTheReader_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("a photo") << 120 << true;
        QTest::newRow("no address in the answer") << 404 << false;
    }
    void uploadThroughTheReader()
    {
        QFETCH(int, width);
        QFETCH(bool, uploaded);
        QVERIFY(logIn());
        Reader r;
        QVERIFY(r.shown());
        r.reader->gotoReplyViewController(QStringLiteral("好风景"));
        QTRY_VERIFY(r.composer());
        QPointer<ReplyTextViewController> composer = r.composer();
        // Announced before the upload, as Qt Test needs it. The test also fails if the expected
        // warning never comes, so this is a check as well.
        if (!uploaded)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update image error:")));
        // Returns with the upload finished, so the forum's log and the composer's picture list can
        // be read directly after it.
        composer->performPostImageToServere(picture(width));
        const auto sent = forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/photo"));
        QCOMPARE(sent.size(), 1);
        // value() gives an empty part when there are fewer than three, so a wrong request fails
        // the comparison instead of reading past the end.
        QCOMPARE(sent.first().multipartParts().value(2).contentType, QByteArray("image/jpeg"));
        if (uploaded) {
            QCOMPARE(composer->mBBSPostImages().size(), 1);
            const QString address = composer->mBBSPostImages().first()->mImageServerURL;
            QVERIFY(address.endsWith(QStringLiteral("_m.jpg")));
            QCOMPARE(composer->postMessage(), QStringLiteral("好风景\r\n") + address + QStringLiteral("\r\n"));
            QVERIFY(alerts().isEmpty());
        } else {
            QVERIFY(composer->mBBSPostImages().isEmpty());
            // A failed upload must leave the text as it was, without an address and without an
            // added line break.
            QCOMPARE(composer->postMessage(), QStringLiteral("好风景"));
            QCOMPARE(alertMessages(), QStringList{QStringLiteral("上传图片失败！")});
        }
    }

    // The limit depends on the composer's class. The row names give the first picture refused, one
    // more than the number allowed.
    void pictureLimit_data()
    {
        QTest::addColumn<bool>("ipad");
        QTest::addColumn<int>("limit");
        QTest::newRow("the sixth") << false << 5;
        QTest::newRow("the 51st") << true << 50;
    }
    void pictureLimit()
    {
        QFETCH(bool, ipad);
        QFETCH(int, limit);
        Fixture f(ipad ? new mlReplyTextViewController_ipad : new ReplyTextViewController);
        // Fills up to one below the limit, for example 4 of 5, where another picture is still
        // allowed. The one added after the loop reaches the limit, and the next request for a
        // picture is turned away.
        for (int i = 0; i < limit - 1; ++i)
            f.composer->mBBSPostImages().append(std::make_shared<BBSPostImage>());
        QVERIFY(!f.composer->isUploadMaxImage());
        f.composer->mBBSPostImages().append(std::make_shared<BBSPostImage>());
        f.composer->insertImageFromAlbumAction();
        QCOMPARE(alertMessages(), QStringList{QStringLiteral("提交图片数量已经达到上限(%1).").arg(limit)});
        // The refusal comes before any picker is opened.
        QVERIFY(!f.composer->popover());
    }

    void pictureFromTheBar_data()
    {
        QTest::addColumn<bool>("uploads");
        QTest::newRow("uploaded") << true;
        QTest::newRow("refused") << false;
    }
    void pictureFromTheBar()
    {
        QFETCH(bool, uploads);
        Fixture f(new mlReplyTextViewController_ipad, QStringLiteral("引用"));
        f.host->uploadSucceeds = uploads;
        // The bar is not there at once when the composer opens, so the test waits for it before it
        // touches a button.
        QTRY_VERIFY(f.composer->keyboardBar());
        VLKeyboardExView *bar = f.composer->keyboardBar();
        QList<int> tags;
        // The tests reach the buttons by their place: the first asks where a picture should come
        // from, the second opens the phrases, the third goes back to the keyboard. This check
        // fixes that order.
        for (QAbstractButton *button : bar->mItemList())
            tags << VLProgressKeyViewController::viewTag(button);
        QCOMPARE(tags, QList<int>({9, 16, 11}));

        // "拍照": no camera here.
        answerWith(QStringLiteral("拍照"));
        bar->mItemList().at(0)->click();
        // The first dialog is the question itself; the alert that follows its answer may come a
        // little later, hence the retry.
        QTRY_COMPARE(alertMessages().size(), 1);
        QCOMPARE(DialogTestHook::shownDialogs().first().title, QStringLiteral("上传图片"));
        QCOMPARE(DialogTestHook::shownDialogs().first().tag, 999);
        QCOMPARE(DialogTestHook::shownDialogs().first().buttonTitles,
                 QStringList({QStringLiteral("相册"), QStringLiteral("拍照"), QStringLiteral("取消")}));
        QCOMPARE(alertMessages().last(), QStringLiteral("设备无此功能"));

        // "相册": the picker in a popover beside the bar; a chosen picture goes up.
        DialogTestHook::clearShownDialogs();
        answerWith(QStringLiteral("相册"));
        bar->mItemList().at(0)->click();
        QTRY_VERIFY(f.composer->popover() && f.composer->popover()->isPopoverVisible());
        // Chooses a file directly through the picker, so no file dialog has to be worked by hand.
        auto *picker = qobject_cast<VLImagePickerController *>(f.composer->popover()->contentViewController());
        QVERIFY(picker);
        QVERIFY(picker->chooseFile(writtenJpeg(QStringLiteral("pick.jpg"), 120)));
        // The popover goes as soon as a picture is chosen, whether or not the upload then
        // succeeds.
        QTRY_VERIFY(!f.composer->popover());
        if (uploads) {
            QTRY_COMPARE(f.composer->mBBSPostImages().size(), 1);
            const QString address = f.composer->mBBSPostImages().first()->mImageServerURL;
            QVERIFY(address.startsWith(QStringLiteral("http://photo.molan.test/photos/")));
            // The address on a line of its own, with the forum's line breaks.
            QCOMPARE(f.composer->postMessage(), QStringLiteral("引用\r\n") + address + QStringLiteral("\r\n"));
        } else {
            // The whole list is compared. That works because the dialogs of the camera part were
            // cleared before this one began.
            QTRY_COMPARE(alertMessages(), QStringList{QStringLiteral("上传图片失败！")});
            QVERIFY(f.composer->mBBSPostImages().isEmpty());
            QCOMPARE(f.composer->postMessage(), QStringLiteral("引用"));
        }
        // The progress view must not stay over the text in either case.
        QTRY_VERIFY(!f.composer->mShowView() || !f.composer->mShowView()->isVisible());
    }

    // toggeUser switches between three rows and the text row alone. The text and the title must
    // survive both directions, although the rows that show them come and go.
    void hidingTheTitleRows()
    {
        Fixture f(nullptr, QStringLiteral("正文"));
        f.composer->toggeUser();
        QCOMPARE(f.composer->mTableView()->numberOfRowsInSection(0), 1);
        QVERIFY(!f.composer->replayTitleTextCellFromTableView());
        // The text row has moved from the last place to the only one, and the lookup must still
        // find it.
        QVERIFY(qobject_cast<ReplyTextCell *>(f.composer->replayTextCellFromTableView()));
        QCOMPARE(f.composer->postMessage(), QStringLiteral("正文"));
        QCOMPARE(f.composer->postTitle(), QStringLiteral("湖边茶室"));
        // Without a thread title, the stored title.
        f.item->setTitle(QString());
        // The thread's title wins while there is one, so the stored title can only be seen after
        // the thread's has been emptied.
        f.composer->setPostTitle(QStringLiteral("存下的标题"));
        QCOMPARE(f.composer->postTitle(), QStringLiteral("存下的标题"));
        f.composer->toggeUser();
        QCOMPARE(f.composer->mTableView()->numberOfRowsInSection(0), 3);
        QCOMPARE(f.composer->postMessage(), QStringLiteral("正文"));
    }

    // A smiley stands on a line of its own: "好" gets a break before [em01] and one after, while an
    // empty text gets no break in front. A phrase is joined straight to the text and only followed
    // by a break. Removing more than there is, 5 of 3, ends at the empty text.
    void textInsertion_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("after");
        QTest::newRow("smiley into nothing") << QString() << "smiley" << "[em01]" << "[em01]\r\n";
        QTest::newRow("smiley after text") << "好" << "smiley" << "[em01]" << "好\r\n[em01]\r\n";
        QTest::newRow("phrase") << "好" << "phrase" << "顶一下" << "好顶一下\r\n";
        QTest::newRow("remove 2 from the end") << "abcdef" << "removeEnd" << "2" << "abcd";
        QTest::newRow("remove 2 from the start") << "abcdef" << "removeStart" << "2" << "cdef";
        QTest::newRow("remove more than there is") << "abc" << "removeEnd" << "5" << "";
    }
    void textInsertion()
    {
        QFETCH(QString, before);
        QFETCH(QString, operation);
        QFETCH(QString, argument);
        QFETCH(QString, after);
        Fixture f(nullptr, before);
        // The operation's name picks the composer method. For removal the last argument is 1 to
        // cut from the end and 0 to cut from the start.
        if (operation == QLatin1String("smiley"))
            f.composer->SmiliesViewInputText(nullptr, argument);
        else if (operation == QLatin1String("phrase"))
            f.composer->addCustomTextReplayToTextField(argument);
        else
            f.composer->SmiliesViewRemoveLengthOption(nullptr, argument.toInt(), operation == QLatin1String("removeEnd") ? 1 : 0);
        // Compared in the form that is sent, so the line breaks added by an insertion show up as
        // \r\n.
        QCOMPARE(f.composer->postMessage(), after);
    }

    // The panel's height depends on which way the window lies: 264 in the upright one and 352 in
    // the wide one.
    void phrasePanelOnTheSyntheticKeyboard_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<int>("panelHeight");
        QTest::newRow("upright") << QSize(768, 1024) << 264;
        QTest::newRow("lying") << QSize(1024, 768) << 352;
    }
    void phrasePanelOnTheSyntheticKeyboard()
    {
        QFETCH(QSize, window);
        QFETCH(int, panelHeight);
        Fixture f(new mlReplyTextViewController_ipad, QString(), window);
        QWidget *screen = f.composer->view();
        QTRY_VERIFY(f.composer->keyboardBar());
        VLKeyboardExView *bar = f.composer->keyboardBar();
        QCOMPARE(VLProgressKeyViewController::viewWithTag(screen, VLProgressKeyViewController::KeyBoardTopViewTag), bar);
        // The text has the focus: the bar sits on a keyboard of no height, at the bottom edge.
        QTRY_COMPARE(bar->geometry().bottom() + 1, screen->height());
        QCOMPARE(bar->width(), screen->width());

        bar->mItemList().at(1)->click();
        QTRY_VERIFY(f.composer->isWordsViewShown());
        VLWordsView *panel = f.composer->mWordsView();
        // Full width and resting on the lower edge. Upright the top is at 1024 - 264 = 760, lying
        // at 768 - 352 = 416. The retry allows for the panel moving into place.
        QTRY_COMPARE(panel->geometry(), QRect(0, screen->height() - panelHeight, screen->width(), panelHeight));
        // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge.
        // The bar has to end exactly where the panel begins.
        QTRY_COMPARE(bar->geometry().bottom() + 1, screen->height() - panelHeight);
        // The panel takes the keyboard's place, so the text must have given up the focus.
        QVERIFY(!f.composer->textCellFirstResponder());

        // A phrase goes into the text.
        const auto words = panel->dataSources();
        QVERIFY(!words.isEmpty());
        // Stands for a tap on the phrase. The text was empty before, so the message is just the
        // phrase and its line break.
        panel->selectedObject(words.first());
        QCOMPARE(f.composer->postMessage(), words.first()->content() + QStringLiteral("\r\n"));

        // The keyboard button takes the panel away and the bar back down.
        bar->mItemList().at(2)->click();
        QTRY_VERIFY(!f.composer->isWordsViewShown());
        QTRY_COMPARE(bar->geometry().bottom() + 1, screen->height());
    }

    void escapeIsBack()
    {
        Fixture f;
        f.type(QStringLiteral("还没写完"));
        // Setting the text leaves the cursor at the start; without this move the "!" typed later
        // would land in front of the text.
        f.textView()->moveCursor(QTextCursor::End);
        QTRY_VERIFY(f.textView()->hasFocus());
        clickInDialogs(QStringLiteral("取消"));
        QTest::keyClick(f.textView(), Qt::Key_Escape);
        // Esc must lead to the same question as the back button, and the sheet has been shown and
        // answered by the time keyClick returns.
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
        QCOMPARE(DialogTestHook::shownDialogs().first().kind, DialogRecord::Kind::ActionSheet);
        QVERIFY(f.shown());
        // "取消" gives the keys back to the text: typing goes on where it was.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f.textView()));
        // Typed into whatever has the focus, not into the text view by name, so the character
        // reaches the text only if the focus really came back.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("!"));
        QCOMPARE(f.composer->postMessage(), QStringLiteral("还没写完!"));
        // The answer is changed for the second Esc, which this time must close the composer.
        answerWith(QStringLiteral("删除草稿"));
        QTest::keyClick(f.textView(), Qt::Key_Escape);
        QVERIFY(f.closed());
    }

    void screenshots_data()
    {
        QTest::addColumn<bool>("night");
        QTest::newRow("day") << false;
        QTest::newRow("night") << true;
    }
    // Makes pictures for looking at and compares no pixels; what it checks is that the bar and the
    // phrase panel open in both modes.
    void screenshots()
    {
        QFETCH(bool, night);
        // Set before the composer is made, so that its rows and bar are loaded in the right
        // colours.
        Settings::defaultSetting()->setNight(night);
        Fixture f(new mlReplyTextViewController_ipad, QStringLiteral("【引用】行者：湖边的茶室还开着吗？\n"));
        QTRY_VERIFY(f.composer->keyboardBar());
        f.composer->keyboardBar()->mItemList().at(1)->click();
        QTRY_VERIFY(f.composer->isWordsViewShown());
        // isWordsViewShown can already be true while the panel is still moving, so a fixed pause
        // lets it come to rest before the picture is taken.
        QTest::qWait(600);
        const QImage shot = f.window.grab().toImage();
        keep(shot, night ? QStringLiteral("composer-phrases-night") : QStringLiteral("composer-phrases-day"));
    }
};

MOLAN_TEST_MAIN(TestComposerScreen)
#include "tst_composer_screen.moc"
