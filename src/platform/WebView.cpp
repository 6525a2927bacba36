#include "platform/WebView.h"

#include "platform/DialogLook.h"
#include "platform/KeyCommands.h"
#include "platform/WebChannelBridge.h"
#include "platform/CookieStore.h"
#include "platform/WebViewError.h"
#include "platform/WebViewPage.h"
#include "platform/WebViewScrollView.h"
#include "platform/TypeAhead.h"
#include "platform/WebViewTabFocus.h"

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QMenu>
#include <QNetworkCookie>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QKeyEvent>
#include <QWebEngineView>

#include <cmath>
#include <memory>
#include <utility>

namespace {

// Chromium takes a page handed over in one piece only as a data: URL of at most 2 MiB, and the
// HTML goes into it percent-encoded (a Chinese character takes nine bytes there).
constexpr qsizetype kDataUrlLimit = 2 * 1024 * 1024 - 64;
const char *const kBlankDocument = "<!DOCTYPE html><html><head></head><body></body></html>";

WebViewNavigation::Type navigationTypeOf(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebViewNavigation::Type::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebViewNavigation::Type::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebViewNavigation::Type::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebViewNavigation::Type::Reload;
    default:  // typed by the owner, redirects, script
        return WebViewNavigation::Type::Other;
    }
}

// What lies over the page's edges, in the page's own pixels (the window's are the page's times
// its zoom).
WebViewTabFocus::Hidden hiddenEdgesOf(const QWidget *view, const QWebEnginePage *page)
{
    WebViewTabFocus::Hidden hidden = WebViewTabFocus::hiddenEdges(view);
    const qreal zoom = page && page->zoomFactor() > 0 ? page->zoomFactor() : 1.0;
    hidden.top = int(std::ceil(hidden.top / zoom));
    hidden.bottom = int(std::ceil(hidden.bottom / zoom));
    return hidden;
}

QString errorDomainText(QWebEngineLoadingInfo::ErrorDomain domain)
{
    switch (domain) {
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
        return QStringLiteral("net");
    case QWebEngineLoadingInfo::CertificateErrorDomain:
        return QStringLiteral("certificate");
    case QWebEngineLoadingInfo::HttpErrorDomain:
        return QStringLiteral("http");
    case QWebEngineLoadingInfo::FtpErrorDomain:
        return QStringLiteral("ftp");
    case QWebEngineLoadingInfo::DnsErrorDomain:
        return QStringLiteral("dns");
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        return QStringLiteral("http-status");
    default:
        return QStringLiteral("internal");
    }
}

// JSON text of a list of values, without the brackets: the arguments of a script call.
QString jsonArguments(const QVariantList &values)
{
    const QByteArray json = QJsonDocument(QJsonArray::fromVariantList(values)).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

// Every web view shares the default profile, and with it the app's one cookie store.
void shareCookieStoreOnce()
{
    static const bool shared = [] {
        CookieStore::shared().mirrorInto(QWebEngineProfile::defaultProfile()->cookieStore());
        return true;
    }();
    Q_UNUSED(shared);
}

} // namespace

WebView::WebView(QWidget *parent)
    : QWidget(parent)
{
    shareCookieStoreOnce();
    m_page = new WebViewPage(this);
    m_page->setNavigationHook([this](const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        return acceptNavigation(url, type, isMainFrame);
    });
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    m_page->settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);

    m_engine = new QWebEngineView(this);
    m_engine->setPage(m_page);
    m_engine->setContextMenuPolicy(Qt::CustomContextMenu);
    m_engine->installEventFilter(this);
    connect(m_engine, &QWidget::customContextMenuRequested, this, &WebView::showEditMenu);

    // Placed by hand (see resizeEvent) so that the page can be shifted inside the view.
    m_engine->setGeometry(rect());
    // The view stands for the page in the window's Tab order (Chromium's input widget comes later
    // and would sit at the order's end): focused, it hands the keys to the page.
    setFocusPolicy(Qt::StrongFocus);

    m_bridge = WebChannelBridge::install(m_page);
    connect(m_bridge, &WebChannelBridge::navigationCaught, this, &WebView::followCaughtNavigation);
    connect(m_bridge, &WebChannelBridge::editingTextChanged, this, &WebView::editingTextChanged);
    connect(m_bridge, &WebChannelBridge::clickAnswered, this, [this] { TypeAhead::clickAnswered(m_inputWidget); });
    m_scrollView = new WebViewScrollView(m_page, this);

    connect(m_page, &QWebEnginePage::loadingChanged, this, &WebView::onLoadingChanged);
    connect(m_page, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
    watchInputWidget();
}

