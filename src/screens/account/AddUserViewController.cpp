/*
 * Runs the login screen: name and password, registration, and sign-in through three outside
 * services. A password login goes from login() to the current user and comes back in
 * loginFinished(), which leaves the screen on success. An outside sign-in opens its own page
 * through loginType() and openPage(); that page hands its request to WBQQLoginInViewController(),
 * and once it closes pageWentAway() decides whether to leave too. The login state lives in the
 * shared current user, not here, so each entry point asks isLogining() before starting anything.
 */
#include "screens/account/AddUserViewController.h"

#include "platform/ActivityIndicatorView.h"
#include "platform/AlertView.h"
#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "services/BBSUser.h"
#include "platform/DelayedPerform.h"
#include "screens/reader/InsideWebViewController.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/NavigationController.h"
#include "services/Settings.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "screens/shell/UIViewController+ImageBackButton.h"
#include "platform/TypeAhead.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"
#include "screens/reader/VLWebView.h"
#include "screens/account/WBQQLoginSignInViewController.h"
#include "foundation/Common/WidgetBackgroundFill.h"
#include "foundation/Common/FieldHintKeeper.h"
#include "foundation/Common/HintInk.h"

#include <QAbstractButton>
#include <QEvent>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>

namespace {

// Runs during static initialisation, so the registry knows the class by name before the screen is
// asked for.
const bool registered = [] {
    UiClassRegistry::registerViewController<AddUserViewController>(QStringLiteral("AddUserViewController"));
    return true;
}();

// Names the delayed departure that pageWentAway() schedules.
const QString kLeaveKey = QStringLiteral("backAction");

QString cssColor(const QColor &color)
{
    // Alpha is written on the scale 0 to 255 that Qt style sheets accept, not 0 to 1 as on the
    // web: opaque black gives "rgba(0,0,0,255)".
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

// Labels draw with WindowText and line edits with Text; setting both lets one helper serve either
// kind. A null widget is skipped.
void setTextColor(QWidget *widget, const QColor &color)
{
    if (!widget)
        return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace

AddUserViewController::AddUserViewController(QObject *parent)
    : DownloadViewController(QStringLiteral("AddUserViewController"), parent)
{
    Q_UNUSED(registered)
}

AddUserViewController::~AddUserViewController()
{
    // A departure still waiting from pageWentAway() must not run on a destroyed screen.
    DelayedPerform::cancelAll(this);
}

QRect AddUserViewController::MBFrame()
{
    return view()->rect();
}

void AddUserViewController::viewDidLoad()
{
    // The outlets come first, since the connections, the stored texts and updateBackground() below
    // all work on them. Each may be null when the interface file lacks it, hence the checks.
    m_titleLabel = outlet<QLabel>(QStringLiteral("titleLabel"));
    m_txtUser = outlet<QLineEdit>(QStringLiteral("txtUser"));
    m_txtPwd = outlet<QLineEdit>(QStringLiteral("txtPwd"));
    m_loginButton = outlet<QAbstractButton>(QStringLiteral("loginButton"));
    m_regButton = outlet<QAbstractButton>(QStringLiteral("regButton"));
    m_qqloginbtn = outlet<QAbstractButton>(QStringLiteral("qqloginbtn"));
    m_qqwbloginbtn = outlet<QAbstractButton>(QStringLiteral("qqwbloginbtn"));
    m_sinaweibologinbtn = outlet<QAbstractButton>(QStringLiteral("sinaweibologinbtn"));
    m_userImg = outlet<QLabel>(QStringLiteral("userImg"));
    m_pwdImg = outlet<QLabel>(QStringLiteral("pwdImg"));
    m_line1 = outlet<QWidget>(QStringLiteral("line1"));
    m_line2 = outlet<QWidget>(QStringLiteral("line2"));

    if (m_loginButton)
        connect(m_loginButton, &QAbstractButton::clicked, this, &AddUserViewController::login);
    if (m_regButton)
        connect(m_regButton, &QAbstractButton::clicked, this, &AddUserViewController::reg);
    if (m_qqloginbtn)
        connect(m_qqloginbtn, &QAbstractButton::clicked, this, &AddUserViewController::qqBtnAction);
    if (m_qqwbloginbtn)
        connect(m_qqwbloginbtn, &QAbstractButton::clicked, this, &AddUserViewController::qqWeiboBtnAction);
    if (m_sinaweibologinbtn)
        connect(m_sinaweibologinbtn, &QAbstractButton::clicked, this, &AddUserViewController::sinaBtnAction);
    // Enter in either field is the login button.
    for (QLineEdit *field : {m_txtUser.data(), m_txtPwd.data()}) {
        if (field)
            connect(field, &QLineEdit::returnPressed, this, &AddUserViewController::login);
    }
    // Lets eventFilter() see the moment the name field is shown, when it can really take the
    // focus.
    if (m_txtUser)
        m_txtUser->installEventFilter(this);

    DownloadViewController::viewDidLoad();
    setTitle(QStringLiteral("用户登陆"));
    // The stored name and password are put in before the screen appears, and focusLoginField()
    // picks its field by whether the name is empty.
    Settings *settings = Settings::defaultSetting();
    if (m_txtUser)
        m_txtUser->setText(settings->username());
    if (m_txtPwd)
        m_txtPwd->setText(settings->password());
    updateBackground();
}

void AddUserViewController::viewWillAppear(bool animated)
{
    DownloadViewController::viewWillAppear(animated);
    if (NavigationController *nav = navigationController(); nav && nav->isNavigationBarHidden())
        nav->setNavigationBarHidden(false, animated);
    UIViewController_ImageBackButton::setUpImageBackButton(this);
    // A login may still be running from an earlier visit, since it goes on after the screen is
    // left. The screen then shows the activity sign and leaves the focus alone.
    if (Settings::defaultSetting()->currentUser()->isLogining())
        showMBActive();
    else
        focusLoginField();
}

bool AddUserViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a field going away still sends events, and is no line edit by then.
    if (event->type() == QEvent::Show && watched == m_txtUser)
        focusLoginField();
    // The show event is only observed here and still goes the usual way.
    return DownloadViewController::eventFilter(watched, event);
}

// Called from viewWillAppear() and again when the name field is shown, as the first call may come
// before the field can hold the focus. A stored name sends the focus to the password field; an
// empty name, or a missing password field, sends it to the name field.
void AddUserViewController::focusLoginField()
{
    if (!m_txtUser || Settings::defaultSetting()->currentUser()->isLogining())
        return;
    // A kept name needs only its password.
    QLineEdit *field = m_txtPwd && !m_txtUser->text().isEmpty() ? m_txtPwd.data() : m_txtUser.data();
    field->setFocus(Qt::OtherFocusReason);
    // What was typed as the screen came goes into that field, once it is in the window to take it.
    if (field->hasFocus())
        TypeAhead::deliver(view(), field);
}

void AddUserViewController::viewWillDisappear(bool animated)
{
    // Only the sign is taken down; a running login is not stopped here.
    hideMBActive();
    if (m_txtUser)
        m_txtUser->clearFocus();
    if (m_txtPwd)
        m_txtPwd->clearFocus();
    DownloadViewController::viewWillDisappear(animated);
}

// Reads the colours afresh from the settings on each call, so it can be repeated after a theme
// change. Widgets that are missing are passed over.
void AddUserViewController::updateBackground()
{
    Settings *settings = Settings::defaultSetting();
    const bool night = settings->night();
    // The registration button is left out because it gets its own grey below instead of the
    // theme's action colours.
    for (QAbstractButton *button : {m_loginButton.data(), m_qqloginbtn.data(), m_qqwbloginbtn.data(), m_sinaweibologinbtn.data()})
        updateBtn(button);
    if (m_regButton) {
        // A quiet grey button whose title still reads at 4.5:1 or more, by day and at night.
        const QColor background = UIColor_ex::vl_colorWithString(night ? QStringLiteral("272727FF") : QStringLiteral("E0E0E0FF"));
        const QColor text = UIColor_ex::vl_colorWithString(night ? QStringLiteral("ABABABFF") : QStringLiteral("4A4A4AFF"));
        m_regButton->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 4px; font-size: 16px; }")
                                       .arg(cssColor(background), cssColor(text)));
    }
    if (m_userImg)
        m_userImg->setPixmap(QPixmap(AppPaths::resourceFile(night ? QStringLiteral("bbs_txt_user.png") : QStringLiteral("bbs_txt_user_nt.png"))));
    if (m_pwdImg)
        m_pwdImg->setPixmap(QPixmap(AppPaths::resourceFile(night ? QStringLiteral("bbs_txt_pwd.png") : QStringLiteral("bbs_txt_pwd_nt.png"))));
    for (QWidget *line : {m_line1.data(), m_line2.data()}) {
        if (line)
            setFilledBackground(line, settings->borderColor());
    }
    const QColor front = settings->frontColor();
    setTextColor(m_titleLabel, front);
    // The hints 用户名 and 密码 fainter than a typed name, yet legible on the screen's ground by day
    // and at night (the sheet alone would draw them in the text colour at half strength).
    const QColor hint = HintInk::between(front, settings->backgroundColor2());
    for (QLineEdit *field : {m_txtUser.data(), m_txtPwd.data()}) {
        if (!field)
            continue;
        setTextColor(field, front);
        // The sheet repeats the text colour because a style sheet's colour takes precedence over
        // the palette.
        field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: 1px solid %2; padding: 0 6px; font-size: 16px; }")
                                 .arg(cssColor(front), cssColor(settings->borderColor())));
        FieldHintKeeper::keep(field, hint);
    }
    setTextColor(outlet<QLabel>(QStringLiteral("socialLabel")), front);
    // A desktop has no on-screen keyboard: the keyboard appearance has nothing to dress.
    setFilledBackground(view(), settings->backgroundColor2());
}

