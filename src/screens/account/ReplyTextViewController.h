#pragma once

#include "platform/ActionSheetDelegate.h"
#include "platform/DelegateRef.h"
#include "platform/ImagePickerControllerDelegate.h"
#include "platform/PopoverControllerDelegate.h"
#include "screens/contracts/ReplyComposerScreen.h"
#include "screens/contracts/ReplyTextThreadProtocal.h"
#include "screens/account/SmiliesViewInputDelegate.h"
#include "platform/TableViewDataSource.h"
#include "platform/TableViewDelegate.h"
#include "screens/account/VLKeyboardExViewActionDelegate.h"
#include "screens/shell/VLProgressKeyViewController.h"
#include "screens/words/VLWordsViewInputDelegate.h"

#include "platform/HttpRequest.h"
#include "platform/ImagePickerController.h"
#include "platform/PopoverController.h"
#include "screens/account/SmiliesView.h"
#include "platform/TableView.h"
#include "screens/account/VLKeyboardExView.h"
#include "screens/words/VLWordsView.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

class BBSItem;
class BBSPostImage;
class QPlainTextEdit;
class TableViewCell;

// The native composer: a title row, a poster row and a large text row, a bar of input buttons
// (pictures, common phrases, smilies, keyboard) docked above the keyboard, a draft kept in the
// user defaults under the screen's class name, and a send that runs the posting steps of its
// delegate (ReplyTextThreadProtocal). Subclasses (the report screen, the new-thread composers,
// the forum's iPad reply composer) change it through the virtual hooks below.
//
// A desktop has no soft keyboard: the composer posts the keyboard notifications itself, a frame
// of zero height at its bottom edge while a text field has the focus and one of the iPad
// keyboard's height while a phrase or smiley panel is open, so that the bar docks above it and
// the panel fills it. Esc is the back button.
//
// The draft is written to disk before every send and deleted only after a send succeeded, so a
// failed send or a killed app never loses the text. Draft pictures are stored as dictionaries of
// "mImageServerURL" and "mImageLocalPath".
class ReplyTextViewController : public VLProgressKeyViewController,
                                public ReplyComposerScreen,
                                public TableViewDataSource,
                                public TableViewDelegate,
                                public ActionSheetDelegate,
                                public ImagePickerControllerDelegate,
                                public PopoverControllerDelegate,
                                public VLKeyboardExViewActionDelegate,
                                public VLWordsViewInputDelegate,
                                public SmiliesViewInputDelegate {
    Q_OBJECT
public:
    // Row heights of the title, poster and text rows.
    static constexpr int kTitleRowHeight = 44;
    static constexpr int kTextRowHeight = 1000;
    // The iPad keyboard's height that a phrase or smiley panel takes, upright and lying.
    static constexpr int kPanelHeightPortrait = 264;
    static constexpr int kPanelHeightLandscape = 352;
    // A panel in a short window: no lower than this, and leaving this much of the text in view.
    static constexpr int kPanelHeightSmallest = 150;
    static constexpr int kTextRoomBesidePanel = 110;
    // The gap kept between the line being written and the bar.
    static constexpr int kTextClearance = 4;
    // Tags of the keyboard bar's buttons, and of the picture source sheet.
    static constexpr int kCameraButtonTag = 9;
    static constexpr int kSmileButtonTag = 10;
    static constexpr int kKeyboardButtonTag = 11;
    static constexpr int kWordButtonTag = 16;
    static constexpr int kPictureSheetTag = 999;
    // The tag a subclass gives its title text field (whose text, when editing ends, becomes the
    // stored title).
    static constexpr int kTitleFieldTag = 98231;
    // Off-screen y of a panel that is not shown.
    static constexpr int kOffScreenY = 1024;

    explicit ReplyTextViewController(QObject *parent = nullptr);
    // A subclass with an interface file of its own.
    explicit ReplyTextViewController(const QString &nibName, QObject *parent = nullptr);
    ~ReplyTextViewController() override;

    // ---- set by the creator before showing
    ReplyTextThreadProtocal *delegate() const { return m_delegate.get(); }
    void setDelegate(ReplyTextThreadProtocal *delegate) { m_delegate = delegate; }
    std::shared_ptr<BBSItem> bbsItem() const { return m_bbsItem; }
    QString initContent() const { return m_initContent; }
    void setInitContent(const QString &text) override { m_initContent = text; }
    // ReplyComposerScreen: the same as setDelegate.
    void setReplyDelegate(ReplyTextThreadProtocal *delegate) override { setDelegate(delegate); }
    void setBbsItem(std::shared_ptr<BBSItem> item) override { m_bbsItem = std::move(item); }

    // ---- outlets and state
    QWidget *navView() const { return m_navView; }
    TableView *mTableView() const { return m_mTableView; }
    QLabel *mLabel() const { return m_mLabel; }
    QAbstractButton *btnBack() const { return m_btnBack; }
    QAbstractButton *btnSend() const { return m_btnSend; }
    bool showUser() const { return m_showUser; }
    PopoverController *popover() const { return m_popover; }
    void setPopover(PopoverController *popover);
    VLWordsView *mWordsView() const { return m_mWordsView; }
    SmiliesView *mSView() const { return m_mSView; }
    VLKeyboardExView *keyboardBar() const { return m_keyboardBar; }
    // The request being sent (null otherwise); back cancels it while it runs.
    HttpRequest *mReplyRequest() const { return m_mReplyRequest; }
    void setMReplyRequest(HttpRequest *request) { m_mReplyRequest = request; }
    // The uploaded pictures (made empty on first access).
    QList<std::shared_ptr<BBSPostImage>> &mBBSPostImages();
    // The stored title (drafts, subclasses); postTitle() is the title to send.
    QString postTitleField() const { return m_postTitle; }
    void setPostTitle(const QString &title) { m_postTitle = title; }

    // ---- hooks, with the values of this class
    virtual bool cacheTitle() const { return false; }
    virtual bool cacheInitContent() const { return true; }
    virtual bool cachePostImages() const { return true; }
    virtual int defaultMaxImageNumber() const { return 5; }
    virtual bool imageAllowsEditing() const { return false; }
    virtual bool postImagePNGType() const { return false; }
    virtual bool enableCameraInput() const { return false; }
    virtual bool enableWordInput() const { return false; }
    virtual bool enableSmailInput() const { return false; }
    bool needMonitorKeyBoard() override { return true; }
    bool needShowKeyBoardTopView() override { return true; }
    // 0 reply ("回帖"), 1 new thread ("发帖"), 2 report ("报告").
    virtual int trackerType() const { return 0; }
    virtual bool titleCellFirstResponder() const { return false; }
    virtual QImage handleImageFrom(const QImage &image) { return image; }
    // The navigation-bar buttons of a composer shown inside a navigation controller (none here),
    // and the title it sets before its view loads (nothing here).
    virtual QAbstractButton *rightSendBtn() { return nullptr; }
    virtual QAbstractButton *leftBackBtn() { return nullptr; }
    virtual void customTitle() {}

    // ---- actions
    virtual void sendAction(QObject *sender = nullptr);
    // Hides the base screen's back: asks the draft question first, then finishBackAction().
    virtual void backAction(QObject *sender = nullptr);
    // Back without the question: tells the delegate, cancels a running send, closes the screen.
    virtual void finishBackAction();
    void toggeUser(QObject *sender = nullptr);
    // Sends the text through the steps below: the draft to disk, the login, the request, the
    // forum's answer, then a verification code and a resend, or closing, or saying what failed.
    void sendmessage(const QString &text);
    // The text to send (line feeds as carriage return plus line feed).
    virtual QString postMessage() const;
    // The title to send.
    virtual QString postTitle() const;
    virtual QString defaultReplyTitle() const;

    // ---- drafts
    // "_global_<class>_<field>_post_cache_".
    QString cacheKeyFor(const QString &field) const;
    virtual void loadCacheData();
    virtual void saveCacheData();
    virtual void deleteCacheData();
    virtual bool needSaveCacheData() const;
    // Asks whether to keep the draft when there is one; answers true when the user stays.
    virtual bool exitCancelAtSaveCacheData();

    // ---- closing
    virtual void autoPopViewController();
    virtual void popCurrentViewController();

    // ---- the keyboard bar and the panels
    QWidget *keyBoardTopView() override;
    void VLKeyboardExViewActionIndex(VLKeyboardExView *view, int index) override;
    void showWordView(const QRect &barFrame);
    void removeWordsView();
    void showSmailView(const QRect &barFrame);
    void removeSmailView();
    // The keyboard frame the composer stands in for: `height` points high on screen (0: the
    // text has the focus; the panel height: a panel is open), posted as a keyboard notification.
    void postKeyboardFrame(int height);
    // The text area's lines end above the bar (and a panel under it): the line being written,
    // an inserted phrase among them, is never under them.
    void keepTextClearOfBar();
    // The height of a panel: the iPad keyboard's, upright or lying.
    int landscapePanelHeight() const;
    // Where the bar docks above a keyboard of the tracked frame.
    QRect keyBoardTopViewFrame() const;
    // The on-screen height of the tracked keyboard frame.
    int keyboardHeight() const;
    bool isWordsViewShown() const;
    bool isSmailViewShown() const;

    // ---- pictures
    void showCamera();
    void insertImageFromCameraAction(QObject *sender = nullptr);
    void insertImageFromAlbumAction(QObject *sender = nullptr);
    virtual void performPostImageToServere(const QImage &image);
    bool isUploadMaxImage();

    // ---- text
    void addTextToReplayTextField(const QString &text);
    void addCustomTextReplayToTextField(const QString &text);
    void addImageInfoToReplayTextField(const BBSPostImage &image);
    void removeTextFromReplayTextField(int length, bool fromEnd);

    // ---- keyboard
    void showKeyBoard();
    void hidKeyBoard();
    void hideAllKeyboard();
    virtual void showDefaultKeyBoard();
    // The field that takes the keys as the composer shows.
    virtual QWidget *defaultField() const;
    void focusDefaultField();
    bool textCellFirstResponder() const;
    void disableTextInput();
    void enableTextInput();
    TableViewCell *replayTitleTextCellFromTableView() const;
    TableViewCell *replayTextCellFromTableView() const;

    // ---- rows
    virtual TableViewCell *configureTitleCell(TableView *tableView);
    virtual TableViewCell *configurePosterCell(TableView *tableView);
    virtual TableViewCell *configurePostTextCell(TableView *tableView);
    // The text a newly made text row starts with.
    virtual QString textRowStartText() const { return m_initContent; }

    // ---- table
    int tableViewNumberOfRowsInSection(TableView *tableView, int section) override;
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;
    int tableViewHeightForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override;

    // ---- answers of the sheets, the picker, the popover and the panels
    void actionSheetClickedButtonAtIndex(ActionSheet *sheet, int buttonIndex) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController *picker, const QImage &image,
                                                             const QVariantMap &info) override;
    void imagePickerControllerDidCancel(ImagePickerController *picker) override;
    bool popoverControllerShouldDismissPopover(PopoverController *popover) override;
    void popoverControllerDidDismissPopover(PopoverController *popover) override;
    void VLWordsViewInputObject(VLWordsView *view, const std::shared_ptr<BBSComWord> &word) override;
    void SmiliesViewInputText(SmiliesView *view, const QString &text) override;
    void SmiliesViewRemoveLengthOption(SmiliesView *view, int length, int option) override;

    // ---- screen hooks
    QRect MBFrame() override;
    bool lightStatusBar() const override;
    QColor statusBarBackgroundColor() const override;
    void handleCustomTopViewAtViewDidLoad() override;

    // The status-bar text of a failed reply send by its result code (null: say nothing).
    virtual QString failureMessageForCode(int code) const;
    // After a failed send: puts the text on the clipboard, so that nothing typed is lost, and
    // answers what to tell: the send's own message, else the code's text (null: say nothing).
    QString failedSendMessage(const QString &text, int code, const QString &message) const;

