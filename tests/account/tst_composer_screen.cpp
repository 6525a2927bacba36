// The native reply composer presented over a screen that answers its posting steps: drafts in
// the defaults file on disk (kept apart per class, the question on leaving, read back by the next
// composer), sending and what each result code shows, the verification code and the resend, the
// picture limit, upload and failure, the title rows switch, the keyboard bar with its phrase and
// smiley panels on the synthetic keyboard, Esc, and offscreen pictures.
#include "BBSComWord.h"
#include "BBSItem.h"
#include "BBSPostImage.h"
#include "DialogTestHook.h"
#include "HttpRequest.h"
#include "MolanTest.h"
#include "NotificationCenter.h"
#include "PopoverController.h"
#include "PropertyList.h"
#include "ReplyTextCell.h"
#include "ReplyTextViewController.h"
#include "SampleForum.h"
#include "Settings.h"
#include "SmiliesView.h"
#include "TableView.h"
#include "UserDefaults.h"
#include "VLImagePickerController.h"
#include "VLKeyboardExView.h"
#include "VLWordsView.h"
#include "Window.h"
#include "mlReplyTextViewController_ipad.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }

const QString kStatusMessage = QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION");

// The status-bar messages posted while it lives.
struct Tips : QObject {
    QStringList texts;
    Tips()
    {
        NotificationCenter::defaultCenter().addObserver(this, kStatusMessage,
                                                        [this](const Notification &n) { texts << n.object.toString(); });
    }
};

void keep(const QImage &image, const QString &name)
{
    QVERIFY(image.save(QStringLiteral("/tmp/molan-") + name + QStringLiteral(".png")));
    const QString dir = qEnvironmentVariable("MOLAN_SHOTS_DIR");
    if (!dir.isEmpty())
        image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The defaults as they stand in the file on disk.
QVariantMap defaultsOnDisk()
{
    return PropertyList::readFile(UserDefaults::standard().filePath()).toMap();
}

// The screen the composer is presented over: it answers the posting steps with a request to the
// sample forum's reply API and a scripted result, and dismisses the composer when asked.
class Host : public BaseModalViewController, public ReplyTextThreadProtocal {
public:
    int loginCode = 1;
    QString loginMessage;
    // The result code the answer is read as; -100: as the forum's answer says.
    QList<int> resultCodes;
    QString resultMessage;
    bool codeEntered = true;
    bool uploadSucceeds = true;
    int codeAsks = 0;
    int finished = 0;
    int cancelled = 0;
    QStringList sentTexts;
    QString lastCode;

    QString ReplyPostWithHandleLogin(ReplyTextViewController *, int &error) override
    {
        error = loginCode;
        return loginMessage;
    }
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
    QString ReplyPostHandleResultResult(ReplyTextViewController *, HttpRequest *, int &result) override
    {
        result = resultCodes.isEmpty() ? 0 : resultCodes.takeFirst();
        return resultMessage;
    }
    bool ReplyPostInsertImageIsLocalAndError(ReplyTextViewController *, BBSPostImage *image, bool, int &) override
    {
        if (!uploadSucceeds)
            return false;
        image->mImageServerURL = QStringLiteral("http://photo.molan.test/photos/%1_m.jpg").arg(image->UUID().left(8));
        return true;
    }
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
        if (presentedViewController() == controller)
            dismissViewControllerAnimated(false);
    }
};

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
        item = std::make_shared<BBSItem>();
        item->setTitle(QStringLiteral("湖边茶室"));
        item->setUrlString(QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml"));
        open(screen ? screen : new ReplyTextViewController, quote);
    }
    void open(ReplyTextViewController *screen, const QString &quote = QString())
    {
        composer = screen;
        composer->setDelegate(host);
        composer->setBbsItem(item);
        composer->setInitContent(quote);
        composer->setDissDelegate(host);
        composer->setModalPresentationStyle(ViewController::ModalPresentationStyle::PageSheet);
        host->presentViewController(composer, false);
        QCoreApplication::processEvents();
    }
    bool shown() const { return composer && host->presentedViewController() == composer; }
    QPlainTextEdit *textView() const
    {
        auto *cell = qobject_cast<ReplyTextCell *>(composer->replayTextCellFromTableView());
        return cell ? cell->mTextView() : nullptr;
    }
    void type(const QString &text) const { textView()->setPlainText(text); }
    bool closed() const { return QTest::qWaitFor([this] { return !composer || host->presentedViewController() != composer; }, 5000); }
};

// Answers the next dialog with the button titled `title`, and records nothing else.
void answerWith(const QString &title)
{
    DialogTestHook::setAnswerer([title](const DialogRecord &record) -> std::optional<int> {
        const int index = int(record.buttonTitles.indexOf(title));
        return index >= 0 ? std::optional<int>(index) : std::optional<int>(-1);
    });
}

QStringList shownMessages()
{
    QStringList texts;
    for (const DialogRecord &record : DialogTestHook::shownDialogs())
        texts << record.message;
    return texts;
}

