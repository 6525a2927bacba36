#pragma once

#include "platform/DelegateRef.h"
#include "screens/shell/ImageBackButtonActions.h"
#include "screens/contracts/NewThreadComposerScreen.h"
#include "screens/contracts/PostNewThreadProtocal.h"
#include "screens/account/ReplyTextViewController.h"

#include <QPointer>

class PostTitleCell;
class QToolButton;

// The composer of a new thread: a title row, the poster row and the text row, shown inside a
// navigation controller with its send button in the bar. Every step of a send goes through the
// new-thread protocol of its owner (`mPostDelegate`); the verification code is asked of the reply
// protocol's `delegate`. Failures end in a one-button alert, and the text stays on the screen and
// on the pasteboard. The title is part of the draft.
class NewThreadViewController : public ReplyTextViewController,
                                public NewThreadComposerScreen,
                                public ImageBackButtonActions {
    Q_OBJECT
public:
    explicit NewThreadViewController(QObject *parent = nullptr);

    // ---- set by the creator
    PostNewThreadProtocal *mPostDelegate() const { return m_postDelegate.get(); }
    void setMPostDelegate(PostNewThreadProtocal *delegate) { m_postDelegate = delegate; }

    // ---- hooks
    int trackerType() const override { return 1; }
    bool cacheTitle() const override { return true; }
    bool cacheInitContent() const override { return true; }
    bool cachePostImages() const override { return true; }
    // Whether the board list has to be loaded first; reloadTopicList then runs 0.1 s after the
    // view loaded. Nothing to load here.
    virtual bool needReloadTopicList() { return false; }
    virtual void reloadTopicList() {}
    QAbstractButton *leftBackBtn() override { return nullptr; }
    // A 40 × 40 button with the send picture, sending on a click; made once.
    QAbstractButton *rightSendBtn() override;
    void customTitle() override;
    bool titleCellFirstResponder() const override;

    // ---- NewThreadComposerScreen
    // The stored title when there is one, else the title row's text, else null.
    QString postTitle() const override;
    // No board to choose here.
    QString selectAreaStr() const override { return QString(); }

    // ---- actions
    void sendAction(QObject *sender = nullptr) override;
    void backAction(QObject *sender = nullptr) override;
    void popCurrentViewController() override;
    void autoPopViewController() override;
    // The title row takes the keyboard.
    void showDefaultKeyBoard() override;
    QWidget *defaultField() const override;

    // ---- rows
    TableViewCell *configureTitleCell(TableView *tableView) override;
    // Row 0 when it is the title row (its background refreshed), else nullptr.
    PostTitleCell *postTitleTextCellFromTableView() const;
    // The title field (tag 98231) finished editing: its text becomes the stored title.
    void textFieldShouldEndEditing(const QString &text);

    // The alert text of a failed send by its result code; null for 6 (nothing said).
    QString failureMessageForCode(int code) const override;

protected:
    // ---- the steps of a send and of a picture upload, through the new-thread protocol; the
    // outcome in an alert, and the message of a code nobody entered told too
    HttpRequest *sendRequestWithoutLogin(const QString &, int &) override { return nullptr; }
    void sendLogin(QString &message, int &code) override;
    HttpRequest *sendRequest(const QString &text, QString &message, int &code) override;
    void readSendAnswer(HttpRequest *request, QString &message, int &code) override;
    QString refusedSendMessage() const override { return QStringLiteral("不能发帖"); }
    bool tellsWhyVerifyCodeWasAsked() const override { return true; }
    void sendFinished() override;
    SendOutcomeShown sendOutcomeShown() const override { return SendOutcomeShown::InAlert; }
    bool hasPostingDelegate() const override { return mPostDelegate() != nullptr; }
    bool uploadPicture(BBSPostImage *image, int &code) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The view and the table on the composer's second background.
    void updateTheme() override;

private:
    DelegateRef<PostNewThreadProtocal> m_postDelegate;
    QPointer<QToolButton> m_sendButton;
};