protected:
    // ---- the steps of a send, in sendmessage's order; this class asks its reply delegate, the
    // other composers ask their own. `code` and `message` are those of the protocols.
    // A request made from the text alone, which skips the login (null: none).
    virtual HttpRequest *sendRequestWithoutLogin(const QString &text, int &code);
    // Checks the login; a code other than 1 without a message fails as "登录失败".
    virtual void sendLogin(QString &message, int &code);
    // The request that carries the text (null: none).
    virtual HttpRequest *sendRequest(const QString &text, QString &message, int &code);
    // Reads the forum's answer to the request.
    virtual void readSendAnswer(HttpRequest *request, QString &message, int &code);
    // Whether the user withdrew the send before its request went out: it ends without a word.
    virtual bool sendWithdrawn() const { return false; }
    // What a send says when no request was made and nobody said why.
    virtual QString refusedSendMessage() const { return QStringLiteral("不能回复"); }
    // Whether code 8 asks for a verification code and sends again (else it fails as other codes
    // do), and whether, when no code was given, the answer's message is told.
    virtual bool asksForVerifyCode() const { return true; }
    virtual bool tellsWhyVerifyCodeWasAsked() const { return false; }
    // Tells the delegate that the send succeeded.
    virtual void sendFinished();
    // How the outcome of a send is told.
    enum class SendOutcomeShown { InStatusBar, InAlert };
    virtual SendOutcomeShown sendOutcomeShown() const { return SendOutcomeShown::InStatusBar; }
    // Whether there is a delegate to ask for the login and the picture uploads.
    virtual bool hasPostingDelegate() const { return delegate() != nullptr; }
    // Uploads the picture saved in `image`; answers whether it went up.
    virtual bool uploadPicture(BBSPostImage *image, int &code);
    // Shows the activity and sends the text a moment later, once the activity shows.
    void sendSoon(const QString &text);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Colours and button pictures of the theme.
    virtual void updateTheme();
    // A cell of that class reused from the table, else loaded from its interface file.
    TableViewCell *reusedCell(TableView *tableView, const QString &className);
    // The text view of the text row, or null.
    QPlainTextEdit *replyTextView() const;
    void setReplyText(const QString &text);
    // Closes the picker, in its popover or presented.
    void closeImagePicker(ImagePickerController *picker);

