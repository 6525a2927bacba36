#pragma once

#include "platform/WebViewDelegate.h"
#include "platform/Error.h"
#include "platform/WebViewNavigation.h"
#include "platform/WeakDelegate.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QWebEngineHttpRequest;
class QWebEngineLoadingInfo;
class QKeyEvent;
class QWebEngineView;
class WebChannelBridge;
class WebViewPage;
class WebViewScrollView;

// The app's web view, on QWebEngineView. The owner drives the page by script and decides every
// navigation through its delegate, including the links and window.open targets that Chromium
// would drop (the click bridge catches them in the page). Pages open no windows of their own.
// All web views share one profile: one User-Agent and one cookie store for the whole app.
class WebView : public QWidget {
    Q_OBJECT
public:
    // How long the waiting script evaluation waits by default.
    static constexpr int kDefaultScriptWaitMs = 2000;

    explicit WebView(QWidget *parent = nullptr);
    ~WebView() override;

    // Held without ownership; a delegate that is a QObject is forgotten when it is destroyed.
    void setDelegate(WebViewDelegate *delegate);
    WebViewDelegate *delegate() const;

    // Loading. HTML of any size loads: past what Chromium takes in one piece, a blank document is
    // loaded with the base URL and the HTML is written into it; the delegate hears one start and
    // one finish either way. Every load is put to the delegate first (the HTML as its base URL).
    void loadHTMLString(const QString &html, const QUrl &baseUrl);
    void loadRequest(const QWebEngineHttpRequest &request);
    void loadUrl(const QUrl &url);
    void reload();
    void stopLoading();
    bool isLoading() const { return m_loading; }
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();

    // The main document's address and title, and the page's selection.
    QUrl url() const;
    QString title() const;
    QString selectedText() const;
    bool hasSelection() const;
    // Copies the page's selection to the clipboard (Chromium does it a moment later).
    void copySelection();

    // Scripts run in the page's own world. The asynchronous form is the normal one; the waiting
    // form spins a local event loop (user input held back) until the answer or the time-out,
    // and is kept for the few places that need an answer at once. `answered` tells the two apart.
    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done = {});
    QVariant evaluateJavaScriptAndWait(const QString &script, int timeoutMs = kDefaultScriptWaitMs,
                                       bool *answered = nullptr);
    // The waiting form's answer as text: strings as they are, numbers and booleans written out,
    // anything else (undefined, null, objects, errors, no answer in time) an empty text.
    QString stringByEvaluatingJavaScript(const QString &script, int timeoutMs = kDefaultScriptWaitMs);
    // A call of a page function with JSON-encoded arguments; page content goes into the page
    // through this, never spliced into script text.
    static QString scriptCall(const QString &function, const QVariantList &arguments);
    // The text form of a script answer (see stringByEvaluatingJavaScript).
    static QString scriptAnswerText(const QVariant &answer);

    // The page's scroll geometry, without script.
    WebViewScrollView *scrollView() const { return m_scrollView; }

    // The edit menu (the context menu): the standard editing actions that canPerformAction
    // allows, then the owner's items while text is selected.
    void setMenuItems(const QList<QAction *> &items);
    QList<QAction *> menuItems() const { return m_menuItems; }
    QList<QAction *> editMenuActions() const;
    virtual bool canPerformAction(QWebEnginePage::WebAction action) const;

    // Whether the page's focused element takes typed text (keys then belong to the page).
    bool isEditingText() const;

    // The widget that receives the page's mouse, wheel and key events (for input filters and
    // tests); null until the page has been shown once.
    QWidget *inputWidget() const;
    QWebEnginePage *page() const;

    // The User-Agent every web view of the app sends from now on.
    static void setUserAgentForAllWebViews(const QString &userAgent);

    // Moves the page down (or, negative, up) inside the view by that many points, the view's
    // own children staying where they are: what lies beyond the page's top or end comes into
    // sight, as when a touch screen pulls a page past its ends. 0 puts the page back.
    void setPageShift(int shift);
    int pageShift() const { return m_pageShift; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void loadStarted();
    void loadFinished();
    void loadFailed(const Error &error);  // WebViewError
    void titleChanged(const QString &title);
    // The page's focused element began or ceased to take typed text.
    void editingTextChanged(bool editing);

protected:
    // The page's input events before Chromium sees them; answer true to keep them from the page.
    virtual bool inputEvent(QEvent *event);
    // A key the window answers (Esc, Ctrl+W, F5, going back) rather than the page.
    bool isWindowKey(const QKeyEvent *event) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Tab or Shift+Tab in the page: taken (and acted on) when it is one.
    bool tabStep(const QKeyEvent *event);
    // The page's Tab step answers a moment later: the keys typed after the Tab wait for it, and
    // then go where the Tab put the focus, in order.
    bool keepUntilTabStepped(QEvent *event);
    void tabStepped(bool pageTakesText);
    bool acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame);
    bool askDelegate(const WebViewNavigation &navigation);
    void followCaughtNavigation(const QString &urlText, bool linkClicked);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void writeLargeHtml();
    void reportStart();
    void reportFinish();
    void reportFailure(const Error &error);
    void watchInputWidget();
    void showEditMenu(const QPoint &position);

    QWebEngineView *m_engine = nullptr;
    int m_pageShift = 0;
    WebViewPage *m_page = nullptr;
    WebChannelBridge *m_bridge = nullptr;
    WebViewScrollView *m_scrollView = nullptr;
    QPointer<QWidget> m_inputWidget;
    int m_tabStepsRunning = 0;
    std::vector<std::unique_ptr<QEvent>> m_keysAfterTab;

    WeakDelegate<WebViewDelegate> m_delegate;

    QList<QAction *> m_menuItems;

    bool m_loading = false;
    QUrl m_htmlBaseUrl;        // the base URL of a loadHTMLString whose request is still to come
    bool m_htmlRequestPending = false;
    QString m_largeHtml;       // HTML waiting to be written into its blank document
    bool m_writingLargeHtml = false;
    QUrl m_approvedUrl;        // a caught navigation the delegate allowed, now being followed
    QList<QUrl> m_refusedUrls; // refused main-frame navigations whose start and stop Chromium still reports
};
