#pragma once

#include "screens/shell/BaseModalViewController.h"

#include <QPointer>

#include <memory>

class BBSAuthor;
#include "platform/NavigationController.h"
#include <QPushButton>

// The account tools of the own user page: log out, or remove the account from the app (the
// stored login name and password go too). Either way the page leaves. Its view is the interface
// file "UserToolViewController": "退出登录" logs out, "删除帐号" removes.
class UserToolViewController : public BaseModalViewController {
    Q_OBJECT
public:
    explicit UserToolViewController(QObject *parent = nullptr);
    ~UserToolViewController() override;

    std::shared_ptr<BBSAuthor> author() const { return m_author; }
    void setAuthor(const std::shared_ptr<BBSAuthor> &author) { m_author = author; }
    NavigationController *nav() const { return m_nav; }
    void setNav(NavigationController *nav) { m_nav = nav; }
    QPushButton *btnLogin() const { return m_btnLogin; }
    QPushButton *btnDel() const { return m_btnDel; }
    QPushButton *btnReg() const { return m_btnReg; }

    void logout();
    void remove();
    void updateBackground();
    // The tool buttons' colours for the theme.
    void updateBtn(QPushButton *button);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // The buttons take the night's colours while they show.
    void addObservers() override;

private:
    void leave();

    std::shared_ptr<BBSAuthor> m_author;
    QPointer<NavigationController> m_nav;
    QPointer<QPushButton> m_btnLogin;
    QPointer<QPushButton> m_btnDel;
    QPointer<QPushButton> m_btnReg;
};