QImage picture(int width)
{
    QImage image(width, 40, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

} // namespace

class TestComposerScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { forum(); }
    void init()
    {
        forum().clearLog();
        forum().clearFaults();
        DialogTestHook::clearShownDialogs();
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
        Settings::defaultSetting()->setUsername(QStringLiteral("plain"));
        for (const QString &key : UserDefaults::standard().dictionaryRepresentation().keys()) {
            if (key.startsWith(QLatin1String("_global_")))
                UserDefaults::standard().removeObjectForKey(key);
        }
        UserDefaults::standard().synchronize();
    }
    void cleanup() { DialogTestHook::setAnswerer(nullptr); }

    void opensWithTheRowsAndTheQuote()
    {
        Fixture f(nullptr, QStringLiteral("【引用】行者：好风景"));
        QVERIFY(f.shown());
        QCOMPARE(f.composer->mTableView()->numberOfRowsInSection(0), 3);
        QCOMPARE(f.textView()->toPlainText(), QStringLiteral("【引用】行者：好风景"));
        QCOMPARE(f.composer->postTitle(), QStringLiteral("湖边茶室"));
        QTRY_VERIFY(f.composer->textCellFirstResponder() || f.textView()->hasFocus() || QApplication::focusWidget() == f.textView()
                    || f.composer->view()->window()->focusWidget() == f.textView());
    }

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
        answerWith(answer);
        f.composer->backAction();
        QCOMPARE(DialogTestHook::shownDialogs().size(), 1);
        const DialogRecord sheet = DialogTestHook::shownDialogs().first();
        QCOMPARE(sheet.kind, DialogRecord::Kind::ActionSheet);
        QCOMPARE(sheet.buttonTitles, QStringList({QStringLiteral("删除草稿"), QStringLiteral("存储草稿"), QStringLiteral("取消")}));
        QCOMPARE(f.shown(), stays);
        if (!stays)
            QVERIFY(f.closed());
        QCOMPARE(f.host->cancelled, stays ? 0 : 1);
        const QString key = QStringLiteral("_global_ReplyTextViewController_initContent_post_cache_");
        QCOMPARE(defaultsOnDisk().value(key).toString(), kept ? QStringLiteral("【引用】行者：好风景") : QString());
        QCOMPARE(defaultsOnDisk().contains(key), kept);
    }

    void leavingWithNothingAsksNothing()
    {
        Fixture f;
        f.composer->backAction();
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        QVERIFY(f.closed());
    }

    void draftsComeBackPerClass()
    {
        {
            Fixture f;
            f.type(QStringLiteral("第一行\n第二行"));
            auto image = std::make_shared<BBSPostImage>();
            image->mImageServerURL = QStringLiteral("http://photo.molan.test/photos/a_m.jpg");
            image->mImageLocalPath = QStringLiteral("/tmp/a.jpg");
            f.composer->mBBSPostImages().append(image);
            answerWith(QStringLiteral("存储草稿"));
            f.composer->backAction();
            QVERIFY(f.closed());
        }
        const QVariantMap disk = defaultsOnDisk();
        QCOMPARE(disk.value(QStringLiteral("_global_ReplyTextViewController_initContent_post_cache_")).toString(),
                 QStringLiteral("第一行\r\n第二行"));
        const QVariantList pictures = disk.value(QStringLiteral("_global_ReplyTextViewController_mBBSPostImages_post_cache_")).toList();
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(pictures.first().toMap().value(QStringLiteral("mImageServerURL")).toString(),
                 QStringLiteral("http://photo.molan.test/photos/a_m.jpg"));
        QCOMPARE(pictures.first().toMap().value(QStringLiteral("mImageLocalPath")).toString(), QStringLiteral("/tmp/a.jpg"));
        QVERIFY(!disk.contains(QStringLiteral("_global_ReplyTextViewController_postTitle_post_cache_")));

        // A new composer of the same class shows the saved text and pictures.
        Fixture again;
        QCOMPARE(again.textView()->toPlainText(), QStringLiteral("第一行\n第二行"));
        QCOMPARE(again.composer->mBBSPostImages().size(), 1);
        QCOMPARE(again.composer->mBBSPostImages().first()->mImageServerURL, QStringLiteral("http://photo.molan.test/photos/a_m.jpg"));

        // Another class keeps its own draft.
        Fixture other(new mlReplyTextViewController_ipad);
        QCOMPARE(other.textView()->toPlainText(), QString());
        QVERIFY(other.composer->mBBSPostImages().isEmpty());
        QCOMPARE(other.composer->cacheKeyFor(QStringLiteral("initContent")),
                 QStringLiteral("_global_mlReplyTextViewController_ipad_initContent_post_cache_"));
    }

    void emptyTextIsNotSent()
    {
        Fixture f;
        f.composer->sendAction();
        QCOMPARE(shownMessages(), QStringList{QStringLiteral("回复内容不能为空")});
        QTest::qWait(300);
        QVERIFY(f.host->sentTexts.isEmpty());
        QVERIFY(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).isEmpty());
    }
};

MOLAN_TEST_MAIN(TestComposerScreen)
#include "tst_composer_screen.moc"
