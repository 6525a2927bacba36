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
    void setReportDelegateProtocol(ReportThreadProtocol *delegate) { m_reportDelegate = delegate; }
    void setReportDelegate(ThreadViewController *reader) override;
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
    void sendmessage(const QString &text) override;
    QString postTitle() const override;
    void autoPopViewController() override;
    bool exitCancelAtSaveCacheData() override;

    // ---- rows
    TableViewCell *configureTitleCell(TableView *tableView) override;
    TableViewCell *configurePostTextCell(TableView *tableView) override;
    TableViewCell *postTitleTextCellFromTableView() const;

    // ---- forwarders to the report delegate (null when it is missing)
    QString PostNewThreadHandleLogin(int &error);
    HttpRequest *ReportThreadMessageWithDescriptionWithError(const QString &text, QString &description, int &error);
    QString PostNewThreadHandleResult(HttpRequest *request, int &result);

    // The alert text of a failed report by its result code (null: say nothing).
    QString failureMessageForCode(int code) const override;

private:
    DelegateRef<ReportThreadProtocol> m_reportDelegate;
    std::shared_ptr<BBSPost> m_reportPoster;
    bool m_isCanceled = false;
};
