#pragma once

#include "screens/contracts/ReplyWebScreen.h"
#include "screens/shell/ThemedStatusBarProgressViewController.h"
#include "platform/WebView.h"
#include "platform/WebViewDelegate.h"

#include <QAbstractButton>
#include <QLabel>
#include <QNetworkCookie>
#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QTimer;

// Posts a reply or a new thread through the forum's own mobile page, shown in a web view as a form
// sheet. Every page gets the screen's CSS (hiding the page's header and footer) and, once loaded,
// when it holds the form's text area, its script (focusing the text area and writing the quote into
// it), and the keys go to the form: the text area has the caret, ready for typing (the field typed
// in last has it again when the form stays after the draft question). When the page's form goes on
// to an address that means success (the form's own submission or its redirect, never a link the
// user follows), the screen closes with its success message. Before the form is submitted the
// form's text (and its title field, where it has one) is kept as the screen's draft, so a post that
// fails loses nothing: the next screen without a quote puts it back. Leaving a form with typed text
// asks the composers' draft question first: closing the screen (back, Esc), and any navigation of
// the page away from it (a link, history, a reload, the page's own script), which goes on once the
// answer lets it. An untouched form is left at once, and a page that does not tell what it holds is
// never taken for an untouched one: the screen waits for its answer, and asks after a while whether
// to leave anyway. The page loads once the web engine holds the cookies that the app's store has
// for it (the login); a progress wheel turns over the page while it loads, and at night the page
// and the blank before it are dark.
class ReplyWebViewController : public ThemedStatusBarProgressViewController,
                               public ReplyWebScreen,
                               public WebViewDelegate {
    Q_OBJECT
public:
    // How long the page waits for the web engine to take a login cookie on its way before it loads
    // anyway (the engine takes one in a few milliseconds).
    static constexpr int kCookieWaitMs = 3000;
    // How long the way back waits for the page to tell what was typed before it asks whether to
    // leave without knowing; it never leaves unasked while the page may hold typed text.
    static constexpr int kFormAnswerPatienceMs = 3000;
    // The question asked then: "等待" waits on for the page (and asks again after a while), "离开"
    // leaves, "取消" stays.
    static QString unansweredFormQuestion();

    explicit ReplyWebViewController(QObject *parent = nullptr);
    ~ReplyWebViewController() override;

    // ---- set by the creator before the screen is shown
    QNetworkRequest replyRequest() const { return m_replyRequest; }
    void setReplyRequest(const QNetworkRequest &request) override { m_replyRequest = request; }
    QString customCss() const { return m_customCss; }
    void setCustomCss(const QString &css) override;
    QString customJavascript() const { return m_customJavascript; }
    void setCustomJavascript(const QString &script) override { m_customJavascript = script; }
    QString urlVerifyReg() const { return m_urlVerifyReg; }
    void setUrlVerifyReg(const QString &pattern) override { m_urlVerifyReg = pattern; }
    void setSentHandler(std::function<void()> sent) override { m_sentHandler = std::move(sent); }
    QString topTitleString() const { return m_topTitleString; }
    void setTopTitleString(const QString &title) { m_topTitleString = title; }
    QString successMsgString() const { return m_successMsgString; }
    void setSuccessMsgString(const QString &message) { m_successMsgString = message; }
    // The name the draft is kept under (the class name unless set): a new thread's form keeps
    // its draft apart from the replies'.
    QString draftName() const;
    void setDraftName(const QString &name) { m_draftName = name; }

    // Whether the page has been asked for (it waits only for a login cookie on its way).
    bool isPageAsked() const { return m_loadStarted; }

    // ---- outlets
    WebView *webView() const { return m_webView; }
    QWidget *nav() const { return m_nav; }
    QAbstractButton *btnBack() const { return m_btnBack; }
    QLabel *labTitle() const { return m_labTitle; }

    // The script that focuses the page's text area and writes `quote` into it as HTML: the text is
    // HTML-escaped (its "&#13;&#10;" line breaks kept) and goes in as one JSON-encoded string, so
    // nothing of another user's post becomes markup or script of the page. Empty text empties it.
    static QString textAreaScript(const QString &quote);
    // The addresses that mean a post went through: the forum server's mobile thread and list
    // pages, anchored (scheme, the exact host, "/m/post" or "/m/list").
    static QString forumUrlVerifyReg();
    // Puts the login cookies into the app's cookie store for the forum server's root, where the
    // web views find them.
    static void storeForumCookies(const QList<QNetworkCookie> &cookies);
    // The user-defaults keys of this screen's draft: "_global_<draft name>_initContent_post_cache_"
    // for the text, "…_postTitle_…" for the title.
    QString draftKey() const;
    QString titleDraftKey() const;

    // ---- web view reports
    bool webViewShouldStartLoad(WebView *webView, const WebViewNavigation &navigation) override;
    void webViewDidStartLoad(WebView *webView) override;
    void webViewDidFinishLoad(WebView *webView) override;
    void webViewDidFailLoad(WebView *webView, const Error &error) override;

    // The progress wheel covers the page only: the bar with the way back stays free.
    QRect MBFrame() override;

    // ---- screen hooks
    void vl_viewDidLoad() override;
    // Back and Esc: with typed text in the form, the draft question first.
    void backAction(QObject *sender = nullptr) override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the page's form holds: its text area, its title field (null without one), and whether
    // the user put text into either (text the screen wrote, as a quote, does not count).
    struct FormText {
        QString text;
        QString title;
        bool typed = false;
    };
    // One reading of the form on the way back: the page's answer once it came, whether the
    // question about a silent page is up, and whether the way back has been decided.
    struct FormRead {
        bool answered = false;
        bool asking = false;
        bool settled = false;
        FormText form;
    };
    static FormText formTextFrom(const QVariant &answer);
    // Reads the form and, when it holds typed text, asks the draft question; `go` runs unless the
    // answer is to stay (or a way away is already being decided).
    void leaveFormThen(const std::function<void()> &go);
    // A navigation away from the shown page: allowed, or refused and asked about first.
    bool mayLeavePage(const WebViewNavigation &navigation);
    // The page goes to `target`, the way away from its form decided.
    void follow(const QUrl &target);
    // Asks the page for its form; `done` runs once, with the page's answer, or with no form when
    // the page has gone (its renderer ended, or there is none).
    void readForm(const std::function<void(const FormText &)> &done);
    // The page has not answered for a while: wait on, leave without knowing, or stay.
    void askWhileTheFormIsSilent(const std::shared_ptr<FormRead> &read, const std::function<void()> &go);
    void leaveAfterAsking(const FormText &form, const std::function<void()> &go);
    void leave(QObject *sender);
    void installNightStyle();
    void keepDraft(const FormText &form);
    void dropDraft();
    void installStyleScript();
    void loadWhenCookiesAreIn();
    void startLoad();
    bool isSuccessAddress(const QString &urlText) const;
    // Reads the form, keeps it as the draft, then submits the form again.
    void saveDraftAndSubmit();
    void restoreDraft();
    // Gives the keys back to the page's form (the field typed in last), when the page holds it.
    void focusForm();
    // The keys typed before the form had the caret go into it, once the page says its field has it.
    void giveKeysToForm();
    void succeed();
    void runInPage(const QString &script, const std::function<void(const QVariant &)> &done = {});

    QNetworkRequest m_replyRequest;
    QString m_customCss;
    QString m_customJavascript;
    QString m_urlVerifyReg;
    std::function<void()> m_sentHandler;
    QString m_topTitleString;
    QString m_successMsgString;
    QString m_draftName;

    QPointer<WebView> m_webView;
    QPointer<QWidget> m_nav;
    QPointer<QAbstractButton> m_btnBack;
    QPointer<QLabel> m_labTitle;

    QPointer<QTimer> m_cookieWait;
    bool m_loadStarted = false;
    bool m_submitApproved = false;   // the draft is kept: the next form submission goes through
    bool m_formNavigation = false;   // the navigation under way came from the form
    bool m_pageShown = false;        // a page has loaded: navigations away from it may ask first
    bool m_leaveDecided = false;     // the navigation under way leaves the form as was decided
    bool m_finished = false;
    bool m_leaving = false;          // a way away is reading the form or asking
    bool m_closing = false;          // the screen is going: the page's late answers do nothing
    bool m_formHasCaret = false;     // the page's form was given the caret
};