WebView::~WebView()
{
    // Nothing the page says while it goes may reach a half-destroyed view.
    m_page->setNavigationHook({});
    m_page->disconnect(this);
    delete std::exchange(m_engine, nullptr);
    delete std::exchange(m_page, nullptr);
}

void WebView::setDelegate(WebViewDelegate *delegate)
{
    m_delegate = delegate;
}

WebViewDelegate *WebView::delegate() const
{
    return m_delegate.get();
}

void WebView::loadHTMLString(const QString &html, const QUrl &baseUrl)
{
    m_htmlBaseUrl = baseUrl;
    m_htmlRequestPending = true;
    const QByteArray utf8 = html.toUtf8();
    if (utf8.toPercentEncoding().size() <= kDataUrlLimit) {
        m_largeHtml.clear();
        m_page->setHtml(html, baseUrl);
        return;
    }
    m_largeHtml = html;
    m_page->setHtml(QString::fromLatin1(kBlankDocument), baseUrl);
}

void WebView::loadRequest(const QWebEngineHttpRequest &request)
{
    m_largeHtml.clear();
    m_htmlRequestPending = false;
    // Chromium sends the shared store's cookies in place of a Cookie header of the load's own;
    // the owner's cookies therefore go into the store for that host first, and are sent with it.
    // They belong to that host alone: without a domain the engine keeps them host-only.
    QByteArray cookieHeader = request.header("Cookie");
    if (!cookieHeader.isEmpty()) {
        QWebEngineCookieStore *webStore = m_page->profile()->cookieStore();
        for (QNetworkCookie cookie : QNetworkCookie::parseCookies(cookieHeader.replace(';', '\n'))) {
            cookie.setDomain(QString());
            cookie.setPath(QStringLiteral("/"));
            webStore->setCookie(cookie, request.url());
        }
    }
    m_page->load(request);
}

void WebView::loadUrl(const QUrl &url)
{
    loadRequest(QWebEngineHttpRequest(url));
}

void WebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}

void WebView::stopLoading()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

bool WebView::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool WebView::canGoForward() const
{
    return m_page->history()->canGoForward();
}

void WebView::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}

void WebView::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}

QUrl WebView::url() const
{
    return m_page->url();
}

QString WebView::title() const
{
    return m_page->title();
}

QString WebView::selectedText() const
{
    return m_page->selectedText();
}

bool WebView::hasSelection() const
{
    return m_page->hasSelection();
}

void WebView::copySelection()
{
    m_page->triggerAction(QWebEnginePage::Copy);
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> done)
{
    if (done)
        m_page->runJavaScript(script, QWebEngineScript::MainWorld, std::move(done));
    else
        m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}

QVariant WebView::evaluateJavaScriptAndWait(const QString &script, int timeoutMs, bool *answered)
{
    // Shared with the callback, which may still come after the wait has given up.
    struct Wait {
        QVariant value;
        bool answered = false;
        QEventLoop *loop = nullptr;
    };
    auto wait = std::make_shared<Wait>();
    m_page->runJavaScript(script, QWebEngineScript::MainWorld, [wait](const QVariant &value) {
        wait->value = value;
        wait->answered = true;
        if (wait->loop)
            wait->loop->quit();
    });
    if (!wait->answered) {
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        limit.setTimerType(Qt::PreciseTimer);  // a coarse timer may give up a little early
        connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        limit.start(qMax(0, timeoutMs));
        wait->loop = &loop;
        // Input waits: a click that arrived meanwhile must not act on a page we are reading.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        wait->loop = nullptr;
    }
    if (answered)
        *answered = wait->answered;
    return wait->answered ? wait->value : QVariant();
}

QString WebView::stringByEvaluatingJavaScript(const QString &script, int timeoutMs)
{
    return scriptAnswerText(evaluateJavaScriptAndWait(script, timeoutMs));
}