private:
    // Tells what became of a send: in the status bar (nothing for an empty text) or in an alert.
    // Static: the screen may be gone by then.
    static void tellSendOutcome(SendOutcomeShown shown, const QString &text);
    void takeOutlets();
    void focusChanged(QWidget *old, QWidget *now);
    void placePanel(QWidget *panel, const QRect &barFrame);
    void hidePanel(QWidget *panel);
    void openPanel(int tag);
    void writeImages();
    void readImages(const QVariant &stored);

    DelegateRef<ReplyTextThreadProtocal> m_delegate;
    std::shared_ptr<BBSItem> m_bbsItem;
    QString m_initContent;
    QString m_postTitle;
    QList<std::shared_ptr<BBSPostImage>> m_images;
    bool m_imagesMade = false;
    QPointer<HttpRequest> m_mReplyRequest;
    bool m_showUser = false;
    QPointer<PopoverController> m_popover;
    QPointer<VLWordsView> m_mWordsView;
    QPointer<SmiliesView> m_mSView;
    QPointer<VLKeyboardExView> m_keyboardBar;
    QPointer<QWidget> m_navView;
    QPointer<TableView> m_mTableView;
    QPointer<QLabel> m_mLabel;
    QPointer<QAbstractButton> m_btnBack;
    QPointer<QAbstractButton> m_btnSend;
    QPointer<ImagePickerController> m_picker;
};
