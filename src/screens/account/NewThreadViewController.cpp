#include "screens/account/NewThreadViewController.h"

#include "platform/AppPaths.h"
#include "services/BBSPostImage.h"
#include "platform/BarButtonItem.h"
#include "platform/DelayedPerform.h"
#include "platform/HttpRequest.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "screens/account/PostTitleCell.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "services/morlanBBSUser.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const bool registered = [] {
    UiClassRegistry::registerViewController<NewThreadViewController>(QStringLiteral("NewThreadViewController"));
    return true;
}();

// How long a send waits for the forum.
constexpr double kSendTimeoutSeconds = 60.0;

QString sendImageName()
{
    const QString night = QStringLiteral("nav_btn_sent_nt.png");
    if (Settings::defaultSetting()->night() && QFileInfo::exists(AppPaths::resourceFile(night)))
        return night;
    return QStringLiteral("nav_btn_sent.png");
}

} // namespace

NewThreadViewController::NewThreadViewController(QObject *parent) : ReplyTextViewController(parent)
{
    Q_UNUSED(registered)
}

NewThreadViewController::~NewThreadViewController()
{
    DelayedPerform::cancelAll(this);
    if (m_sending && m_sending->isExecuting())
        m_sending->cancel();
}

void NewThreadViewController::customTitle()
{
    navigationItem()->setTitle(QStringLiteral("发表新帖"));
}

QAbstractButton *NewThreadViewController::rightSendBtn()
{
    if (!m_sendButton) {
        m_sendButton = new QToolButton;
        m_sendButton->setObjectName(QStringLiteral("rightSendBtn"));
        m_sendButton->setFixedSize(40, 40);
        m_sendButton->setAutoRaise(true);
        m_sendButton->setIconSize(QSize(40, 40));
        connect(m_sendButton, &QToolButton::clicked, this, [this] { sendAction(m_sendButton); });
    }
    m_sendButton->setIcon(QIcon(AppPaths::resourceFile(sendImageName())));
    return m_sendButton;
}

void NewThreadViewController::viewDidLoad()
{
    ReplyTextViewController::viewDidLoad();
    // Inside a navigation controller the bar carries the title and the buttons; the screen's own
    // top bar is for a composer shown without one.
    if (navigationController() && navView())
        navView()->hide();
    if (mLabel())
        mLabel()->setText(navigationItem()->title());
    NavigationItem *item = navigationItem();
    QAbstractButton *left = leftBackBtn();
    item->setLeftBarButtonItem(left ? BarButtonItem::withCustomView(left) : nullptr);
    if (QAbstractButton *send = rightSendBtn())
        item->setRightBarButtonItem(BarButtonItem::withCustomView(send));
    if (needReloadTopicList())
        DelayedPerform::perform(this, QStringLiteral("reloadTopicList"), 100, [this] { reloadTopicList(); });
}

void NewThreadViewController::updateTheme()
{
    ReplyTextViewController::updateTheme();
    const QColor background = Settings::defaultSetting()->backgroundColor2();
    setFilledBackground(view(), background);
    if (mTableView())
        mTableView()->setBackgroundColor(background);
    if (m_sendButton)
        m_sendButton->setIcon(QIcon(AppPaths::resourceFile(sendImageName())));
}

void NewThreadViewController::viewWillAppear(bool animated)
{
    ReplyTextViewController::viewWillAppear(animated);
    UIViewController_ImageBackButton::setUpImageBackButton(this);
}

// ---- rows

TableViewCell *NewThreadViewController::configureTitleCell(TableView *tableView)
{
    auto *cell = qobject_cast<PostTitleCell *>(reusedCell(tableView, QStringLiteral("PostTitleCell")));
    if (!cell)
        return nullptr;
    QLineEdit *field = cell->mTextFiled();
    if (field && !field->property("newThreadTitle").toBool()) {
        // Newly made: the stored title, the tag of the title field, and this screen listening.
        field->setProperty("newThreadTitle", true);
        field->setText(postTitleField());
        setViewTag(field, kTitleFieldTag);
        QPointer<QLineEdit> watched(field);
        connect(field, &QLineEdit::editingFinished, this, [this, watched] {
            if (watched && viewTag(watched) == kTitleFieldTag)
                textFieldShouldEndEditing(watched->text());
        });
        // A click on the bar's send button takes no focus, so the title also follows each edit.
        connect(field, &QLineEdit::textEdited, this, [this, watched] {
            if (watched && viewTag(watched) == kTitleFieldTag)
                textFieldShouldEndEditing(watched->text());
        });
    }
    if (field) {
        // The field lies on the row's own background, by day and at night.
        QPalette palette = field->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
    }
    cell->updateBackground();
    return cell;
}

void NewThreadViewController::textFieldShouldEndEditing(const QString &text)
{
    setPostTitle(text);
}

PostTitleCell *NewThreadViewController::postTitleTextCellFromTableView() const
{
    if (!showUser() || !mTableView())
        return nullptr;
    auto *cell = qobject_cast<PostTitleCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    if (cell)
        cell->updateBackground();
    return cell;
}

bool NewThreadViewController::titleCellFirstResponder() const
{
    if (!showUser() || !mTableView())
        return false;
    auto *cell = qobject_cast<PostTitleCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    return cell && cell->isFirstResponder();
}

