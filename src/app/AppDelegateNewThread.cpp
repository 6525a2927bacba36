// The application delegate's answers to the new-thread composer: the picture upload, the
// new-thread request and the reading of its answer, and the verification code.
#include "app/AppDelegate.h"

#include "services/BBSLoginCenter.h"
#include "services/BBSPostImage.h"
#include "services/BBSPostImageUpload.h"
#include "services/BBSUser.h"
#include "platform/HttpRequest.h"
#include "services/InteractionTrace.h"
#include "screens/shell/NLBaseAlert.h"
#include "screens/contracts/NewThreadComposerScreen.h"
#include "platform/Sites.h"
#include "foundation/Common/Utility.h"
#include "foundation/Common/VLMutableURLRequest.h"

#include <QTextDocumentFragment>

namespace {

QString textOf(const QVariant &value)
{
    return value.isValid() && value.canConvert<QString>() ? value.toString() : QString();
}

} // namespace

bool AppDelegate::PostNewThreadInsertImageIsLocalAndError(NewThreadComposerScreen *, BBSPostImage *image, bool, int &)
{
    return image && BBSPostImageUpload::upload(*image, QStringLiteral("mainSite"));
}

HttpRequest *AppDelegate::PostNewThreadRequestMessageWithDescriptionAndError(NewThreadComposerScreen *sender, const QString &text,
                                                                            QString &, int &)
{
    BBSLoginCenter *center = BBSLoginCenter::loginCenter();
    if (!center->isLogined() || !sender)
        return nullptr;
    const QString content = text + QStringLiteral("   \\n");
    const QString board = sender->selectAreaStr();
    auto *request = new HttpRequest(QUrl(Sites::url(QStringLiteral("forumServer"), QStringLiteral("/api?method=bbs.ice.compose"))));
    request->setRequestMethod("POST");
    request->setAllowCompressedResponse(false);
    request->setUseCookieStore(false);
    request->setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->setRequestHeader("Referer", (Sites::url(QStringLiteral("forumServer"), QStringLiteral("/compose.jsp?item="))
                                          + QString::fromLatin1(QUrl::toPercentEncoding(board))).toUtf8());
    request->setRequestHeader("Origin", Sites::baseUrl(QStringLiteral("mainSite")).toUtf8());
    request->setRequestHeader("Accept-Encoding", "sdch");
    const QString userAgent = VLMutableURLRequest::PCUserAgent();
    request->setRequestHeader("User-Agent", userAgent.toUtf8());
    request->setPostStringEncoding("UTF-8");

    QList<QNetworkCookie> cookies = center->mLoginResCookie();
    if (!m_lastVerifyCode.isEmpty()) {
        const std::shared_ptr<BBSUser> user = center->currentUser();
        cookies += user->latestVCCookies().value_or(QList<QNetworkCookie>());
        user->setLatestVCCookies(std::nullopt);
        request->addPostValue(QStringLiteral("params.vCode"), m_lastVerifyCode);
    }
    request->setRequestCookies(cookies);
    request->addPostValue(QStringLiteral("params.item"), board);
    request->addPostValue(QStringLiteral("params.subitem"), QString(QLatin1String("")));
    request->addPostValue(QStringLiteral("params.title"), sender->postTitle());
    request->addPostValue(QStringLiteral("params.content"), content);
    request->addPostValue(QStringLiteral("params.bScore"), QStringLiteral("true"));
    const QString trace = InteractionTrace::newThreadTraceText(Utility::datetime13());
    request->addPostValue(QStringLiteral("params.action"),
                          trace.isEmpty() ? QString(QLatin1String("")) : InteractionTrace::build(trace, content, userAgent));
    // A code is sent once: the next thread asks again when the forum wants one.
    m_lastVerifyCode.clear();
    return request;
}

QString AppDelegate::PostNewThreadHandleResultResult(NewThreadComposerScreen *, HttpRequest *request, int &result)
{
    const QString body = request ? request->responseString() : QString();
    const QVariant json = body.isEmpty() ? QVariant() : Utility::ParserJSONString(body);
    if (json.metaType().id() != QMetaType::QVariantMap) {
        result = -1;
        return QStringLiteral("发帖失败");
    }
    const QVariantMap answer = json.toMap();
    QString message = textOf(answer.value(QStringLiteral("message")));
    const QVariant data = answer.value(QStringLiteral("data"));
    if (message.isEmpty() && data.metaType().id() == QMetaType::QVariantMap)
        message = textOf(data.toMap().value(QStringLiteral("message")));
    const bool success = answer.value(QStringLiteral("success")).toBool();
    if (message.contains(QStringLiteral("验证码"))) {
        result = 8;
    } else if (message.contains(QStringLiteral("成功"))) {
        result = 0;
    } else if (success && message.isEmpty()) {
        result = 0;
        return QStringLiteral("发帖成功");
    } else {
        result = -1;
    }
    if (message.contains(QLatin1Char('<')) && message.contains(QLatin1Char('>')))
        message = QTextDocumentFragment::fromHtml(message).toPlainText();
    return message;
}

bool AppDelegate::getVerifyCode(ReplyTextViewController *)
{
    bool cancelled = false;
    const QString code = BBSLoginCenter::loginCenter()->CheckValideCode(
        &cancelled, Sites::url(QStringLiteral("forumServer"), QStringLiteral("/compose.jsp")), QString());
    if (cancelled || code.isNull())
        return false;
    m_lastVerifyCode = code;
    return true;
}

void AppDelegate::PostNewThreadResult(bool, const QString &text)
{
    NLBaseAlert::SystemAlert(text);
}
