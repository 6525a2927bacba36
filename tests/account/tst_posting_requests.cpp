// The forum reader's answers to the native reply composer and the report screen, against the
// sample forum: the login step, the reply request on the wire and the reading of every kind of
// answer, the verification code, the report ids, request and answers, the picture upload, the
// account activation offer and the server bookmark of a favourite.
#include "app/AppDelegate.h"
#include "platform/AppPaths.h"
#include "screens/contracts/NewThreadComposerScreen.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/Model/BBSItem.h"
#include "services/BBSLoginCenter.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSPostImage.h"
#include "services/BBSUser.h"
#include "services/BBSUserRunThreads.h"
#include "platform/CookieStore.h"
#include "screens/reader/DetailViewController.h"
#include "platform/DialogTestHook.h"
#include "platform/HttpRequest.h"
#include "app/LifeCycleServices.h"
#include "MolanTest.h"
#include "AppNetwork.h"
#include "platform/DelayedPerform.h"
#include "PostingTesting.h"
#include "screens/contracts/ReportScreen.h"
#include "SampleCaptcha.h"
#include "SampleForum.h"
#include "services/Settings.h"
#include "screens/account/VLAscCaptchaPresenter.h"
#include "screens/account/VLAscView.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "screens/reader/VLWebView.h"
#include "platform/Window.h"
#include "services/morlanBBSUser.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

using namespace PostingTesting;

namespace {

SampleForum &forum() { return TestEnvironment::forum(); }

// The board "travel", the thread number 4512378 and page 1 are repeated as literals in loginStep,
// reportIds, reportAnswers and favouriteSendsTheBookmark, so a change here has to be made there
// too.
const QString kThread = QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");
// The reader's own steps fall due within this; its bar's rest comes later.
constexpr int ReaderStepsMs = 2000;

// Takes the place of the browser. QDesktopServices calls the slot by its name, so open() has to
// stay a slot that takes one QUrl, and the class needs Q_OBJECT.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &url) { opened.append(url); }
};

// The least a report screen must offer: it holds the post being reported and drops the delegate.
// loginStep leaves the post null, while reportAnswers fills it in.
class ReportPage : public ReportScreen {
public:
    std::shared_ptr<BBSPost> post;
    void setReportDelegate(ReportThreadProtocol *) override {}
    void setReportPoster(std::shared_ptr<BBSPost> p) override { post = std::move(p); }
    std::shared_ptr<BBSPost> reportPoster() const override { return post; }
};

// Supplies only the board and the title of a new thread; the body text goes to the request builder
// as an argument instead.
class Composer : public NewThreadComposerScreen {
public:
    QString board = QStringLiteral("free");
    QString title;
    QString selectAreaStr() const override { return board; }
    QString postTitle() const override { return title; }
};