void NewThreadViewController::showDefaultKeyBoard()
{
    QPointer<NewThreadViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->mTableView())
                return;
            if (auto *cell = qobject_cast<PostTitleCell *>(self->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
                cell->showKeyBoard();
        },
        Qt::QueuedConnection);
}

QString NewThreadViewController::postTitle() const
{
    if (!postTitleField().isEmpty())
        return postTitleField();
    if (showUser() && mTableView()) {
        if (auto *cell = qobject_cast<PostTitleCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))))
            return cell->textString();
    }
    return QString();
}

// ---- sending

void NewThreadViewController::sendAction(QObject *)
{
    if (postTitle().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("标题不能为空"));
        return;
    }
    const QString text = postMessage();
    if (text.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("内容不能为空"));
        return;
    }
    showMBActive();
    DelayedPerform::perform(this, QStringLiteral("sendmessage"), 100, [this, text] { sendmessage(text); });
}

QString NewThreadViewController::failureMessageForCode(int code) const
{
    switch (code) {
    case 2:
        return QStringLiteral("登录失败");
    case 3:
    case 5:
        return QStringLiteral("不能发帖");
    case 4:
        return QStringLiteral("网络错误");
    case 6:
        return QString();
    default:
        return QStringLiteral("失败!");
    }
}

void NewThreadViewController::sendmessage(const QString &text)
{
    // The text goes to disk before it goes out: a failed send or a killed app keeps the draft.
    saveCacheData();
    QPointer<NewThreadViewController> self(this);
    int code = 1;
    QString message;
    std::unique_ptr<HttpRequest> request;
    bool loginFailed = false;
    if (PostNewThreadProtocal *d = mPostDelegate()) {
        message = d->PostNewThreadWithHandleLogin(this, code);
        if (!self)
            return;
        if (code != 1 && message.isNull())
            message = QStringLiteral("登录失败");
        loginFailed = code != 1;
    }
    if (!loginFailed) {
        if (PostNewThreadProtocal *d = mPostDelegate()) {
            message = QString();
            request.reset(d->PostNewThreadRequestMessageWithDescriptionAndError(this, text, message, code));
            if (!self)
                return;
        }
        if (request) {
            m_sending = request.get();
            setRequestCurrentUserAgent(request.get());
            request->setTimeoutSeconds(kSendTimeoutSeconds);
            morlanBBSUser::runExchange(*request);
            if (!self)
                return;
            if (PostNewThreadProtocal *d = mPostDelegate())
                message = d->PostNewThreadHandleResultResult(this, request.get(), code);
            if (!self)
                return;
            m_sending = nullptr;
            request.reset();
        } else if (message.isNull() && code == 1) {
            message = QStringLiteral("不能发帖");
        }
    }
    hideMBActive();

    if (code == 8) {
        ReplyTextThreadProtocal *d = delegate();
        if (d && d->getVerifyCode(this)) {
            if (self)
                sendmessage(text);
            return;
        }
        if (self && !message.isEmpty())
            NLBaseAlert::SystemAlert(message);
        return;
    }
    if (code == 0) {
        if (PostNewThreadProtocal *d = mPostDelegate())
            d->PostNewThreadFinish(this);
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

// ---- pictures

void NewThreadViewController::performPostImageToServere(const QImage &picture)
{
    const QImage image = handleImageFrom(picture);
    auto record = std::make_shared<BBSPostImage>();
    const bool written = postImagePNGType() ? record->saveImageToLocalTemp(image) : record->saveJPEGImageToLocalTemp(image);
    if (!written) {
        hideMBActive();
        return;
    }
    QPointer<NewThreadViewController> self(this);
    int code = 1;
    if (PostNewThreadProtocal *d = mPostDelegate()) {
        d->PostNewThreadWithHandleLogin(this, code);
        if (!self)
            return;
    }
    if (code != 1) {
        NLBaseAlert::SystemAlert(QStringLiteral("登录失败"));
    } else if (PostNewThreadProtocal *d = mPostDelegate()) {
        const bool uploaded = d->PostNewThreadInsertImageIsLocalAndError(this, record.get(), true, code);
        if (!self)
            return;
        if (uploaded) {
            mBBSPostImages().append(record);
            addImageInfoToReplayTextField(*record);
        } else {
            NLBaseAlert::SystemAlert(QStringLiteral("上传图片失败！"));
        }
    }
    hideMBActive();
}

// ---- leaving

void NewThreadViewController::backAction(QObject *)
{
    QPointer<NewThreadViewController> self(this);
    if (exitCancelAtSaveCacheData() || !self)
        return;
    if (PostNewThreadProtocal *d = mPostDelegate())
        d->PostNewThreadCancel(this);
    if (self)
        finishBack();
}

void NewThreadViewController::finishBack()
{
    QPointer<NewThreadViewController> self(this);
    if (ReplyTextThreadProtocal *d = delegate())
        d->ReplyPostCancel(this);
    if (!self)
        return;
    if (m_sending && m_sending->isExecuting())
        m_sending->cancel();
    hideMBActive();
    autoPopViewController();
}

void NewThreadViewController::popCurrentViewController()
{
    QPointer<NewThreadViewController> self(this);
    if (exitCancelAtSaveCacheData() || !self)
        return;
    autoPopViewController();
}

void NewThreadViewController::autoPopViewController()
{
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    if (NavigationController *navigation = navigationController()) {
        if (navigation->viewControllers().size() == 1)
            navigation->dismissViewControllerAnimated(true);
        else
            navigation->popViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}
