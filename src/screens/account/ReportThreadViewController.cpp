#include "screens/account/ReportThreadViewController.h"

#include "forum/Model/BBSPost.h"
#include "platform/DelayedPerform.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "screens/account/ReplyTextCell.h"
#include "screens/account/ReportTitleCell.h"
#include "screens/reader/ThreadViewController.h"
#include "platform/UiClassRegistry.h"
#include "services/morlanBBSUser.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace {

const bool registered = [] {
    UiClassRegistry::registerViewController<ReportThreadViewController>(QStringLiteral("ReportThreadViewController"));
    return true;
}();

constexpr double kSendTimeoutSeconds = 60.0;

} // namespace

ReportThreadViewController::ReportThreadViewController(QObject *parent)
    : ReplyTextViewController(QStringLiteral("ReportThreadViewController"), parent)
{
    Q_UNUSED(registered)
    setInitContent(QString());
}

ReportThreadViewController::~ReportThreadViewController() = default;

void ReportThreadViewController::setReportDelegate(ThreadViewController *reader)
{
    m_reportDelegate = dynamic_cast<ReportThreadProtocol *>(reader);
}

bool ReportThreadViewController::titleCellFirstResponder() const
{
    auto *cell = qobject_cast<ReportTitleCell *>(postTitleTextCellFromTableView());
    return cell && cell->isFirstResponder();
}

// ---- rows

TableViewCell *ReportThreadViewController::configureTitleCell(TableView *tableView)
{
    auto *cell = qobject_cast<ReportTitleCell *>(reusedCell(tableView, QStringLiteral("ReportTitleCell")));
    if (!cell)
        return nullptr;
    if (cell->mNameValue())
        cell->mNameValue()->setText(m_reportPoster ? m_reportPoster->rpUserName() : QString());
    cell->updateBackground();
    return cell;
}

TableViewCell *ReportThreadViewController::configurePostTextCell(TableView *tableView)
{
    TableViewCell *reused = tableView ? tableView->dequeueReusableCellWithIdentifier(QStringLiteral("ReplyTextCell")) : nullptr;
    auto *cell = qobject_cast<ReplyTextCell *>(reused);
    if (!cell) {
        cell = ReplyTextCell::loadFromNib();
        if (!cell)
            return nullptr;
        // The reason always starts as the usual one; a kept draft is not shown.
        if (cell->mTextView()) {
            cell->mTextView()->setPlainText(defaultReportText());
            // Typing goes on after the text, as the soft keyboard's caret does.
            cell->mTextView()->moveCursor(QTextCursor::End);
        }
    }
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    showKeyBoard();
    return cell;
}

TableViewCell *ReportThreadViewController::postTitleTextCellFromTableView() const
{
    TableViewCell *cell = replayTitleTextCellFromTableView();
    if (auto *title = qobject_cast<ReportTitleCell *>(cell))
        title->updateBackground();
    return cell;
}

QString ReportThreadViewController::postTitle() const
{
    if (!postTitleField().isEmpty())
        return postTitleField();
    if (auto *cell = qobject_cast<ReportTitleCell *>(replayTitleTextCellFromTableView()))
        return cell->textString();
    return QString();
}

// ---- forwarders

QString ReportThreadViewController::PostNewThreadHandleLogin(int &error)
{
    ReportThreadProtocol *d = reportDelegate();
    return d ? d->ReportPostWithHandleLogin(this, error) : QString();
}

HttpRequest *ReportThreadViewController::ReportThreadMessageWithDescriptionWithError(const QString &text, QString &description, int &error)
{
    ReportThreadProtocol *d = reportDelegate();
    return d ? d->ReportPostRequestMessageWithDescriptionAndError(this, text, description, error) : nullptr;
}

QString ReportThreadViewController::PostNewThreadHandleResult(HttpRequest *request, int &result)
{
    ReportThreadProtocol *d = reportDelegate();
    return d ? d->ReportPostHandleResultResult(this, request, result) : QString();
}

// ---- sending

void ReportThreadViewController::sendAction(QObject *)
{
    const QString text = postMessage();
    const QString title = postTitle();
    if (title.isEmpty() || text.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("举报内容不能为空"));
        return;
    }
    QPointer<ReportThreadViewController> self(this);
    const qint64 answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), QStringLiteral("请确保举报信息属实，确认提交？"),
                                                      QStringLiteral("取消"), QStringLiteral("继续"));
    if (!self || answer != 1)
        return;
    showMBActive();
    DelayedPerform::perform(this, QStringLiteral("sendmessage"), 100, [this, text] { sendmessage(text); });
}

QString ReportThreadViewController::failureMessageForCode(int code) const
{
    switch (code) {
    case 2:
        return QStringLiteral("登录失败");
    case 3:
    case 5:
        return QStringLiteral("举报失败");
    case 4:
        return QStringLiteral("网络错误");
    case 6:
        return QString();
    default:
        return QStringLiteral("举报失败!");
    }
}

void ReportThreadViewController::sendmessage(const QString &text)
{
    // The reason goes to disk before it goes out, as the composer's text does.
    saveCacheData();
    QPointer<ReportThreadViewController> self(this);
    int code = 0;
    QString message = PostNewThreadHandleLogin(code);
    if (!self)
        return;
    std::unique_ptr<HttpRequest> request;
    if (code == 1) {
        request.reset(ReportThreadMessageWithDescriptionWithError(text, message, code));
        if (!self)
            return;
    } else {
        message = QStringLiteral("登录失败");
    }
    if (m_isCanceled) {
        hideMBActive();
        return;
    }
    if (request) {
        request->setTimeoutSeconds(kSendTimeoutSeconds);
        setRequestCurrentUserAgent(request.get());
        setMReplyRequest(request.get());
        morlanBBSUser::runExchange(*request);
        if (!self)
            return;
        if (!request->isCancelled())
            message = PostNewThreadHandleResult(request.get(), code);
        if (!self)
            return;
        setMReplyRequest(nullptr);
        request.reset();
    } else if (message.isNull() && code == 1) {
        message = QStringLiteral("举报失败");
    }
    hideMBActive();

    if (code == 0) {
        if (ReportThreadProtocol *d = reportDelegate())
            d->ReportPostFinish(this);
        if (!self)
            return;
        deleteCacheData();
        autoPopViewController();
        if (!message.isEmpty())
            NLBaseAlert::SystemAlert(message);
        return;
    }
    const QString failure = failedSendMessage(text, code, message);
    if (!failure.isNull())
        NLBaseAlert::SystemAlert(failure);
}

// ---- back and closing

void ReportThreadViewController::backAction(QObject *sender)
{
    m_isCanceled = true;
    QPointer<ReportThreadViewController> self(this);
    if (ReportThreadProtocol *d = reportDelegate())
        d->ReportPostCancel(this);
    if (!self)
        return;
    ReplyTextViewController::backAction(sender);
}

bool ReportThreadViewController::exitCancelAtSaveCacheData()
{
    QPointer<ReportThreadViewController> self(this);
    const bool stays = ReplyTextViewController::exitCancelAtSaveCacheData();
    // Staying takes the cancel mark back: the report may still be sent.
    if (stays && self)
        m_isCanceled = false;
    return stays;
}

void ReportThreadViewController::autoPopViewController()
{
    if (NavigationController *navigation = navigationController()) {
        navigation->popViewControllerAnimated(true);
        return;
    }
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}
