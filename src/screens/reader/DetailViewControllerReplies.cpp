// The forum reader's answers to the native reply composer and the report screen: the login step,
// the reply and report requests and the reading of their answers, the thread's last page after a
// reply went out, the verification code, the picture upload, the server bookmark of a favourite
// and the offer to activate the account.
#include "screens/reader/DetailViewController.h"

#include "screens/shell/AppContext.h"
#include "forum/parsers/BBSContentParser.h"
#include "forum/Model/BBSItem.h"
#include "services/BBSLoginCenter.h"
#include "forum/Model/BBSPost.h"
#include "services/BBSPostImage.h"
#include "services/BBSPostImageUpload.h"
#include "services/BBSUser.h"
#include "platform/DelayedPerform.h"
#include "platform/HttpRequest.h"
#include "platform/IcuRegex.h"
#include "services/InteractionTrace.h"
#include "screens/shell/NLBaseAlert.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "screens/contracts/ReportScreen.h"
#include "platform/RunLoopWait.h"
#include "platform/Sites.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/VLMutableURLRequest.h"
#include "foundation/Common/VLNetWorkMode.h"

#include <QDesktopServices>
#include <QPointer>

namespace {

// Stands in for the forum's own words when an answer is no JSON object or carries no message.
const QString kServerError = QStringLiteral("抱歉，服务器出错，该错误信息已经被记录.");

// Tells the login step whether trying the network makes sense. The application's own answer wins
// when there is one; otherwise the reachability monitor is asked.
bool online()
{
    if (AppContext *app = AppContext::current())
        return app->isHaveNetWork();
    // Without the application's delegate, the reachability monitor answers once it watches;
    // before that nothing is known, and the send goes ahead.
    VLNetWorkMode *mode = VLNetWorkMode::defaultCenter();
    if (!mode || !mode->isRegisterNotify())
        return true;
    // One of the three flags is enough to count as online.
    return mode->isNetworkReachable() || mode->isNetworkReachableViaWIFI() || mode->isNetworkReachableViaWWAN();
}

// Turns a JSON value into text whatever simple type the forum sent: the number -111 and the string
// "-111" both give "-111". A missing key or a nested object gives a null string, which the callers
// treat as no text.
QString textOf(const QVariant &value)
{
    return value.metaType().id() == QMetaType::QString || value.canConvert<QString>() ? value.toString() : QString();
}

} // namespace

// Reports through `error`: 1 means logged in and ready to post, 2 that the account is incomplete
// or the login was refused, 3 that the login ran but the centre still shows no login, 4 that there
// is no network. Codes 2 and 4 come with a text for the user, 1 and 3 with a null string.
QString DetailViewController::ReplyPostWithHandleLogin(ReplyTextViewController *, int &error)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    if (center->isLogined()) {
        error = 1;
        return QString();
    }
    if (!online()) {
        error = 4;
        return QStringLiteral("没有可用的网络连接，请检查你的网络！");
    }
    const std::shared_ptr<BBSUser> user = center->currentUser();
    // Checked before the login run, so an incomplete account gets its own message instead of a
    // general login failure.
    if (!user->canLogin()) {
        error = 2;
        return QStringLiteral("帐号密码不能为空");
    }
    // The login and the wait below can outlast this reader, so its survival is tested through this
    // pointer and not through `this`.
    QPointer<DetailViewController> self(this);
    if (!center->synRunLogin()) {
        error = 2;
        const QString message = user->latestErrorMessage();
        return message.isEmpty() ? QStringLiteral("登录失败") : message;
    }
    if (!self) {
        // The reader is gone, so no page can be refreshed; the login state alone decides the code
        // and no member is touched.
        error = center->isLogined() ? 1 : 3;
        return QString();
    }
    // The page again with the login; the run loop keeps serving the window while it comes.
    refreshCurrentPage();
    // Ends when the page is rendered, has failed or went away with the reader, and at the latest
    // after 20 turns of 1000 ms, that is 20 seconds.
    RunLoopWait::waitUntil([self] { return !self || self->loadStatus() == LoadRendered || self->loadStatus() == LoadFailed; },
                           kLoginWaitTurns * 1000, 1000);
    // Only the login counts here: a page that failed or ran out of time still gives 1. The reader
    // may have gone during the wait, so no member may be used from here on.
    error = center->isLogined() ? 1 : 3;
    return QString();
}

