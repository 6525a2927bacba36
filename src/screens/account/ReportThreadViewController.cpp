/*
 * Writes and sends a report on a post, with the base composer's send steps answered by the report
 * delegate instead of the reply delegate. sendAction() checks the input, asks for confirmation and
 * hands the text to the base's delayed send, which comes back here for login, request, answer and
 * finish. A cancel mark ties this to leaving: backAction() sets it, and
 * exitCancelAtSaveCacheData() clears it only when the user stays.
 */
#include "screens/account/ReportThreadViewController.h"

#include "forum/Model/BBSPost.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "screens/account/ReportTitleCell.h"
#include "platform/UiClassRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

const bool registered = [] {
    UiClassRegistry::registerViewController<ReportThreadViewController>(QStringLiteral("ReportThreadViewController"));
    return true;
}();

} // namespace

ReportThreadViewController::ReportThreadViewController(QObject *parent)
    : ReplyTextViewController(QStringLiteral("ReportThreadViewController"), parent)
{
    Q_UNUSED(registered)
    setInitContent(QString());
}

ReportThreadViewController::~ReportThreadViewController() = default;

// The lookup goes through postTitleTextCellFromTableView(), so asking also refreshes the cell's
// background.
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
    // Set even without a post, so that a reused cell does not keep an earlier name.
    if (cell->mNameValue())
        cell->mNameValue()->setText(m_reportPoster ? m_reportPoster->rpUserName() : QString());
    cell->updateBackground();
    return cell;
}

TableViewCell *ReportThreadViewController::configurePostTextCell(TableView *tableView)
{
    TableViewCell *cell = ReplyTextViewController::configurePostTextCell(tableView);
    // Asked for each time the table has this row configured, not only when the screen opens.
    if (cell)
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

// A stored title wins over the title cell's text; with neither, the result is empty and
// sendAction() refuses to send.
QString ReportThreadViewController::postTitle() const
{
    if (!postTitleField().isEmpty())
        return postTitleField();
    if (auto *cell = qobject_cast<ReportTitleCell *>(replayTitleTextCellFromTableView()))
        return cell->textString();
    return QString();
}

// ---- the steps of a send

void ReportThreadViewController::sendLogin(QString &message, int &code)
{
    // A report's code starts at 0, which a missing delegate leaves as it is.
    code = 0;
    ReportThreadProtocol *d = reportDelegate();
    message = d ? d->ReportPostWithHandleLogin(this, code) : QString();
    // A failed login reads "登录失败", whatever the delegate said.
    if (code != 1)
        message = QString();
}

HttpRequest *ReportThreadViewController::sendRequest(const QString &text, QString &message, int &code)
{
    // Without a delegate there is no request, and message and code stay as the caller passed them.
    ReportThreadProtocol *d = reportDelegate();
    return d ? d->ReportPostRequestMessageWithDescriptionAndError(this, text, message, code) : nullptr;
}

void ReportThreadViewController::readSendAnswer(HttpRequest *request, QString &message, int &code)
{
    // Leaves before message and code are touched, so both keep the caller's values.
    if (request->isCancelled())
        return;
    ReportThreadProtocol *d = reportDelegate();
    message = d ? d->ReportPostHandleResultResult(this, request, code) : QString();
}

void ReportThreadViewController::sendFinished()
{
    if (ReportThreadProtocol *d = reportDelegate())
        d->ReportPostFinish(this);
}

// ---- sending

void ReportThreadViewController::sendAction(QObject *)
{
    // Read before the question is asked, so the text sent is the one that was checked here.
    const QString text = postMessage();
    const QString title = postTitle();
    if (title.isEmpty() || text.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("举报内容不能为空"));
        return;
    }
    QPointer<ReportThreadViewController> self(this);
    const qint64 answer = NLBaseAlert::ModeAlertTitle(QStringLiteral("警告"), QStringLiteral("请确保举报信息属实，确认提交？"),
                                                      QStringLiteral("取消"), QStringLiteral("继续"));
    // The screen may be destroyed while the question is open, so self is tested before any member
    // is used.
    if (!self || answer != 1)
        return;
    sendSoon(text);
}

// Code 8, for example, has no case of its own and reads "举报失败!", while code 6 gives a null string
// and nothing is told.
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

// ---- back and closing

void ReportThreadViewController::backAction(QObject *sender)
{
    // Set before the delegate and the draft question, so a send still waiting sees it through
    // sendWithdrawn() while the question is open.
    m_isCanceled = true;
    QPointer<ReportThreadViewController> self(this);
    if (ReportThreadProtocol *d = reportDelegate())
        d->ReportPostCancel(this);
    if (!self)
        return;
    ReplyTextViewController::backAction(sender);
}

bool ReportThreadViewController::needSaveCacheData() const
{
    const QString reason = postMessage();
    // With the preset "广告", an untouched reason gives false and "广告帖" gives true.
    return !reason.isEmpty() && reason != defaultReportText();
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

// Closes in one way only, the first that applies: popping from a navigation controller, dismissing
// through dissDelegate(), or a plain dismissal.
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