// The forum's reader on the thread page, with the reply it sends.
struct Reader : ThreadReaderWindow {
    // Builds the reply, sends it and reads the answer.
    QString reply(const QString &text, int *code) const
    {
        // The builder's own code stays local to this method. The caller's code is written only
        // after an exchange has taken place.
        int error = 1;
        QString description;
        // Ownership of the built request is taken here, so it outlives both the exchange and the
        // reading of its answer and is freed on return.
        std::unique_ptr<HttpRequest> request(reader->ReplyPostRequestMessageWithDescriptionAndError(nullptr, text, description, error));
        // Without a request the caller's code is left as it was, and the marker text matches none
        // of the expected messages, so a test comparing the message fails and shows why.
        if (!request)
            return QStringLiteral("<no request>");
        morlanBBSUser::runExchange(*request);
        *code = 1;
        // The code has just been put back to 1, so a value left from an earlier reply, such as the
        // 8 in codeEightAsksAndSendsTheCode, cannot pass for this answer's.
        return reader->ReplyPostHandleResultResult(nullptr, request.get(), *code);
    }
};

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the one it is
// named after. Qt Test runs init() and cleanup() around every row, so each row starts logged out
// and calls logIn() itself where it needs an account. The forum and its request log are shared by
// all tests; that is why several of them clear the log just before the step whose requests they
// count.
class TestPostingRequests : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // The result is dropped on purpose: the call makes sure the sample forum has been asked
        // for before the first test opens a page.
        forum();
        // Registered once for the whole run, since init() and cleanup() leave the presenter alone.
        CaptchaPresenter::setShared(&VLAscCaptchaPresenter::shared());
    }
    void init()
    {
        startLoggedOut();
        // Every dialog is answered with 0 unless a test installs its own answerer, so no dialog
        // waits for a person.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 0; });
    }
    void cleanup()
    {
        // Work still running in the background gets up to 15 seconds to end. Otherwise a late
        // request could land in the shared log while the next row is counting.
        QVERIFY(BBSUserRunThreads::shared().stopAll(15000));
        DialogTestHook::setAnswerer(nullptr);
    }

    // The first word of the reply text picks the sample forum's answer, for example "tea" for the
    // one about posting too fast. Three codes come back: 0 for a sent reply, 8 when a verification
    // code is wanted, and -1 for other refusals, including an answer that is not JSON.
    void replyAnswers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << QStringLiteral("好风景") << 0 << QStringLiteral("发帖成功！！");
        QTest::newRow("a code is wanted") << QStringLiteral("captcha 一句") << 8 << QStringLiteral("请输入验证码");
        QTest::newRow("too fast") << QStringLiteral("tea 一句") << -1 << QStringLiteral("这么快又有话要说？先喝杯茶喘口气吧");
        QTest::newRow("members only, in data") << QStringLiteral("members 一句") << -1 << QStringLiteral("本版只允许版块成员才能发帖，您可以申请加入");
        QTest::newRow("another text") << QStringLiteral("other 一句") << -1 << QStringLiteral("内容含有不允许发布的词语");
        QTest::newRow("not JSON") << QStringLiteral("nonjson 一句") << -1 << QStringLiteral("抱歉，服务器出错，该错误信息已经被记录.");
    }
    void replyAnswers()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, message);
        QVERIFY(logIn());
        Reader reader;
        QVERIFY(reader.shown());
        // 1 is none of the codes expected in the rows, so a reading that never sets the code fails
        // the comparison below.
        int result = 1;
        QCOMPARE(reader.reply(text, &result), message);
        QCOMPARE(result, code);
        // The forum answered gzip; the answer was read all the same.
        QCOMPARE(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).size(), 1);
        result = 1;
        // A null request stands for a reply that could not be built. It gets its own message and
        // -1, with no exchange.
        QCOMPARE(reader.reader->ReplyPostHandleResultResult(nullptr, nullptr, result), QStringLiteral("此贴不能回复！"));
        QCOMPARE(result, -1);
    }

    void replyRequestOnTheWire()
    {
        QVERIFY(logIn());
        Reader reader;
        QVERIFY(reader.shown());
        // This is a copy taken before sending, so the comparison below rests on what the page
        // supplied, whatever reply() does to the parser's own map.
        const QVariantMap fields = *reader.reader->contentParser()->getReplyParams();
        int result = 1;
        // The spaces, the ampersand and the Chinese characters all need form encoding. A bare "&"
        // would cut the content field short after the first word.
        QCOMPARE(reader.reply(QStringLiteral("湖边 & 茶室"), &result), QStringLiteral("发帖成功！！"));
        const auto posts = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
        QCOMPARE(posts.size(), 1);
        const SampleRequest &post = posts.first();
        QCOMPARE(post.queryValue(QStringLiteral("method")), QStringLiteral("bbs.ice.reply"));
        const QMap<QString, QString> sent = post.formFields();
        for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
            // The reader extends this field before sending, so it cannot equal the page's value;
            // its pieces are checked separately below.
            if (it.key() != QLatin1String("params.action"))
                QCOMPARE(sent.value(it.key()), it.value().toString());
        }
        QVERIFY(sent.contains(QStringLiteral("params.artId")));
        QCOMPARE(sent.value(QStringLiteral("params.content")), QStringLiteral("湖边 & 茶室"));
        // No title is passed in: the reply's text is sent as its title as well.
        QCOMPARE(sent.value(QStringLiteral("params.title")), QStringLiteral("湖边 & 茶室"));
        // This reader has not been given a verification code, so the field must be absent, not
        // merely empty.
        QVERIFY(!sent.contains(QStringLiteral("params.vCode")));
        // The field is four pieces joined by "|": the page's own value, which holds a run of 13
        // digits, two strings of 32 lowercase hex digits, and the desktop user agent. A "|" inside
        // a piece would raise the count above 4.
        const QStringList trace = sent.value(QStringLiteral("params.action")).split(QLatin1Char('|'));
        QCOMPARE(trace.size(), 4);
        QCOMPARE(trace.at(0), fields.value(QStringLiteral("params.action")).toString());
        QVERIFY2(QRegularExpression(QStringLiteral("\\d{13}")).match(trace.at(0)).hasMatch(), qPrintable(trace.at(0)));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(trace.at(1)).hasMatch());
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(trace.at(2)).hasMatch());
        QCOMPARE(trace.at(3), VLMutableURLRequest::PCUserAgent());

        QCOMPARE(post.header("Referer"), kThread.toUtf8());
        QCOMPARE(post.header("Origin"), QByteArray("http://bbs.molan.test"));
        QCOMPARE(post.header("X-Requested-With"), QByteArray("XMLHttpRequest"));
        QCOMPARE(post.header("Accept-Encoding"), QByteArray("gzip,deflate,sdch"));
        QCOMPARE(post.header("Accept-Language"), QByteArray("zh-CN,zh;q=0.8,en;q=0.6"));
        QCOMPARE(post.header("Accept"), QByteArray("application/json, text/javascript, */*; q=0.01"));
        QVERIFY(post.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        // The login cookies of the forum's domain only; the sister sites' stay home.
        QStringList names = post.cookies.keys();
        names.sort();
        QVERIFY2(names.contains(QStringLiteral("sso")) && names.contains(QStringLiteral("user")), qPrintable(names.join(',')));
        // The sister passports' "sso" cookies ("T+1") are the login's too, but not of this host.
        QCOMPARE(post.header("Cookie").count("sso="), 1);
        // The account must hold more cookies than were sent. Without this, the single "sso=" above
        // could pass merely because there was nothing to leave out.
        QVERIFY(currentUser()->requestCookies().size() > post.cookies.size());
    }

    // Follows one reader through a refusal with code 8, the panel, and two more replies. The typed
    // code is kept in the reader, which adds it to later requests without being handed it again.
    void codeEightAsksAndSendsTheCode()
    {
        QVERIFY(logIn());
        Reader reader;
        QVERIFY(reader.shown());
        int result = 1;
        reader.reply(QStringLiteral("captcha 第一次"), &result);
        QCOMPARE(result, 8);
        // The panel: type the drawn code once its picture is there.
        CaptchaTyper typer;
        // The typer has to exist before this call, because the code is expected to be stored as
        // soon as the call returns.
        QVERIFY(reader.reader->getVerifyCode(nullptr));
        QCOMPARE(reader.reader->lastVerifyCode(), SampleCaptcha::latestCode());
        // The refused reply went to the same address. Left in the log, it would be the one first()
        // returns below, and it carried no code.
        forum().clearLog();
        // The text is the one refused a moment ago, so only the code that now goes with it can
        // account for the different answer.
        QCOMPARE(reader.reply(QStringLiteral("captcha 第一次"), &result), QStringLiteral("发帖成功！！"));
        QCOMPARE(result, 0);
        const SampleRequest first = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).first();
        QCOMPARE(first.formFields().value(QStringLiteral("params.vCode")), SampleCaptcha::latestCode());
        // The picture's cookie has to travel with the code typed from that picture.
        QVERIFY(first.cookies.contains(QString::fromUtf8(SampleCaptcha::cookieName())));
        // The next reply from the same reader sends the code again.
        forum().clearLog();
        reader.reply(QStringLiteral("好风景"), &result);
        QCOMPARE(forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api")).first().formFields().value(QStringLiteral("params.vCode")),
                 SampleCaptcha::latestCode());
    }

    // Code 1 means the report may go on, 2 that the login failed or had nothing to work with, and
    // 4 that there is no network. The offline row with a logged-in user still gives 1, so being
    // logged in is enough and the network does not matter then.
    void loginStep_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("logged in") << QStringLiteral("plain") << QStringLiteral("pass1234") << true << false << 1 << QString();
        QTest::newRow("logged in, offline") << QStringLiteral("plain") << QStringLiteral("pass1234") << true << true << 1 << QString();
        QTest::newRow("no network") << QStringLiteral("plain") << QStringLiteral("pass1234") << false << true << 4
                                    << QStringLiteral("没有可用的网络连接，请检查你的网络！");
        QTest::newRow("nothing to log in with") << QString() << QString() << false << false << 2 << QStringLiteral("帐号密码不能为空");
        QTest::newRow("a failed login") << QStringLiteral("plain") << QStringLiteral("wrong-pass") << false << false << 2
                                        << QStringLiteral("密码错误");
        QTest::newRow("a login run, then the page again") << QStringLiteral("plain") << QStringLiteral("pass1234") << false << false << 1
                                                          << QString();
    }
    void loginStep()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        QFETCH(bool, offline);
        QFETCH(int, code);
        QFETCH(QString, message);
        std::unique_ptr<AppDelegate> app;
        // Declared ahead of the reader, the delegate is destroyed after it, so the offline
        // services stay in place for as long as the reader exists. The page itself still has to
        // load in the offline rows, as shown() is verified for them too.
        if (offline) {
            app = std::make_unique<AppDelegate>();
            app->setServices(std::make_unique<OfflineServices>());
        }
        if (loggedIn)
            QVERIFY(logIn());
        else
            currentUser()->updateUser(name, password);
        // Name and password go into the settings for every row, logged in or not, so that the
        // stored account agrees with the row's values.
        Settings::defaultSetting()->setUsername(name);
        Settings::defaultSetting()->setPassword(password);
        Reader reader;
        QVERIFY(reader.shown());
        // Showing the reader has already fetched the thread page. Clearing the log afterwards
        // leaves only what the login step itself fetches to be counted.
        forum().clearLog();
        int result = 1;
        ReportPage page;
        QCOMPARE(reader.reader->ReportPostWithHandleLogin(&page, result), message);
        QCOMPARE(result, code);
        // In the login run row, loggedIn is false and the code is 1, so one fetch is expected.
        // With no network the code is 4, and for a user already logged in the first condition
        // fails, so both expect 0.
        const int fetched = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/post-travel-4512378-1.shtml")).size();
        // Only a login run fetches the page again, and waits until it is shown.
        QCOMPARE(fetched, !loggedIn && code == 1 ? 1 : 0);
        // The status is read straight after the call with no waiting here, so the login step must
        // not return before the fetched page is rendered.
        if (fetched)
            QCOMPARE(reader.reader->loadStatus(), quint8(ThreadViewController::LoadRendered));
    }

    // The part counts in the row names fit the path split at "/", with the empty piece before the
    // first slash included: "", publicforum, content, free, 1 and 4508816.shtml make six. An
    // address of neither form gives two empty ids, even though "list-free-1" names a board.
    void reportIds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("board");
        QTest::addColumn<QString>("thread");
        QTest::newRow("the desktop thread page") << kThread << QStringLiteral("travel") << QStringLiteral("4512378");
        QTest::newRow("six parts") << QStringLiteral("http://bbs.molan.test/publicforum/content/free/1/4508816.shtml") << QStringLiteral("free")
                                   << QStringLiteral("4508816");
        QTest::newRow("five parts") << QStringLiteral("http://bbs.molan.test/publicforum/content/free/4508816.shtml") << QStringLiteral("free")
                                    << QStringLiteral("4508816");
        QTest::newRow("neither") << QStringLiteral("http://bbs.molan.test/list-free-1.shtml") << QString() << QString();
    }
    void reportIds()
    {
        QFETCH(QString, url);
        QFETCH(QString, board);
        QFETCH(QString, thread);
        // The parsing is called on the class, so no reader, page or login is needed.
        const auto ids = DetailViewController::reportIdsOfURL(url);
        QCOMPARE(ids.first, board);
        QCOMPARE(ids.second, thread);
    }

    // The row names are the raw answers. Both "0" and "1" count as success with different
    // messages, and white space around the digit is ignored, so " 1\n" reads as "1". Other text
    // gives -1.
    void reportAnswers_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("\"0\"") << QStringLiteral("dup") << 0 << QStringLiteral("举报成功");
        QTest::newRow("\"1\"") << QStringLiteral("广告") << 0 << QStringLiteral("提交成功");
        QTest::newRow("\" 1\\n\"") << QStringLiteral("spaced") << 0 << QStringLiteral("提交成功");
        QTest::newRow("other text") << QStringLiteral("odd") << -1 << QStringLiteral("举报失败");
    }
    void reportAnswers()
    {
        QFETCH(QString, reason);
        QFETCH(int, code);
        QFETCH(QString, message);
        QVERIFY(logIn());
        Reader reader;
        QVERIFY(reader.shown());
        ReportPage page;
        page.post = std::make_shared<BBSPost>();
        page.post->setRpUserID(QStringLiteral("77"));
        page.post->setRpUserName(QStringLiteral("行者"));
        page.post->setRpDateString(QStringLiteral("2026-12-01 10:00:00"));
        // Of the values set on the post, the floor is the one checked in the request below, where
        // "3" must arrive unchanged.
        page.post->setMFloor(QStringLiteral("3"));
        int result = 1;
        QString description;
        std::unique_ptr<HttpRequest> request(reader.reader->ReportPostRequestMessageWithDescriptionAndError(&page, reason, description, result));
        QVERIFY(request);
        // Building the request must leave the code at 1; it is the reading of the answer that
        // decides it.
        QCOMPARE(result, 1);
        morlanBBSUser::runExchange(*request);
        QCOMPARE(reader.reader->ReportPostHandleResultResult(&page, request.get(), result), message);
        QCOMPARE(result, code);
        const SampleRequest sent = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/ml_report.jsp")).first();
        // Keyed by name, the parts are checked without regard to their order, unlike those of the
        // picture upload.
        QMap<QString, QString> parts;
        for (const SamplePart &part : sent.multipartParts())
            parts.insert(part.name, QString::fromUtf8(part.data));
        // The board and the thread number match those in the address of the open page; nothing in
        // the report page or its post supplies them.
        QCOMPARE(parts.value(QStringLiteral("item")), QStringLiteral("travel"));
        QCOMPARE(parts.value(QStringLiteral("artId")), QStringLiteral("4512378"));
        QCOMPARE(parts.value(QStringLiteral("replyId")), QStringLiteral("0"));
        QCOMPARE(parts.value(QStringLiteral("page")), QStringLiteral("1"));
        QCOMPARE(parts.value(QStringLiteral("floor")), QStringLiteral("3"));
        result = 1;
        // A report that could not be built is answered like an unbuilt reply: a fixed message and
        // -1.
        QCOMPARE(reader.reader->ReportPostHandleResultResult(&page, nullptr, result), QStringLiteral("不能举报！"));
        QCOMPARE(result, -1);
    }

    // The picture's width picks the photo server's answer. What decides is whether that answer
    // names a photo, not its HTTP status, so the 500 row still counts as uploaded.
    void upload_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("uploaded");
        QTest::newRow("a photo") << 120 << true;
        QTest::newRow("status 500 naming a photo") << 500 << true;
        QTest::newRow("no address") << 404 << false;
    }
    void upload()
    {
        QFETCH(int, width);
        QFETCH(bool, uploaded);
        QVERIFY(logIn());
        Reader reader;
        BBSPostImage image;
        // Saving writes the picture to a temporary file and records its path in the image, which
        // the upload then works from.
        QVERIFY(image.saveJPEGImageToLocalTemp(QImage::fromData(jpegOfWidth(width))));
        const QString path = image.mImageLocalPath;
        // The temporary folder may be spelled as configured or as an absolute path; either prefix
        // will do.
        QVERIFY(path.startsWith(QDir(AppPaths::temporaryDir()).absolutePath()) || path.startsWith(AppPaths::temporaryDir()));
        QVERIFY(path.endsWith(QStringLiteral(".jpg")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The bytes have to be read now, because the upload removes the file whether it succeeds
        // or fails, and they are compared with the sent part at the end.
        const QByteArray bytes = file.readAll();
        file.close();
        // Qt Test needs to be told of the warning before it is logged, and fails the test if it
        // never comes. It is therefore announced only for the row that fails.
        if (!uploaded)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^update image error:")));
        int unused = 1;
        QCOMPARE(reader.reader->ReplyPostInsertImageIsLocalAndError(nullptr, &image, true, unused), uploaded);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(image.mImageServerURL.endsWith(QStringLiteral("_m.jpg")), uploaded);
        const auto sent = forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/photo"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().rawQuery, QStringLiteral("act=uploadphoto&watermark=1"));
        const QList<SamplePart> parts = sent.first().multipartParts();
        // Here the order of the parts is checked as well as their content. The "gid" part is sent
        // although it is empty.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts.at(0).name, QStringLiteral("gid"));
        QCOMPARE(parts.at(0).data, QByteArray());
        QCOMPARE(parts.at(1).name, QStringLiteral("app"));
        QCOMPARE(parts.at(1).data, QByteArray("bbs"));
        QCOMPARE(parts.at(2).name, QStringLiteral("file"));
        QCOMPARE(parts.at(2).fileName, QFileInfo(path).fileName());
        QCOMPARE(parts.at(2).contentType, QByteArray("image/jpeg"));
        QCOMPARE(parts.at(2).data, bytes);
        // The two headers name different hosts: the referring page is on the main site while the
        // origin is the forum.
        QCOMPARE(sent.first().header("Referer"), QByteArray("http://www.molan.test/new/includes/yui_insertPics_newStyle.asp?rowNum=0&pUrl=upload"));
        QCOMPARE(sent.first().header("Origin"), QByteArray("http://bbs.molan.test"));
        QCOMPARE(sent.first().header("Accept-Encoding"), QByteArray("sdch"));
        QVERIFY(sent.first().cookies.contains(QStringLiteral("sso")));
    }

    // The same upload goes through the app delegate and needs no reader. What differs on the wire
    // is the origin, which is the main site and not the forum.
    void newThreadUploadComesFromTheMainSite()
    {
        QVERIFY(logIn());
        AppDelegate app;
        Composer composer;
        BBSPostImage image;
        QVERIFY(image.saveJPEGImageToLocalTemp(QImage::fromData(jpegOfWidth(90))));
        const QString path = image.mImageLocalPath;
        int unused = 1;
        QVERIFY(app.PostNewThreadInsertImageIsLocalAndError(&composer, &image, true, unused));
        QVERIFY(image.mImageServerURL.endsWith(QStringLiteral("_m.jpg")));
        QVERIFY(!QFile::exists(path));
        const auto sent = forum().requestsTo(QStringLiteral("photo.molan.test"), QStringLiteral("/photo"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().header("Origin"), QByteArray("http://www.molan.test"));
    }

    // One picture saved through two objects must give two files, so that removing the first after
    // its upload cannot take the second's file away.
    void twoPicturesGetTwoNames()
    {
        BBSPostImage first, second;
        const QImage picture = QImage::fromData(jpegOfWidth(60));
        QVERIFY(first.saveJPEGImageToLocalTemp(picture));
        QVERIFY(second.saveJPEGImageToLocalTemp(picture));
        QVERIFY(first.mImageLocalPath != second.mImageLocalPath);
        // A null picture cannot be saved, and the call reports it by returning false.
        QVERIFY(!first.saveJPEGImageToLocalTemp(QImage()));
        // Until an upload has set a server address there is no image tag at all: the result is a
        // null string, not a tag with an empty source.
        QVERIFY(first.imgNodeForServerURL().isNull());
        first.mImageServerURL = QStringLiteral("http://photo.molan.test/photos/1_m.jpg");
        QCOMPARE(first.imgNodeForServerURL(), QStringLiteral("<img src=\"http://photo.molan.test/photos/1_m.jpg\">"));
    }

    void inactiveAccountOffersActivation()
    {
        QVERIFY(logIn());
        UrlCatcher catcher;
        // The handler covers the whole http scheme, so an address the program opens through
        // QDesktopServices ends up in the catcher and no browser starts.
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
        // Replaces the default answer 0 from init(): button 1 is the one that goes on to open the
        // activation page.
        DialogTestHook::setAnswerer([](const DialogRecord &) -> std::optional<int> { return 1; });
        Reader reader;
        QVERIFY(reader.shown());
        int result = 1;
        QElapsedTimer sinceAnswer;
        // Started before the reply is sent, the timer can only overstate the time since the
        // answer, which keeps the lower bound below valid on a slow machine.
        sinceAnswer.start();
        QCOMPARE(reader.reply(QStringLiteral("inactive 一句"), &result), QStringLiteral("您的帐号未激活"));
        QCOMPARE(result, -1);
        // The question is put off for a second from the answer (however busy the machine), then asked.
        QVERIFY(DialogTestHook::shownDialogs().isEmpty());
        const int left = DelayedPerform::remainingMs(reader.reader, QStringLiteral("activeUserID"));
        // The rest of the one-second delay must fit the time gone by. If 300 ms have passed,
        // anything from 700 to 1000 is accepted.
        QVERIFY2(left <= 1000 && left >= 1000 - sinceAnswer.elapsed(), qPrintable(QString::number(left)));
        QTRY_COMPARE_WITH_TIMEOUT(DialogTestHook::shownDialogs().size(), 1, 10000);
        QCOMPARE(DialogTestHook::shownDialogs().first().title, QStringLiteral("警告"));
        QCOMPARE(DialogTestHook::shownDialogs().first().message, QStringLiteral("退出程序，使用safari激活您的帐号？"));
        QTRY_COMPARE(catcher.opened.size(), 1);
        QCOMPARE(catcher.opened.first(), QUrl(QStringLiteral("http://passport.molan.test/active/activeuser.jsp?idwriter=9527")));
        // The registration is global while the catcher is a local object, so it is withdrawn
        // before the catcher goes away.
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    }

    // The first word of the title picks the answer. A success flag is not enough by itself: the
    // "saved" row has it, but its other message makes the result -1. With no message at all the
    // usual success text is filled in, and markup in a message does not reach the user.
    void newThreadAnswers_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("success with a message") << QStringLiteral("好天气") << 0 << QStringLiteral("发帖成功");
        QTest::newRow("success without one") << QStringLiteral("quiet 标题") << 0 << QStringLiteral("发帖成功");
        QTest::newRow("success true, another message") << QStringLiteral("saved 标题") << -1 << QStringLiteral("已保存为草稿");
        QTest::newRow("a message in HTML") << QStringLiteral("html 标题") << -1 << QStringLiteral("标题太长");
        QTest::newRow("a code is wanted") << QStringLiteral("captcha 标题") << 8 << QStringLiteral("请输入验证码");
    }
    void newThreadAnswers()
    {
        QFETCH(QString, title);
        QFETCH(int, code);
        QFETCH(QString, message);
        AppDelegate app;
        Composer composer;
        composer.title = title;
        int result = 1;
        QString description;
        // Nobody is logged in yet, so the builder must return no request and leave the code at 1.
        // The same delegate and composer succeed after the login below.
        QVERIFY(!app.PostNewThreadRequestMessageWithDescriptionAndError(&composer, QStringLiteral("正文"), description, result));
        QCOMPARE(result, 1);
        QVERIFY(logIn());
        std::unique_ptr<HttpRequest> request(app.PostNewThreadRequestMessageWithDescriptionAndError(&composer, QStringLiteral("正文"), description, result));
        QVERIFY(request);
        morlanBBSUser::runExchange(*request);
        QCOMPARE(app.PostNewThreadHandleResultResult(&composer, request.get(), result), message);
        QCOMPARE(result, code);
        result = 1;
        // An unbuilt new thread has its own message too, again with -1.
        QCOMPARE(app.PostNewThreadHandleResultResult(&composer, nullptr, result), QStringLiteral("发帖失败"));
        QCOMPARE(result, -1);
    }

    // Unlike the reader, which repeats its verification code on the next reply, the delegate uses
    // a code up with the first request built.
    void newThreadRequestOnTheWireSendsACodeOnce()
    {
        QVERIFY(logIn());
        AppDelegate app;
        Composer composer;
        composer.title = QStringLiteral("湖边 & 茶室");
        // The code is set directly, without a panel, so that the test depends only on what the
        // builder does with it.
        app.setLastVerifyCode(QStringLiteral("4321"));
        int result = 1;
        QString description;
        // Both rounds use the same delegate, composer and text, so the code is the one thing
        // expected to change at the start of the two bodies.
        for (int send = 0; send < 2; ++send) {
            std::unique_ptr<HttpRequest> request(
                app.PostNewThreadRequestMessageWithDescriptionAndError(&composer, QStringLiteral("正文"), description, result));
            QVERIFY(request);
            morlanBBSUser::runExchange(*request);
        }
        const auto posts = forum().requestsTo(QStringLiteral("bbs.molan.test"), QStringLiteral("/api"));
        QCOMPARE(posts.size(), 2);
        // Comparing the raw body fixes the order of the fields as well: the code comes first, then
        // the board, then the sub-item, which is sent although empty.
        QVERIFY2(posts.at(0).body.startsWith("params.vCode=4321&params.item=free&params.subitem=&params.title="), posts.at(0).body.constData());
        QVERIFY2(posts.at(1).body.startsWith("params.item=free&params.subitem=&params.title="), posts.at(1).body.constData());
        const QMap<QString, QString> sent = posts.at(1).formFields();
        QCOMPARE(sent.value(QStringLiteral("params.title")), QStringLiteral("湖边 & 茶室"));
        // The builder adds three spaces and then a backslash and the letter n, two separate
        // characters and not a line break.
        QCOMPARE(sent.value(QStringLiteral("params.content")), QStringLiteral("正文   \\n"));
        QCOMPARE(sent.value(QStringLiteral("params.bScore")), QStringLiteral("true"));
        const QStringList trace = sent.value(QStringLiteral("params.action")).split(QLatin1Char('|'));
        QCOMPARE(trace.size(), 4);
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{13},")).match(trace.at(0)).hasMatch());
        QCOMPARE(trace.at(3), VLMutableURLRequest::PCUserAgent());
        QCOMPARE(posts.at(1).queryValue(QStringLiteral("method")), QStringLiteral("bbs.ice.compose"));
        QCOMPARE(posts.at(1).header("Referer"), QByteArray("http://bbs.molan.test/compose.jsp?item=free"));
        QCOMPARE(posts.at(1).header("Origin"), QByteArray("http://www.molan.test"));
        // Only "sdch" is offered here, whereas a reply also offers gzip and deflate.
        QCOMPARE(posts.at(1).header("Accept-Encoding"), QByteArray("sdch"));
        QVERIFY(posts.at(1).cookies.contains(QStringLiteral("sso")));
    }

    // Marks the same thread twice, logged out and then logged in. Both calls must succeed, but
    // only the second may tell the server.
    void favouriteSendsTheBookmark()
    {
        Reader reader;
        QVERIFY(reader.shown());
        QVERIFY(reader.reader->customFavoryThread(reader.item));
        // The reader's pending steps have to run out first; otherwise the empty log below could
        // just mean that the request had not been sent yet.
        QVERIFY(AppNetwork::settleWithin(reader.reader, ReaderStepsMs));
        QVERIFY(forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/tw")).isEmpty());
        QVERIFY(logIn());
        QVERIFY(reader.reader->customFavoryThread(reader.item));
        // The bookmark is sent some time after the call returns, so the log is polled for up to 10
        // seconds.
        QTRY_COMPARE_WITH_TIMEOUT(forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/tw")).size(), 1, 10000);
        const SampleRequest bookmark = forum().requestsTo(QStringLiteral("www.molan.test"), QStringLiteral("/api/tw")).first();
        QCOMPARE(bookmark.queryValue(QStringLiteral("params.articleId")), QStringLiteral("4512378"));
        QCOMPARE(bookmark.queryValue(QStringLiteral("params.authorId")), reader.reader->poster()->rpUserID());
    }
};

// The Q_OBJECT classes are defined in this source file, so the moc output is included at its end,
// where they are complete.
MOLAN_TEST_MAIN(TestPostingRequests)
#include "tst_posting_requests.moc"