void AddUserViewController::updateBtn(QAbstractButton *button)
{
    if (!button)
        return;
    const Theme theme = Settings::defaultSetting()->theme();
    const QColor background = theme.actionButtonColor();
    const QColor text = theme.actionButtonTitleColor();
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 4px; font-size: 16px; }")
                              .arg(cssColor(background), cssColor(text)));
}

// Reached by the button and by Enter in either field. The texts are filtered, stored in the
// settings and handed to the user object, whose answer arrives in loginFinished().
void AddUserViewController::login()
{
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    // Stops a second Enter or click from starting another login while one is running.
    if (!user || user->isLogining())
        return;
    const QString name = NSString_filter::filterAllWarningString(m_txtUser ? m_txtUser->text() : QString());
    const QString password = NSString_filter::filterAllWarningString(m_txtPwd ? m_txtPwd->text() : QString());
    Settings *settings = Settings::defaultSetting();
    // Stored before the answer is known, so the fields are filled with the same texts next time
    // even if this login fails.
    settings->setUsername(name);
    settings->setPassword(password);

    // The login runs on after this screen has gone; its end then finds no screen to report to.
    Error error;
    const bool started = user->startLoginUser(name, password, &error, this,
                                              [this](const std::shared_ptr<BBSUser> &done, const QString &message, const Error &failure) {
                                                  loginFinished(done, message, failure);
                                              });
    // Only a login that has started raises the sign and locks the fields, because loginFinished()
    // is what undoes both.
    if (started) {
        showMBActive();
        holdFieldsWhileChecking(true);
    } else
        qCInfo(lcMolan).noquote() << "login not started:" << error.code << error.userInfo.value(QStringLiteral("emsg")).toString();
}