QString DetailViewController::ReportPostWithHandleLogin(ReportScreen *, int &error)
{
    // The composer argument is not read by the login step, so null does for the report screen.
    return ReplyPostWithHandleLogin(nullptr, error);
}

// Builds the reply from what the parser found in the page: its reply address and its form fields,
// to which the text, any captcha code and the login cookies are added. The request is created
// without a parent and handed to the caller.
HttpRequest *DetailViewController::ReplyPostRequestMessageWithDescriptionAndError(ReplyTextViewController *, const QString &text,
                                                                                 QString &, int &error)
{
    const std::shared_ptr<BBSContentParser> parser = contentParser();
    if (!parser)
        return nullptr;
    const QString address = parser->getReplyURL();
    const std::optional<QVariantMap> fields = parser->getReplyParams();
    // Without an address or form fields there is nothing to post to; ReplyPostHandleResultResult
    // words a null request as a thread that takes no replies.
    if (address.isEmpty() || !fields)
        return nullptr;
    auto *request = new HttpRequest(QUrl(address));
    request->setRequestMethod("POST");
    // The cookies are set by hand further down, so the shared store must not mix in its own.
    request->setUseCookieStore(false);
    request->setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->setRequestHeader("Referer", currentURL().toUtf8());
    request->setRequestHeader("Origin", Sites::baseUrl(QStringLiteral("forumServer")).toUtf8());
    request->setRequestHeader("X-Requested-With", "XMLHttpRequest");
    // The forum answers gzip when asked; the HTTP layer opens it.
    request->setRequestHeader("Accept-Encoding", "gzip,deflate,sdch");
    request->setRequestHeader("Accept-Language", "zh-CN,zh;q=0.8,en;q=0.6");
    request->setRequestHeader("Accept", "application/json, text/javascript, */*; q=0.01");
    // Kept in one variable because the header and the interaction trace must name the same
    // browser.
    const QString userAgent = VLMutableURLRequest::PCUserAgent();
    request->setRequestHeader("User-Agent", userAgent.toUtf8());
    request->setPostStringEncoding("UTF-8");
    for (auto it = fields->constBegin(); it != fields->constEnd(); ++it) {
        // The page's params.action value is not sent as it stands: it goes through the trace
        // builder together with the typed text and the user agent. The other fields go out
        // unchanged.
        const QString value = it.key() == QLatin1String("params.action") ? InteractionTrace::build(it.value().toString(), text, userAgent)
                                                                          : it.value().toString();
        request->addPostValue(it.key(), value);
    }
    request->addPostValue(QStringLiteral("params.content"), text);
    if (!text.isNull())
        request->addPostValue(QStringLiteral("params.title"), text);

    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    QList<QNetworkCookie> cookies = center->mLoginResCookie();
    // A captcha answer belongs to the cookies its picture came with, so code and cookies are sent
    // together.
    if (!lastVerifyCode().isEmpty()) {
        request->addPostValue(QStringLiteral("params.vCode"), lastVerifyCode());
        const std::shared_ptr<BBSUser> user = center->currentUser();
        cookies += user->latestVCCookies().value_or(QList<QNetworkCookie>());
        // Cleared once taken, so these cookies go out with one request only.
        user->setLatestVCCookies(std::nullopt);
    }
    request->setRequestCookies(cookies);
    error = 1;
    return request;
}