QString WebView::scriptCall(const QString &function, const QVariantList &arguments)
{
    return function + QLatin1Char('(') + jsonArguments(arguments) + QStringLiteral(");");
}

QString WebView::scriptAnswerText(const QVariant &answer)
{
    switch (answer.typeId()) {
    case QMetaType::QString:
        return answer.toString();
    case QMetaType::Bool:
        return answer.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(answer.toLongLong());
    case QMetaType::Double:
        return QString::number(answer.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QString();
    }
}

void WebView::setMenuItems(const QList<QAction *> &items)
{
    m_menuItems = items;
}

QList<QAction *> WebView::editMenuActions() const
{
    // What the context at hand allows: Chromium's own flags for the last menu request when there
    // is one, else the selection and the focused field.
    bool canCut = false, canCopy = false, canPaste = false;
    if (const QWebEngineContextMenuRequest *request = m_engine->lastContextMenuRequest()) {
        const auto flags = request->editFlags();
        canCut = flags.testFlag(QWebEngineContextMenuRequest::CanCut);
        canCopy = flags.testFlag(QWebEngineContextMenuRequest::CanCopy);
        canPaste = flags.testFlag(QWebEngineContextMenuRequest::CanPaste);
    } else {
        canCopy = hasSelection();
        canCut = canCopy && isEditingText();
        canPaste = isEditingText();
    }
    QList<QAction *> actions;
    const auto offer = [&](QWebEnginePage::WebAction action, bool possible) {
        if (possible && canPerformAction(action))
            actions.append(m_page->action(action));
    };
    offer(QWebEnginePage::Cut, canCut);
    offer(QWebEnginePage::Copy, canCopy);
    offer(QWebEnginePage::Paste, canPaste);
    offer(QWebEnginePage::SelectAll, true);
    if (hasSelection())
        actions.append(m_menuItems);
    return actions;
}

bool WebView::canPerformAction(QWebEnginePage::WebAction action) const
{
    Q_UNUSED(action);
    return true;
}

bool WebView::isEditingText() const
{
    return m_bridge && m_bridge->isEditingText();
}

QWidget *WebView::inputWidget() const
{
    return m_inputWidget;
}

QWebEnginePage *WebView::page() const
{
    return m_page;
}

void WebView::setUserAgentForAllWebViews(const QString &userAgent)
{
    QWebEngineProfile::defaultProfile()->setHttpUserAgent(userAgent);
}

void WebView::setPageShift(int shift)
{
    if (shift == m_pageShift)
        return;
    m_pageShift = shift;
    // A move only: the page keeps its size, so Chromium lays nothing out again.
    m_engine->move(0, shift);
}

void WebView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    QWidget *page = m_inputWidget ? m_inputWidget.data() : static_cast<QWidget *>(m_engine);
    if (page)
        page->setFocus(event->reason());
}

QSize WebView::sizeHint() const
{
    return m_engine ? m_engine->sizeHint() : QWidget::sizeHint();
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_engine->setGeometry(0, m_pageShift, width(), height());
}

bool WebView::inputEvent(QEvent *event)
{
    Q_UNUSED(event);
    return false;
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_engine && m_engine) {
        // Chromium's input widget comes and goes with the page's renderer.
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildPolished)
            watchInputWidget();
        return false;
    }
    if (watched == m_inputWidget && watched) {
        if (keepUntilTabStepped(event))
            return true;
        if (inputEvent(event))
            return true;
        // A click may follow a link that opens a form: what is typed until the page has answered
        // it waits, for that form or for the page.
        if (event->type() == QEvent::MouseButtonRelease)
            TypeAhead::holdAfterClick(m_inputWidget);
        if (event->type() == QEvent::KeyPress && tabStep(static_cast<QKeyEvent *>(event)))
            return true;
        if (event->type() == QEvent::FocusIn) {
            // Come in by Tab (Shift+Tab) from the window's controls: the page's first (last)
            // element takes the focus.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                m_page->runJavaScript(WebViewTabFocus::stepScript(reason == Qt::TabFocusReason, true, hiddenEdgesOf(this, m_page)),
                                      QWebEngineScript::ApplicationWorld);
        }
        if (event->type() == QEvent::KeyPress && isWindowKey(static_cast<QKeyEvent *>(event))) {
            // Not the page's: an ignored key goes on up to the window's key commands.
            event->ignore();
            return true;
        }
        return false;
    }
    return QWidget::eventFilter(watched, event);
}