void AddUserViewController::holdFieldsWhileChecking(bool hold)
{
    // What is typed meanwhile stays with this screen and goes nowhere: never into a post that
    // follows the login.
    for (QLineEdit *field : {m_txtUser.data(), m_txtPwd.data()}) {
        if (field)
            field->setReadOnly(hold);
    }
}

void AddUserViewController::loginFinished(const std::shared_ptr<BBSUser> &user, const QString &message, const Error &error)
{
    // Both are undone before the result is looked at, so the fields can be edited again after a
    // failure.
    hideMBActive();
    holdFieldsWhileChecking(false);
    // Success is judged by the user's own state, not by the message, which only serves the failure
    // alert.
    if (user && user->logined()) {
        ShowTipMessage(QStringLiteral("登录成功"));
        backAction();
        return;
    }
    ShowAlertMessage(message.isEmpty() ? QStringLiteral("登录失败!") : message);
    qCInfo(lcMolan).noquote() << "login failed:" << error.code << message;
}

void AddUserViewController::reg()
{
    const QString address = Settings::defaultSetting()->currentUser()->userRegLinker();
    if (address.isEmpty()) {
        qCInfo(lcMolan, "reg url is nil");
        return;
    }
    webWillRequestURL(address);
}

void AddUserViewController::rightBtnAction(QObject *)
{
    // Type 2 is the QQWeibo case of loginType().
    loginType(2);
}

