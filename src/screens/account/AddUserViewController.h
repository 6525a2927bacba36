#pragma once

#include "screens/shell/DownloadViewController.h"
#include "screens/shell/ImageBackButtonActions.h"
#include "screens/shell/NavigationPopedViewControllerDelegate.h"
#include "screens/account/WBQQLoginInViewControllerDelegate.h"

#include <QPointer>
#include <QString>

#include <memory>

class BBSUser;
struct Error;
class QAbstractButton;
class QLabel;
class QLineEdit;

// The screen on which the user logs in to the forum: name and password (prefilled from
// Settings), a register button that opens the passport's registration page in the in-app
// browser, and three buttons that sign in with a QQ, Tencent weibo or Sina weibo account through
// the sign-in page. It drives the login centre's current user and leaves itself once logged in.
class AddUserViewController : public DownloadViewController,
                              public WBQQLoginInViewControllerDelegate,
                              public NavigationPopedViewControllerDelegate,
                              public ImageBackButtonActions {
    Q_OBJECT
public:
    // How long after a successful sign-in page has gone this screen leaves too.
    static constexpr int kLeaveAfterSignInMs = 350;

    explicit AddUserViewController(QObject *parent = nullptr);
    ~AddUserViewController() override;

    // ---- outlets
    QLabel *titleLabel() const { return m_titleLabel; }
    QLineEdit *txtUser() const { return m_txtUser; }
    QLineEdit *txtPwd() const { return m_txtPwd; }
    QAbstractButton *loginButton() const { return m_loginButton; }
    QAbstractButton *regButton() const { return m_regButton; }
    QAbstractButton *qqloginbtn() const { return m_qqloginbtn; }
    QAbstractButton *qqwbloginbtn() const { return m_qqwbloginbtn; }
    QAbstractButton *sinaweibologinbtn() const { return m_sinaweibologinbtn; }
    QLabel *userImg() const { return m_userImg; }
    QLabel *pwdImg() const { return m_pwdImg; }
    QWidget *line1() const { return m_line1; }
    QWidget *line2() const { return m_line2; }

    QRect MBFrame() override;

    // ---- actions
    void login();
    void reg();
    void qqBtnAction() { loginType(1); }
    void qqWeiboBtnAction() { loginType(2); }
    void sinaBtnAction() { loginType(3); }
    void rightBtnAction(QObject *sender) override;
    // Opens the sign-in page of type 1 QQ, 2 Tencent weibo or 3 Sina weibo.
    void loginType(int type);
    // Opens the address in the in-app browser.
    void webWillRequestURL(const QString &address);
    void showMsg(const QString &text);

    // ---- theme
    void updateBackground();
    void updateBtn(QAbstractButton *button);

    // ---- the sign-in page's report, and pages coming back
    bool WBQQLoginInViewController(WBQQLoginSignInViewController *page, HttpRequest *request,
                                   QString *faliedPromptMessage) override;
    void DidPopNavViewController(ViewController *controller) override;
    void DidDissModalViewController(ViewController *controller) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // The login's field takes the keys whenever it comes on screen: a screen is put in place (and
    // its widgets moved into a sheet) after it is told it will appear.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The name field has the keys, or the password field when a name is kept, unless a login
    // runs (the overlay is up then).
    void focusLoginField();
    // While the login is checked the fields take no typing: the password sent is the one shown.
    void holdFieldsWhileChecking(bool hold);
    void loginFinished(const std::shared_ptr<BBSUser> &user, const QString &message, const Error &error);
    // Pushed on an iPad inside a navigation container, else presented.
    void openPage(BaseModalViewController *page);
    void pageWentAway(ViewController *controller);

    QPointer<QLabel> m_titleLabel;
    QPointer<QLineEdit> m_txtUser;
    QPointer<QLineEdit> m_txtPwd;
    QPointer<QAbstractButton> m_loginButton;
    QPointer<QAbstractButton> m_regButton;
    QPointer<QAbstractButton> m_qqloginbtn;
    QPointer<QAbstractButton> m_qqwbloginbtn;
    QPointer<QAbstractButton> m_sinaweibologinbtn;
    QPointer<QLabel> m_userImg;
    QPointer<QLabel> m_pwdImg;
    QPointer<QWidget> m_line1;
    QPointer<QWidget> m_line2;
};
