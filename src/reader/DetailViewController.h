#pragma once

#include "HDThreadViewController.h"

// The forum's reader: the 墨岚 content parser and author record, the forum's reply page in a web
// view, its composer and settings screen, and the style that hides the mobile pages' extra posts.
class DetailViewController : public HDThreadViewController {
    Q_OBJECT
public:
    explicit DetailViewController(QObject *parent = nullptr);
    ~DetailViewController() override;

    // The last captcha text of the posting code.
    QString lastVerifyCode() const { return m_lastVerifyCode; }
    void setLastVerifyCode(const QString &code) { m_lastVerifyCode = code; }

    QString customCss() const override { return QStringLiteral(".fromwap{display:none;}"); }
    QString parserClass() const override { return QStringLiteral("morlanContentParser"); }
    QString authorClass() const override { return QStringLiteral("morlanBBSAuthor"); }
    QString replyViewControllerClass() const override { return QStringLiteral("mlReplyTextViewController_ipad"); }
    QString settingViewControllerClass() const override { return QStringLiteral("SettingViewController_iPad"); }
    bool canCustomReport() const override { return true; }
    bool haveWebReply() const override { return true; }
    // Puts `text` into the reply page's text area as one JSON string of escaped HTML: the quoted
    // post's text never becomes markup or script of the page.
    QString getReplyJavascript(const QString &text) const override;
    QString getReplyCustomCss() const override { return QStringLiteral(".header-static,.footer-static {display:none;}"); }
    // The reply page may go on to the forum's post and list pages only.
    QString getUrlVerifyReg() const override;

protected:
    void viewDidLoad() override;

private:
    QString m_lastVerifyCode;
};