void AddUserViewController::webWillRequestURL(const QString &address)
{
    auto *browser = new InsideWebViewController;
    browser->setUrl(address);
    browser->setMPCUserAgent(userPCUserAgent());
    openPage(browser);
}

// Types 1 to 3 pick an app id and redirect address from the user object. Any other number, say 4,
// leaves both texts empty and so ends in the same alert as a service that lacks one of them.
void AddUserViewController::loginType(int type)
{
    const std::shared_ptr<BBSUser> user = Settings::defaultSetting()->currentUser();
    if (!user || user->isLogining())
        return;
    QString appId, redirect;
    switch (type) {
    case 1: appId = user->QQAppId(); redirect = user->QQRedirectURI(); break;
    case 2: appId = user->QQWeiboAppId(); redirect = user->QQWeiboRedirectURI(); break;
    case 3: appId = user->SinaWeiboAppId(); redirect = user->SinaWeiboRedirectURI(); break;
    default: break;
    }
    if (appId.isEmpty() || redirect.isEmpty()) {
        ShowAlertMessage(QStringLiteral("暂时不支持此登录！"));
        return;
    }
    auto *page = new WBQQLoginSignInViewController;
    // The page reports its request to this screen, and the type set next is what
    // WBQQLoginInViewController() reads back to tell the services apart.
    page->setSidelegate(this);
    page->setLoginType(type);
    page->setAppId(appId);
    page->setRedirectURI(redirect);
    page->setOauth_token(user->QQOATokenId());
    openPage(page);
}

// On an iPad with a navigation controller the page is pushed, otherwise it is presented modally.
// The delegate must match the way chosen: a pop ends in DidPopNavViewController(), a dismissal in
// DidDissModalViewController(), and both lead to pageWentAway().
void AddUserViewController::openPage(BaseModalViewController *page)
{
    if (Utility::isiPad() && navigationController()) {
        page->setNavDelegate(this);
        navigationController()->pushViewController(page, true);
        return;
    }
    page->setDissDelegate(this);
    vlPresentModalViewController(page, true);
}

void AddUserViewController::showMsg(const QString &text)
{
    auto *alert = new AlertView(QString(), text, nullptr, QStringLiteral("确定"), {});
    alert->show();
}

bool AddUserViewController::WBQQLoginInViewController(WBQQLoginSignInViewController *page, HttpRequest *request,
                                                      QString *faliedPromptMessage)
{
    // Without a page the type is 0, which is none of the three services in loginType().
    return Settings::defaultSetting()->currentUser()->OtherLogin(page ? page->loginType() : 0, request, faliedPromptMessage);
}

void AddUserViewController::DidPopNavViewController(ViewController *controller)
{
    pageWentAway(controller);
}

void AddUserViewController::DidDissModalViewController(ViewController *controller)
{
    pageWentAway(controller);
}

// Called for every page opened by openPage(), the registration browser included, so the kind of
// page is checked as well as the login state. Only a sign-in page that left the user logged in
// makes this screen leave too.
void AddUserViewController::pageWentAway(ViewController *controller)
{
    bool animated = true;
    if (qobject_cast<WBQQLoginSignInViewController *>(controller) && Settings::defaultSetting()->currentUser()->logined()) {
        QPointer<AddUserViewController> self(this);
        // Leaving is put off by kLeaveAfterSignInMs, and the page's own dismissal below then runs
        // without animation.
        DelayedPerform::perform(this, kLeaveKey, kLeaveAfterSignInMs, [self] {
            if (self)
                self->backAction();
        });
        animated = false;
    }
    // Only what this screen presents goes: with nothing presented, a dismissal would take this
    // screen itself away when it sits in a presented container.
    if (presentedViewController())
        vlDismissModalViewControllerAnimated(animated);
}
