#pragma once

#include "screens/account/ReplyTextViewController.h"
#include "screens/contracts/ReportScreen.h"
#include "screens/contracts/ReportThreadProtocol.h"

class BBSPost;

// Reports one post of a thread to the forum's moderators: the reported poster's name, the
// reporter's login name and a reason that starts as "广告", a confirmation, and the report sent
// through the reader (ReportThreadProtocol). The composer without pictures and without the
// keyboard bar. Made from the interface file "ReportThreadViewController".
//
// Back marks the report as cancelled so that a send still waiting stops quietly; when the user
// then chooses to stay, the mark is cleared again and a later send goes out.
class ReportThreadViewController : public ReplyTextViewController, public ReportScreen {
    Q_OBJECT
public:
    explicit ReportThreadViewController(QObject *parent = nullptr);
    ~ReportThreadViewController() override;

    // ---- set by the reader before showing
    ReportThreadProtocol *reportDelegate() const { return m_reportDelegate.get(); }
    void setReportDelegate(ReportThreadProtocol *delegate) override { m_reportDelegate = delegate; }
    void setReportPoster(std::shared_ptr<BBSPost> post) override { m_reportPoster = std::move(post); }
    std::shared_ptr<BBSPost> reportPoster() const override { return m_reportPoster; }

    bool isCanceled() const { return m_isCanceled; }
    QLabel *titleLabel() const { return mLabel(); }

    // ---- hooks
    int defaultMaxImageNumber() const override { return 0; }
    bool needMonitorKeyBoard() override { return false; }
    bool needShowKeyBoardTopView() override { return false; }
    int trackerType() const override { return 2; }
    bool titleCellFirstResponder() const override;
    virtual QString defaultReportText() const { return QStringLiteral("广告"); }
    void customTitle() override {}

    // ---- actions
    void sendAction(QObject *sender = nullptr) override;
    void backAction(QObject *sender = nullptr) override;
    QString postTitle() const override;
    void autoPopViewController() override;
    bool exitCancelAtSaveCacheData() override;
    // Only a reason the user changed is worth keeping: the preset one, untouched, leaves unasked
    // (a kept draft is never shown here, so it is no reason to ask either).
    bool needSaveCacheData() const override;

    // ---- rows
    TableViewCell *configureTitleCell(TableView *tableView) override;
    TableViewCell *configurePostTextCell(TableView *tableView) override;
    // The reason always starts as the usual one; a kept draft is not shown.
    QString textRowStartText() const override { return defaultReportText(); }
    TableViewCell *postTitleTextCellFromTableView() const;

    // The alert text of a failed report by its result code (null: say nothing).
    QString failureMessageForCode(int code) const override;

protected:
    // ---- the steps of a send, through the report delegate: a failed login always reads
    // "登录失败", a withdrawn report stops before it goes out, a cancelled request's answer is
    // not read, code 8 fails as any other, and the outcome shows in an alert
    HttpRequest *sendRequestWithoutLogin(const QString &, int &) override { return nullptr; }
    void sendLogin(QString &message, int &code) override;
    HttpRequest *sendRequest(const QString &text, QString &message, int &code) override;
    void readSendAnswer(HttpRequest *request, QString &message, int &code) override;
    bool sendWithdrawn() const override { return m_isCanceled; }
    QString refusedSendMessage() const override { return QStringLiteral("举报失败"); }
    bool asksForVerifyCode() const override { return false; }
    // The login is asked of the report delegate, so it is the one that must be there.
    bool hasPostingDelegate() const override { return reportDelegate() != nullptr; }
    void sendFinished() override;
    SendOutcomeShown sendOutcomeShown() const override { return SendOutcomeShown::InAlert; }

private:
    DelegateRef<ReportThreadProtocol> m_reportDelegate;
    std::shared_ptr<BBSPost> m_reportPoster;
    bool m_isCanceled = false;
};