// Reads the forum's JSON answer into `result`: 0 for a reply that went out, 8 when a verification
// code is asked for, -1 for the rest. The returned text is what the user is told.
QString DetailViewController::ReplyPostHandleResultResult(ReplyTextViewController *, HttpRequest *request, int &result)
{
    if (!request) {
        result = -1;
        return QStringLiteral("此贴不能回复！");
    }
    const QString body = request->responseString();
    const QVariant json = body.isEmpty() ? QVariant() : Utility::ParserJSONString(body);
    if (json.metaType().id() != QMetaType::QVariantMap) {
        result = -1;
        return kServerError;
    }
    const QVariantMap answer = json.toMap();
    QString message = textOf(answer.value(QStringLiteral("message")));
    QString errorCode;
    const QVariant data = answer.value(QStringLiteral("data"));
    // The message may sit at the top or inside "data". The inner object is read only when the top
    // has no text, and only then is an error code picked up. So {"data":{"message":"回复成功"}} ends
    // as result 0.
    if (message.isEmpty() && data.metaType().id() == QMetaType::QVariantMap) {
        message = textOf(data.toMap().value(QStringLiteral("message")));
        errorCode = textOf(data.toMap().value(QStringLiteral("error_code")));
    }
    // The default for the branches below; only success and the captcha request change it.
    result = -1;
    if (message.contains(QStringLiteral("成功"))) {
        result = 0;
        return QStringLiteral("发帖成功！！");
    }
    if (message.contains(QStringLiteral("验证码"))) {
        result = 8;
        return message;
    }
    if (message.contains(QStringLiteral("先喝杯茶喘口气")))
        return QStringLiteral("这么快又有话要说？先喝杯茶喘口气吧");
    if (errorCode.contains(QStringLiteral("-111")))
        return QStringLiteral("本版只允许版块成员才能发帖，您可以申请加入");
    if (message.contains(QStringLiteral("未激活"))) {
        QPointer<DetailViewController> self(this);
        // Waits one second, so this method has returned its message before the activation question
        // opens. The pointer covers a reader closed in the meantime.
        DelayedPerform::perform(this, QStringLiteral("activeUserID"), 1000, [self] {
            if (self)
                self->activeUserID();
        });
        return message;
    }
    // Null means that no message was found in either place; a message that is present but empty is
    // passed on as it is.
    return message.isNull() ? kServerError : message;
}

void DetailViewController::ReplyPostFinish(ReplyTextViewController *)
{
    showLastPageAfterReplyTo(replyComposerThread());
}

bool DetailViewController::getVerifyCode(ReplyTextViewController *)
{
    bool cancelled = false;
    QPointer<DetailViewController> self(this);
    const QString code = BBSLoginCenter::loginCenter()->CheckValideCode(&cancelled, currentURL(), QString());
    // The reader is tested first because it may have been closed while the question was open, and
    // storing the code writes to a member.
    if (!self || cancelled || code.isNull())
        return false;
    // The next request built by ReplyPostRequestMessageWithDescriptionAndError sends it as
    // params.vCode.
    setLastVerifyCode(code);
    return true;
}

bool DetailViewController::ReplyPostInsertImageIsLocalAndError(ReplyTextViewController *, BBSPostImage *image, bool, int &)
{
    return image && BBSPostImageUpload::upload(*image, QStringLiteral("forumServer"));
}

// Tries the desktop form first, then the older ones, and gives a pair of null strings when none
// fits. For a path /post-free-123-1.shtml on the forum's host the result is "free" and "123".
QPair<QString, QString> DetailViewController::reportIdsOfURL(const QString &url)
{
    // The host is escaped so that its dots match only dots. The first group is greedy:
    // post-a-b-12-1.shtml gives board "a-b" and thread "12".
    const IcuRegex::Match desktop =
        IcuRegex(IcuRegex::escape(Sites::host(QStringLiteral("forumServer"))) + QStringLiteral("/post-(\\S+)-(\\S+)-\\d+.shtml")).match(url);
    if (desktop.hasMatch && !desktop.captured(1).isEmpty() && !desktop.captured(2).isEmpty())
        return {desktop.captured(1), desktop.captured(2)};
    const QString stripped = QString(url).remove(QStringLiteral("http://"));
    // Six parts mean an extra number stands between board and thread: h/a/content/free/1/123.shtml
    // gives "free" and "123". The shorter pattern would take "free/1" as the board there, so it
    // serves the other lengths only.
    const QString pattern = stripped.split(QLatin1Char('/')).size() == 6 ? QStringLiteral("tent/(\\S+)/\\d+/(\\d+).shtml")
                                                                          : QStringLiteral("tent/(\\S+)/(\\d+).shtml");
    const IcuRegex::Match older = IcuRegex(pattern).match(stripped);
    if (!older.hasMatch)
        return {};
    return {older.captured(1), older.captured(2)};
}