bool WebView::tabStep(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool backward = event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier));
    if (!backward && event->key() != Qt::Key_Tab)
        return false;
    // The page steps through its own elements; past its ends the window's controls take the
    // focus. A page that does not answer (loading, or its renderer gone) lets it go at once.
    QPointer<WebView> self(this);
    ++m_tabStepsRunning;
    m_page->runJavaScript(WebViewTabFocus::stepScript(!backward, false, hiddenEdgesOf(this, m_page)), QWebEngineScript::ApplicationWorld,
                          [self, backward](const QVariant &stayed) {
                              if (!self)
                                  return;
                              if (!stayed.toBool() && self->isAncestorOf(QApplication::focusWidget())
                                  && !WebViewTabFocus::focusBeside(self, !backward))
                                  self->m_page->runJavaScript(WebViewTabFocus::stepScript(!backward, true, hiddenEdgesOf(self, self->m_page)),
                                                              QWebEngineScript::ApplicationWorld);
                              // Asked after the step (scripts of a page run in order): where the
                              // keys now are in the page, and whether it takes text.
                              self->m_page->runJavaScript(WebViewTabFocus::focusTakesTextScript(), QWebEngineScript::ApplicationWorld,
                                                          [self](const QVariant &takesText) {
                                                              if (self)
                                                                  self->tabStepped(takesText.toBool());
                                                          });
                          });
    return true;
}

bool WebView::keepUntilTabStepped(QEvent *event)
{
    if (m_tabStepsRunning == 0)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        // Sent on at once, the text would reach the element the Tab is leaving: the step runs in
        // the page's script, after keys that Chromium already has.
        if (int(m_keysAfterTab.size()) < TypeAhead::kLimitKeys)
            m_keysAfterTab.emplace_back(event->clone());
        return true;
    default:
        return false;
    }
}

void WebView::tabStepped(bool pageTakesText)
{
    if (m_tabStepsRunning > 0)
        --m_tabStepsRunning;
    std::vector<std::unique_ptr<QEvent>> keys = std::move(m_keysAfterTab);
    m_keysAfterTab.clear();
    QPointer<WebView> self(this);
    for (size_t i = 0; i < keys.size(); ++i) {
        // A Tab among them steps again: the rest wait for that step.
        if (m_tabStepsRunning > 0) {
            for (size_t j = i; j < keys.size(); ++j)
                m_keysAfterTab.push_back(std::move(keys[j]));
            return;
        }
        QWidget *focus = QApplication::focusWidget();
        // Text for an element of the page that takes none (a button) goes nowhere: sent on, the
        // page would put it in the field it last edited.
        const bool textNowhere = focus == m_inputWidget && !pageTakesText && keys[i]->type() == QEvent::InputMethod;
        if (focus && !textNowhere)
            QCoreApplication::sendEvent(focus, keys[i].get());
        if (!self)
            return;
    }
}

bool WebView::isWindowKey(const QKeyEvent *event) const
{
    const std::optional<KeyCommand> command = KeyCommands::commandFor(event);
    if (!command)
        return false;
    // Backspace belongs to a field being edited in the page.
    return !(event->key() == Qt::Key_Backspace && isEditingText());
}

void WebView::watchInputWidget()
{
    QWidget *widget = m_engine->focusProxy();
    if (!widget || widget == m_inputWidget)
        return;
    if (m_inputWidget)
        m_inputWidget->removeEventFilter(this);
    m_inputWidget = widget;
    widget->installEventFilter(this);
    // After the view's own filter: keys typed before the page answered a click are held first.
    TypeAhead::watchPage(widget);
    // A click gives it the keys; Tab reaches the page through the view's own place in the order.
    widget->setFocusPolicy(Qt::ClickFocus);
}

