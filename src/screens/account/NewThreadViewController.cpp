/*
 * Turns the reply composer into one for new threads by adding a title row, a send button in the
 * navigation bar and its own ways of leaving. Title edits are stored as they happen, and
 * sendAction() checks title and text before passing the text to sendSoon(). The sending hooks do
 * no network work themselves but forward to mPostDelegate(), and without a delegate they do
 * nothing. Both ways of leaving first ask exitCancelAtSaveCacheData(), which can keep the screen
 * open.
 */
#include "screens/account/NewThreadViewController.h"

#include "platform/AppPaths.h"
#include "platform/BarButtonItem.h"
#include "platform/DelayedPerform.h"
#include "screens/shell/NLBaseAlert.h"
#include "platform/NavigationController.h"
#include "platform/NavigationItem.h"
#include "screens/account/PostTitleCell.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/TypeAhead.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Registers the class by name during static initialisation, before a screen is made.
const bool registered = [] {
    UiClassRegistry::registerViewController<NewThreadViewController>(QStringLiteral("NewThreadViewController"));
    return true;
}();

QString sendImageName()
{
    const QString night = QStringLiteral("nav_btn_sent_nt.png");
    // The night picture is used only if its file exists; otherwise the day picture serves at night
    // too, so the button is not left blank.
    if (Settings::defaultSetting()->night() && QFileInfo::exists(AppPaths::resourceFile(night)))
        return night;
    return QStringLiteral("nav_btn_sent.png");
}

} // namespace

NewThreadViewController::NewThreadViewController(QObject *parent) : ReplyTextViewController(parent)
{
    Q_UNUSED(registered)
}

void NewThreadViewController::customTitle()
{
    navigationItem()->setTitle(QStringLiteral("发表新帖"));
}

QAbstractButton *NewThreadViewController::rightSendBtn()
{
    // The button is made once and handed out again on later calls, while its icon is chosen anew
    // each time to follow the theme.
    if (!m_sendButton) {
        m_sendButton = new QToolButton;
        m_sendButton->setObjectName(QStringLiteral("rightSendBtn"));
        // Named as the composers' own send buttons are, for a tip and for assistive tools.
        m_sendButton->setToolTip(QStringLiteral("发送"));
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
    // The call does more than answer: BBSNewThreadViewController picks its first group and board
    // inside it, or shows the progress overlay. On true the reload starts 100 ms later, after this
    // method has returned.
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
    // The theme may be applied before the button exists; rightSendBtn() then picks the right icon
    // when it makes it.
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
    // The property marks a field that is already set up. Without it a reused cell would get a
    // second set of connections and have its text overwritten with the stored title.
    if (field && !field->property("newThreadTitle").toBool()) {
        // Newly made: the stored title, the tag of the title field, and this screen listening.
        field->setProperty("newThreadTitle", true);
        // setText() does not emit textEdited, so filling in the stored title does not come back
        // through the handlers below.
        field->setText(postTitleField());
        setViewTag(field, kTitleFieldTag);
        QPointer<QLineEdit> watched(field);
        // The tag is checked when the signal arrives, so a field that has since been given another
        // tag no longer changes the title.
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
        // QLineEdit paints its background with the Base colour, so a transparent one lets the row
        // show through.
        palette.setColor(QPalette::Base, Qt::transparent);
        field->setPalette(palette);
    }
    cell->updateBackground();
    return cell;
}

// Both signal handlers of the title field end here, which keeps the stored title current while the
// user types.
void NewThreadViewController::textFieldShouldEndEditing(const QString &text)
{
    setPostTitle(text);
}

PostTitleCell *NewThreadViewController::postTitleTextCellFromTableView() const
{
    if (!showUser() || !mTableView())
        return nullptr;
    auto *cell = qobject_cast<PostTitleCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    // The lookup has a side effect, as it repaints the cell's background for the current theme.
    if (cell)
        cell->updateBackground();
    return cell;
}

bool NewThreadViewController::titleCellFirstResponder() const
{
    if (!showUser() || !mTableView())
        return false;
    // Looks the cell up directly, so that a mere question about focus does not touch its
    // background.
    auto *cell = qobject_cast<PostTitleCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    return cell && cell->isFirstResponder();
}

void NewThreadViewController::showDefaultKeyBoard()
{
    QPointer<NewThreadViewController> self(this);
    // Queued, so row 0 is looked up once control is back in the event loop and not during the
    // caller's work. If there is no title cell by then, nothing happens.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->mTableView())
                return;
            if (auto *cell = qobject_cast<PostTitleCell *>(self->mTableView()->cellForRowAtIndexPath(IndexPath(0, 0)))) {
                cell->showKeyBoard();
                TypeAhead::deliver(self->view(), cell->mTextFiled());
            }
        },
        Qt::QueuedConnection);
}