HttpRequest *DetailViewController::ReportPostRequestMessageWithDescriptionAndError(ReportScreen *sender, const QString &text,
                                                                                  QString &, int &)
{
    const std::shared_ptr<BBSPost> post = sender ? sender->reportPoster() : nullptr;
    const std::shared_ptr<BBSItem> item = mBBSItem();
    // The parser is only tested for being there; the data itself comes from the post, the item and
    // the page's address.
    if (!contentParser() || !post || !item)
        return nullptr;
    const auto [board, thread] = reportIdsOfURL(currentURL());
    // A post without a reply id of its own is reported under id "0".
    const QString replyId = post->mReplyID().isEmpty() ? QStringLiteral("0") : post->mReplyID();
    return BBSLoginCenter::loginCenter()->reportPostRequestBBSItem(item->urlString(), board, thread, replyId, post->rpUserID(),
                                                                  post->rpUserName(), post->rpDateString(), text,
                                                                  QString::number(loadingPage()), post->mFloor());
}

// The answer is plain text, not JSON: after filtering, the whole of it must be "0" or "1". Both
// count as success with result 0 and differ only in the wording.
QString DetailViewController::ReportPostHandleResultResult(ReportScreen *, HttpRequest *request, int &result)
{
    if (!request) {
        result = -1;
        return QStringLiteral("不能举报！");
    }
    const QString body = request->responseString();
    if (body.isEmpty()) {
        result = -1;
        return QStringLiteral("举报失败");
    }
    const QString answer = NSString_filter::filterAllWarningString(body);
    if (answer.compare(QLatin1String("0"), Qt::CaseInsensitive) == 0) {
        result = 0;
        return QStringLiteral("举报成功");
    }
    if (answer.compare(QLatin1String("1"), Qt::CaseInsensitive) == 0) {
        result = 0;
        return QStringLiteral("提交成功");
    }
    result = -1;
    return QStringLiteral("举报失败");
}

// Bookmarks on the server only with an item and a login. The result is true either way, so it does
// not tell whether a bookmark was sent.
bool DetailViewController::customFavoryThread(const std::shared_ptr<BBSItem> &item)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    if (item && center->isLogined()) {
        const std::shared_ptr<BBSPost> owner = poster();
        // The poster may be unknown; the bookmark then goes out with an empty author id.
        center->AddCollectByPop(item->title(), item->urlString(), item->author(), owner ? owner->rpUserID() : QString());
    }
    return true;
}

void DetailViewController::activeUserID()
{
    const QString userId = BBSLoginCenter::loginCenter()->currentUser()->getUID();
    if (userId.isEmpty())
        return;
    const qint64 pressed = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), QStringLiteral("退出程序，使用safari激活您的帐号？"),
                                                        QStringLiteral("取消"), QStringLiteral("激活"));
    // Index 1 is the activate button, the second of the two titles; other values leave without
    // opening the browser.
    if (pressed != 1)
        return;
    QUrl page(Sites::url(QStringLiteral("passport"), QStringLiteral("/active/activeuser.jsp")));
    // Encoded by hand so that characters with a meaning in a query stay part of the id: "a&b"
    // becomes "a%26b".
    page.setQuery(QStringLiteral("idwriter=") + QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    QDesktopServices::openUrl(page);
}