bool WebView::acceptNavigation(const QUrl &url, QWebEnginePage::NavigationType type, bool isMainFrame)
{
    WebViewNavigation navigation;
    navigation.type = navigationTypeOf(type);
    navigation.mainFrame = isMainFrame;
    navigation.urlText = url.toString(QUrl::FullyEncoded);
    if (isMainFrame && m_htmlRequestPending && url.scheme() == QLatin1String("data")) {
        // Our own HTML load: the owner knows it by its base URL.
        m_htmlRequestPending = false;
        navigation.urlText = m_htmlBaseUrl.toString(QUrl::FullyEncoded);
        navigation.type = WebViewNavigation::Type::Other;
    } else if (isMainFrame && !m_approvedUrl.isEmpty() && url == m_approvedUrl) {
        // A caught link the owner allowed a moment ago: not asked twice.
        m_approvedUrl.clear();
        return true;
    }
    const bool allowed = askDelegate(navigation);
    if (!allowed && isMainFrame) {
        m_refusedUrls.append(url);
        if (m_refusedUrls.size() > 16)
            m_refusedUrls.removeFirst();
    }
    return allowed;
}

bool WebView::askDelegate(const WebViewNavigation &navigation)
{
    WebViewDelegate *d = delegate();
    return d ? d->webViewShouldStartLoad(this, navigation) : true;
}

void WebView::followCaughtNavigation(const QString &urlText, bool linkClicked)
{
    WebViewNavigation navigation;
    navigation.urlText = urlText;
    navigation.type = linkClicked ? WebViewNavigation::Type::LinkClicked : WebViewNavigation::Type::Other;
    if (!askDelegate(navigation))
        return;
    // Allowed: the page follows it here (never in a new window). A text that is no address
    // leads nowhere, as Chromium could not load it.
    const QUrl url = navigation.url();
    if (!url.isValid())
        return;
    m_approvedUrl = url;
    m_page->runJavaScript(scriptCall(QStringLiteral("location.assign"), {url.toString(QUrl::FullyEncoded)}),
                          QWebEngineScript::MainWorld);
}

void WebView::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    const qsizetype refused = m_refusedUrls.indexOf(info.url());
    if (refused >= 0) {
        // Chromium announces a navigation it was told not to make; the owner never asked for it.
        if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus)
            m_refusedUrls.removeAt(refused);
        return;
    }
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_writingLargeHtml = false;
        reportStart();
        break;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        if (!m_largeHtml.isEmpty())
            writeLargeHtml();
        else if (!m_writingLargeHtml)
            reportFinish();
        break;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus: {
        m_largeHtml.clear();
        m_writingLargeHtml = false;
        // ERR_ABORTED is Chromium's word for a load replaced by the next one.
        const bool cancelled = info.status() == QWebEngineLoadingInfo::LoadStoppedStatus || info.errorCode() == -3;
        reportFailure(WebViewError::make(cancelled ? WebViewError::Cancelled : info.errorCode(), info.errorString(),
                                         info.url().toString(QUrl::FullyEncoded), errorDomainText(info.errorDomain())));
        break;
    }
    }
}

void WebView::writeLargeHtml()
{
    const QString html = std::exchange(m_largeHtml, QString());
    m_writingLargeHtml = true;
    const QString script = QStringLiteral("document.open();")
        + scriptCall(QStringLiteral("document.write"), {html}) + QStringLiteral("document.close();");
    QPointer<WebView> self(this);
    m_page->runJavaScript(script, QWebEngineScript::MainWorld, [self](const QVariant &) {
        // A load started meanwhile has taken over; its own finish will be reported.
        if (self && self->m_writingLargeHtml) {
            self->m_writingLargeHtml = false;
            self->reportFinish();
        }
    });
}

void WebView::reportStart()
{
    m_loading = true;
    if (m_bridge)
        m_bridge->clearEditingText();
    watchInputWidget();
    if (WebViewDelegate *d = delegate())
        d->webViewDidStartLoad(this);
    Q_EMIT loadStarted();
}

void WebView::reportFinish()
{
    m_loading = false;
    if (WebViewDelegate *d = delegate())
        d->webViewDidFinishLoad(this);
    Q_EMIT loadFinished();
}

void WebView::reportFailure(const Error &error)
{
    m_loading = false;
    if (WebViewDelegate *d = delegate())
        d->webViewDidFailLoad(this, error);
    Q_EMIT loadFailed(error);
}

void WebView::showEditMenu(const QPoint &position)
{
    const QList<QAction *> actions = editMenuActions();
    if (actions.isEmpty())
        return;
    QMenu menu(this);
    DialogLook::dress(&menu);
    menu.addActions(actions);
    menu.exec(m_engine->mapToGlobal(position));
}