QWidget *NewThreadViewController::defaultField() const
{
    auto *cell = showUser() && mTableView() ? qobject_cast<PostTitleCell *>(mTableView()->cellForRowAtIndexPath(IndexPath(0, 0))) : nullptr;
    // Without a title row the base composer's field is used.
    return cell ? cell->mTextFiled() : ReplyTextViewController::defaultField();
}

QString NewThreadViewController::postTitle() const
{
    // The stored title wins, and the cell is read only when that is empty. After the user clears
    // the field both are empty, so the result is empty and sendAction() refuses to send.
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
    // The title is checked first, so with both parts empty the user sees one alert, the one about
    // the title.
    if (postTitle().isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("标题不能为空"));
        return;
    }
    const QString text = postMessage();
    if (text.isEmpty()) {
        NLBaseAlert::SystemAlert(QStringLiteral("内容不能为空"));
        return;
    }
    sendSoon(text);
}

// Codes 3 and 5 share one text, and 6 gives an empty message. Codes without a case of their own, 0
// and 1 included, get the general failure text.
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

void NewThreadViewController::sendLogin(QString &message, int &code)
{
    // Without a delegate the message and code stay as the caller set them.
    if (PostNewThreadProtocal *d = mPostDelegate())
        message = d->PostNewThreadWithHandleLogin(this, code);
}

HttpRequest *NewThreadViewController::sendRequest(const QString &text, QString &message, int &code)
{
    PostNewThreadProtocal *d = mPostDelegate();
    // A null request is the result when there is no delegate to build one.
    if (!d)
        return nullptr;
    // Clears the text of an earlier step, so that after this call the message holds only what the
    // delegate writes.
    message = QString();
    return d->PostNewThreadRequestMessageWithDescriptionAndError(this, text, message, code);
}

void NewThreadViewController::readSendAnswer(HttpRequest *request, QString &message, int &code)
{
    // The delegate's text replaces the message even when it is empty.
    if (PostNewThreadProtocal *d = mPostDelegate())
        message = d->PostNewThreadHandleResultResult(this, request, code);
}

void NewThreadViewController::sendFinished()
{
    if (PostNewThreadProtocal *d = mPostDelegate())
        d->PostNewThreadFinish(this);
}

bool NewThreadViewController::uploadPicture(BBSPostImage *image, int &code)
{
    PostNewThreadProtocal *d = mPostDelegate();
    // Without a delegate the picture counts as not uploaded.
    return d && d->PostNewThreadInsertImageIsLocalAndError(this, image, true, code);
}

// ---- leaving

void NewThreadViewController::backAction(QObject *)
{
    // The guard detects that this screen was destroyed during one of the calls below; members may
    // be touched only after it has been checked again.
    QPointer<NewThreadViewController> self(this);
    // The question must be evaluated before the guard is tested. True means the user stays, so the
    // delegate hears of a cancel only once leaving is settled.
    if (exitCancelAtSaveCacheData() || !self)
        return;
    if (PostNewThreadProtocal *d = mPostDelegate())
        d->PostNewThreadCancel(this);
    if (self)
        finishBackAction();
}

// Leaves like backAction(), with the same question first, but does not report a cancel to the
// delegate.
void NewThreadViewController::popCurrentViewController()
{
    QPointer<NewThreadViewController> self(this);
    if (exitCancelAtSaveCacheData() || !self)
        return;
    autoPopViewController();
}

void NewThreadViewController::autoPopViewController()
{
    // A dismiss delegate takes precedence over the navigation controller, even when both are
    // present.
    if (dissDelegate()) {
        ZCDismissModalViewControllerAnimated(true);
        return;
    }
    if (NavigationController *navigation = navigationController()) {
        // The root of a navigation stack cannot be popped: with one screen the whole container is
        // dismissed, with two or more just this step is popped.
        if (navigation->viewControllers().size() == 1)
            navigation->dismissViewControllerAnimated(true);
        else
            navigation->popViewControllerAnimated(true);
        return;
    }
    dismissViewControllerAnimated(true);
}
