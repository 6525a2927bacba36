#include "screens/reader/ReplyWebViewController.h"

#include "screens/reader/ReplyQuote.h"
#include "screens/shell/BackButtonLook.h"
#include "platform/AppPaths.h"
#include "platform/CookieStore.h"
#include "platform/CookieStoreWebMirror.h"
#include "platform/FirstRequestReferer.h"
#include "platform/IcuRegex.h"
#include "screens/shell/DraftLeaveQuestion.h"
#include "screens/shell/NLBaseAlert.h"
#include "services/PostDraftKey.h"
#include "services/Settings.h"
#include "platform/Sites.h"
#include "platform/TypeAhead.h"
#include "platform/UiClassRegistry.h"
#include "platform/UserDefaults.h"
#include "platform/WebView.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineHttpRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <algorithm>
#include <utility>

namespace {

const bool registered = [] {
    if (!UiClassRegistry::hasWidget(QStringLiteral("WebView")))
        UiClassRegistry::registerWidget<WebView>(QStringLiteral("WebView"));
    UiClassRegistry::registerViewController<ReplyWebViewController>(QStringLiteral("ReplyWebViewController"));
    return true;
}();

const char *const kStyleScriptName = "molan-reply-web-style";
const char *const kNightScriptName = "molan-reply-web-night";

// The screen's own scripts run apart from the page's: the page can neither see nor replace what
// they use (document.getElementById, String, …).
constexpr quint32 kScreenWorld = QWebEngineScript::ApplicationWorld;

// Added at DocumentReady to every page: the CSS (as one JSON string), and a note of the form a
// submission comes from, with the button that submitted it, so that the form can be sent again
// as the user sent it once the draft is kept.
QString styleScript(const QString &css)
{
    const QString addStyle = WebView::scriptCall(
        QStringLiteral("(function (text) { var css = document.createElement('style'); css.type = 'text/css';"
                       " css.innerHTML = text; (document.body || document.documentElement).appendChild(css); })"),
        {css});
    return addStyle
        + QStringLiteral("\nwindow.addEventListener('submit', function (event) {"
                         " window.molanSubmission = { form: event.target, submitter: event.submitter || null }; }, true);"
                         "\nwindow.addEventListener('focusin', function (event) { var e = event.target;"
                         " if (e && (e.tagName === 'TEXTAREA' || (e.tagName === 'INPUT' && e.type === 'text')))"
                         " window.molanTypingField = e; }, true);");
}

// Added at the page's very start at night, before any of it shows: dark colours for the page and
// its form (the forum's mobile pages are light only).
QString nightScript(const Settings &settings)
{
    const QString css = QStringLiteral(
        ":root { color-scheme: dark; }"
        " html, body { background: %1 !important; color: %2 !important; }"
        " textarea, input, select, button { background: %3 !important; color: %2 !important;"
        " border: 1px solid %4 !important; }"
        " a { color: %5 !important; }")
        .arg(settings.backgroundColor().name(), settings.frontColor().name(), settings.backgroundColor2().name(),
             settings.borderColor().name(), settings.titleSelectedColor().name());
    return WebView::scriptCall(
        QStringLiteral("(function (text) { function add() { var css = document.createElement('style'); css.textContent = text;"
                       " document.documentElement.appendChild(css); }"
                       " if (document.documentElement) { add(); return; }"
                       " new MutationObserver(function (changes, watch) {"
                       "   if (document.documentElement) { watch.disconnect(); add(); } }).observe(document, {childList: true}); })"),
        {css});
}

// The title field of the form that holds the text area `t`: its first text field (a new
// thread's form has one, a reply's none).
const QString kTitleFieldOf = QStringLiteral(
    "function titleFieldOf(t) { var fields = t.form ? t.form.elements : [];"
    " for (var i = 0; i < fields.length; ++i)"
    "   if (fields[i].tagName === 'INPUT' && fields[i].type === 'text') return fields[i];"
    " return null; }");

// The form's text, its title and whether either holds text the user put there: a value that is
// not blank and not the one the page (or the screen's quote, written as the area's markup) gave it.
// A text area's value reads every line break of its markup as "\n": "\r\n" in the markup (the
// quote's) is no change.
const QString kReadForm = QStringLiteral("(function () { ") + kTitleFieldOf
    + QStringLiteral(" var t = document.getElementById('textAreaContainer'); if (!t) return null;"
                     " var title = titleFieldOf(t);"
                     " function lines(v) { return String(v).replace(/\\r\\n?/g, '\\n'); }"
                     " function typed(e) { return !!e && String(e.value).trim() !== '' && lines(e.value) !== lines(e.defaultValue); }"
                     " return { text: String(t.value), title: title ? String(title.value) : null,"
                     " typed: typed(t) || typed(title) }; })()");

// Puts a kept draft back, only into empty fields: a quote the screen was given stays as it is.
const QString kRestoreDraft = QStringLiteral("(function (draft, title) { ") + kTitleFieldOf
    + QStringLiteral(" var t = document.getElementById('textAreaContainer'); if (!t) return;"
                     " var field = titleFieldOf(t); if (field && field.value === '') field.value = title;"
                     " if (t.value !== '') return; t.value = draft; t.focus(); })");

// Gives the caret back to the form: to the field typed in last, else to its text area. Answers
// whether the page holds the form.
const QString kFocusForm = QStringLiteral(
    "(function () { var t = document.getElementById('textAreaContainer'); if (!t) return false;"
    " var field = window.molanTypingField && window.molanTypingField.isConnected ? window.molanTypingField : t;"
    " field.focus(); return true; })()");

// Sends the form again as the user sent it: with its submit button, through the page's own
// submit handlers. A form the page sent by script (no submit event) goes the same way again.
const QString kSubmitAgain = QStringLiteral(
    "(function () { var s = window.molanSubmission; window.molanSubmission = null;"
    " var form = s && s.form && s.form.isConnected ? s.form : null;"
    " if (!form) { var t = document.getElementById('textAreaContainer');"
    "   form = t && t.form ? t.form : (document.forms.length === 1 ? document.forms[0] : null); }"
    " if (!form) return false;"
    " if (!s) form.submit();"
    " else if (s.submitter && s.submitter.form === form) form.requestSubmit(s.submitter);"
    " else form.requestSubmit();"
    " return true; })()");

} // namespace

ReplyWebViewController::ReplyWebViewController(QObject *parent)
    : ThemedStatusBarProgressViewController(QStringLiteral("ReplyWebViewController"), parent)
{
    Q_UNUSED(registered)
}

ReplyWebViewController::~ReplyWebViewController()
{
    // The page answers the scripts still pending as it goes: it goes now, while the screen is
    // whole, and the answers find it closing.
    m_closing = true;
    if (m_webView) {
        m_webView->setDelegate(nullptr);
        m_webView->stopLoading();
        delete m_webView.data();
    }
}

QString ReplyWebViewController::unansweredFormQuestion()
{
    return QStringLiteral("网页还没有回应：现在离开，其中输入的文字可能会丢失。");
}

QString ReplyWebViewController::textAreaScript(const QString &quote)
{
    QString html = quote.toHtmlEscaped();
    html.replace(ReplyQuote::lineBreak().toHtmlEscaped(), ReplyQuote::lineBreak());
    return QStringLiteral("var t = document.getElementById(\"textAreaContainer\"); t.focus(); t.innerHTML = ")
        + WebView::scriptCall(QStringLiteral("String"), {html});
}

QString ReplyWebViewController::forumUrlVerifyReg()
{
    const QString host = IcuRegex::escape(Sites::host(QStringLiteral("forumServer")));
    return QStringLiteral("^https?://(?:(%1/m/post)|(%1/m/list))").arg(host);
}

void ReplyWebViewController::storeForumCookies(const QList<QNetworkCookie> &cookies)
{
    if (cookies.isEmpty())
        return;
    CookieStore::shared().setCookiesFromUrl(cookies, QUrl(Sites::baseUrl(QStringLiteral("forumServer")) + QLatin1Char('/')));
}

QString ReplyWebViewController::draftName() const
{
    return m_draftName.isEmpty() ? QString::fromLatin1(metaObject()->className()) : m_draftName;
}

QString ReplyWebViewController::draftKey() const
{
    return postDraftKey(draftName().toLatin1().constData(), QStringLiteral("initContent"));
}

QString ReplyWebViewController::titleDraftKey() const
{
    return postDraftKey(draftName().toLatin1().constData(), QStringLiteral("postTitle"));
}

void ReplyWebViewController::setCustomCss(const QString &css)
{
    m_customCss = css;
    if (m_webView)
        installStyleScript();
}

void ReplyWebViewController::viewDidLoad()
{
    m_webView = outlet<WebView>(QStringLiteral("webView"));
    m_nav = outlet<QWidget>(QStringLiteral("nav"));
    m_btnBack = outlet<QAbstractButton>(QStringLiteral("btnBack"));
    m_labTitle = outlet<QLabel>(QStringLiteral("labTitle"));
    ThemedStatusBarProgressViewController::viewDidLoad();

    Settings *settings = Settings::defaultSetting();
    if (m_btnBack) {
        BackButtonLook::dress(m_btnBack, settings->night());
        connect(m_btnBack, &QAbstractButton::clicked, this, [this] { backAction(m_btnBack); });
    }
    QPalette palette = view()->palette();
    palette.setColor(QPalette::Window, settings->backgroundColor());
    view()->setPalette(palette);
    view()->setAutoFillBackground(true);
    if (m_labTitle) {
        QPalette labelPalette = m_labTitle->palette();
        labelPalette.setColor(QPalette::WindowText, settings->frontColor());
        m_labTitle->setPalette(labelPalette);
    }
    if (!m_webView)
        return;
    m_webView->setDelegate(this);
    m_webView->installEventFilter(this);
    // What is typed before the page's text area has the caret waits for it.
    TypeAhead::waitForField(view());
    connect(m_webView, &WebView::editingTextChanged, this, [this](bool editing) {
        if (editing && m_formHasCaret)
            giveKeysToForm();
    });
    // The web view shows the screen's colour until the page paints.
    if (QWebEnginePage *page = m_webView->page())
        page->setBackgroundColor(settings->backgroundColor());
    installStyleScript();
    if (settings->night())
        installNightStyle();
    if (!m_replyRequest.url().isEmpty()) {
        showMBActive();
        loadWhenCookiesAreIn();
    }
}

bool ReplyWebViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == m_webView)
        updateMBActive();
    return ThemedStatusBarProgressViewController::eventFilter(watched, event);
}

QRect ReplyWebViewController::MBFrame()
{
    return m_webView ? m_webView->geometry() : ThemedStatusBarProgressViewController::MBFrame();
}

void ReplyWebViewController::vl_viewDidLoad()
{
    if (!m_topTitleString.isNull() && m_labTitle)
        m_labTitle->setText(m_topTitleString);
}

void ReplyWebViewController::installStyleScript()
{
    QWebEnginePage *page = m_webView ? m_webView->page() : nullptr;
    if (!page)
        return;
    for (const QWebEngineScript &old : page->scripts().find(QString::fromLatin1(kStyleScriptName)))
        page->scripts().remove(old);
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kStyleScriptName));
    script.setSourceCode(styleScript(m_customCss));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    script.setWorldId(kScreenWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

void ReplyWebViewController::installNightStyle()
{
    QWebEnginePage *page = m_webView ? m_webView->page() : nullptr;
    if (!page)
        return;
    QWebEngineScript script;
    script.setName(QString::fromLatin1(kNightScriptName));
    script.setSourceCode(nightScript(*Settings::defaultSetting()));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(kScreenWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

void ReplyWebViewController::loadWhenCookiesAreIn()
{
    // The page must go with the login. The web engine's store mirrors the app's; a cookie the app's
    // store took a moment ago (the login, or the creator storing it) may still be on its way into
    // the engine: then the page loads as soon as the engine has taken it, else at once.
    QWebEngineCookieStore *webStore = m_webView->page()->profile()->cookieStore();
    QPointer<CookieStoreWebMirror> mirror = CookieStoreWebMirror::of(webStore);
    const QList<QNetworkCookie> cookies = CookieStore::shared().cookiesForUrl(m_replyRequest.url());
    const auto onItsWay = [mirror, cookies] {
        return mirror && std::any_of(cookies.cbegin(), cookies.cend(),
                                     [&mirror](const QNetworkCookie &cookie) { return mirror->isOnItsWay(cookie); });
    };
    if (!onItsWay()) {
        startLoad();
        return;
    }
    // The mirror hears of each cookie the engine takes before this screen does.
    connect(webStore, &QWebEngineCookieStore::cookieAdded, this, [this, onItsWay] {
        if (!m_loadStarted && !onItsWay())
            startLoad();
    });
    m_cookieWait = new QTimer(this);
    m_cookieWait->setSingleShot(true);
    connect(m_cookieWait, &QTimer::timeout, this, [this] {
        if (!m_loadStarted)
            startLoad();
    });
    m_cookieWait->start(kCookieWaitMs);
}

void ReplyWebViewController::startLoad()
{
    if (m_loadStarted || !m_webView)
        return;
    m_loadStarted = true;
    if (m_cookieWait)
        m_cookieWait->stop();
    QWebEngineHttpRequest request(m_replyRequest.url());
    for (const QByteArray &name : m_replyRequest.rawHeaderList()) {
        if (name.compare("Referer", Qt::CaseInsensitive) != 0)
            request.setHeader(name, m_replyRequest.rawHeader(name));
    }
    FirstRequestReferer::of(m_webView->page())->expect(request.url(), m_replyRequest.rawHeader("Referer"));
    m_webView->loadRequest(request);
}

bool ReplyWebViewController::isSuccessAddress(const QString &urlText) const
{
    if (m_urlVerifyReg.isEmpty())
        return false;
    const IcuRegex pattern(m_urlVerifyReg);
    return pattern.isValid() && pattern.match(urlText).hasMatch;
}

bool ReplyWebViewController::webViewShouldStartLoad(WebView *, const WebViewNavigation &navigation)
{
    if (m_finished)
        return false;
    if (!navigation.mainFrame)
        return true;
    using Type = WebViewNavigation::Type;
    switch (navigation.type) {
    case Type::FormSubmitted:
        if (!m_submitApproved) {
            // Kept first, then sent: a post that fails keeps what was typed.
            saveDraftAndSubmit();
            return false;
        }
        m_submitApproved = false;
        m_formNavigation = true;
        break;
    case Type::Other:
        // A redirect of the form's answer counts; the page's other navigations leave the form.
        if (!m_formNavigation)
            return mayLeavePage(navigation);
        break;
    default:
        // Links, history and reloads never mean the post went through; they leave the form.
        m_formNavigation = false;
        return mayLeavePage(navigation);
    }
    if (!isSuccessAddress(navigation.urlText))
        return true;
    succeed();
    return false;
}

bool ReplyWebViewController::mayLeavePage(const WebViewNavigation &navigation)
{
    // Nothing shown yet (the screen's own first load), or the way away decided (its redirects).
    if (!m_pageShown || m_leaveDecided || !m_webView)
        return true;
    const QUrl target = navigation.url();
    const QUrl shown = m_webView->url();
    // A move within the page leaves nothing behind; a target that is no address leads nowhere.
    if (!target.isValid() || (target.adjusted(QUrl::RemoveFragment) == shown.adjusted(QUrl::RemoveFragment) && target.hasFragment()))
        return true;
    // Asked first, as the way back asks; the page goes there once the answer lets it.
    QPointer<ReplyWebViewController> self(this);
    leaveFormThen([self, target] {
        if (self)
            self->follow(target);
    });
    return false;
}

void ReplyWebViewController::follow(const QUrl &target)
{
    m_leaving = false;
    if (m_finished || !m_webView)
        return;
    m_leaveDecided = true;
    m_webView->loadUrl(target);
}

void ReplyWebViewController::webViewDidStartLoad(WebView *)
{
    if (!m_finished)
        showMBActive();
}

void ReplyWebViewController::webViewDidFailLoad(WebView *, const Error &)
{
    // The web view shows what it could not load; the wheel stops with it. No form took the keys
    // typed meanwhile: they go nowhere, not into an error page.
    m_formNavigation = false;
    m_leaveDecided = false;
    hideMBActive();
    TypeAhead::dropFor(view());
}

void ReplyWebViewController::webViewDidFinishLoad(WebView *)
{
    m_formNavigation = false;
    m_leaveDecided = false;
    m_pageShown = true;
    hideMBActive();
    // The script is the form's (it fills the text area): a page without the form, such as a thread
    // the form links to, is left alone instead of failing on it.
    if (!m_customJavascript.isEmpty())
        runInPage(QStringLiteral("if (document.getElementById('textAreaContainer')) {\n") + m_customJavascript + QStringLiteral("\n}"));
    restoreDraft();
    focusForm();
}

void ReplyWebViewController::focusForm()
{
    // The page's caret shows and takes keys only while the web view has the window's focus.
    QPointer<ReplyWebViewController> self(this);
    runInPage(kFocusForm, [self](const QVariant &holdsForm) {
        if (!self || self->m_closing || self->m_finished || !self->m_webView)
            return;
        if (!holdsForm.toBool()) {
            // A page without the form (a thread it links to): what was typed for the form goes nowhere.
            TypeAhead::dropFor(self->view());
            return;
        }
        if (!self->m_webView->isVisible())
            return;
        self->m_formHasCaret = true;
        self->m_webView->setFocus(Qt::OtherFocusReason);
        self->giveKeysToForm();
    });
}

void ReplyWebViewController::giveKeysToForm()
{
    // The page takes them once it says a field of its own has the caret: until then the keys
    // would go to the page itself (a space scrolls it).
    if (!m_webView || !m_webView->isEditingText() || !m_webView->inputWidget())
        return;
    TypeAhead::deliver(view(), m_webView->inputWidget());
}

void ReplyWebViewController::backAction(QObject *sender)
{
    QPointer<ReplyWebViewController> self(this);
    QPointer<QObject> from(sender);
    leaveFormThen([self, from] {
        if (self)
            self->leave(from);
    });
}

void ReplyWebViewController::leaveFormThen(const std::function<void()> &go)
{
    if (m_finished || m_leaving)
        return;
    m_leaving = true;
    QPointer<ReplyWebViewController> self(this);
    auto read = std::make_shared<FormRead>();
    readForm([self, go, read](const FormText &form) {
        if (!self || self->m_closing || read->settled)
            return;
        read->answered = true;
        read->form = form;
        // The question about a silent page is up: its answer decides what follows.
        if (read->asking)
            return;
        read->settled = true;
        // Asked on a turn of its own, not inside the web engine's answer.
        QTimer::singleShot(0, self, [self, go, form] {
            if (self)
                self->leaveAfterAsking(form, go);
        });
    });
    QTimer::singleShot(kFormAnswerPatienceMs, this, [self, go, read] {
        if (self && !read->settled)
            self->askWhileTheFormIsSilent(read, go);
    });
}

void ReplyWebViewController::askWhileTheFormIsSilent(const std::shared_ptr<FormRead> &read, const std::function<void()> &go)
{
    QPointer<ReplyWebViewController> self(this);
    read->asking = true;
    // "等待" comes first: Enter waits on, Esc stays.
    const qint64 answer = NLBaseAlert::ModeAlertTitleMessageCancelButtonTitleConfirmButtonTitleOtherButtonTitle(
        QString(), unansweredFormQuestion(), QStringLiteral("取消"), QStringLiteral("等待"), QStringLiteral("离开"));
    if (!self)
        return;
    read->asking = false;
    if (m_finished) {
        read->settled = true;
        m_leaving = false;
        return;
    }
    if (answer == 1 && !read->answered) {
        // Waiting on: the page's answer goes on as always; asked again if it stays silent.
        QTimer::singleShot(kFormAnswerPatienceMs, this, [self, go, read] {
            if (self && !read->settled)
                self->askWhileTheFormIsSilent(read, go);
        });
        return;
    }
    read->settled = true;
    if (answer != 1 && answer != 2) {
        m_leaving = false;
        focusForm();
        return;
    }
    // The page answered meanwhile: what it holds is asked about as always.
    if (read->answered)
        leaveAfterAsking(read->form, go);
    else
        go();
}

void ReplyWebViewController::leaveAfterAsking(const FormText &form, const std::function<void()> &go)
{
    if (m_finished) {
        m_leaving = false;
        return;
    }
    if (form.typed) {
        QPointer<ReplyWebViewController> self(this);
        const bool stays = DraftLeaveQuestion::askStays(view(), this, [this] { dropDraft(); }, [this, form] { keepDraft(form); });
        if (!self)
            return;
        if (stays || m_finished) {
            m_leaving = false;
            // Staying: what is typed next goes into the form again.
            if (!m_finished)
                focusForm();
            return;
        }
    }
    go();
}

void ReplyWebViewController::leave(QObject *sender)
{
    m_finished = true;
    hideMBActive();
    ThemedStatusBarProgressViewController::backAction(sender);
}

ReplyWebViewController::FormText ReplyWebViewController::formTextFrom(const QVariant &answer)
{
    const QVariantMap fields = answer.toMap();
    FormText form;
    form.text = fields.value(QStringLiteral("text")).toString();
    const QVariant title = fields.value(QStringLiteral("title"));
    if (title.typeId() == QMetaType::QString)
        form.title = title.toString();
    form.typed = fields.value(QStringLiteral("typed")).toBool();
    return form;
}

void ReplyWebViewController::readForm(const std::function<void(const FormText &)> &done)
{
    // Answered once: by the page, or without a form when there is no page to hold one.
    auto answered = std::make_shared<bool>(false);
    auto ended = std::make_shared<QMetaObject::Connection>();
    const auto answer = [answered, ended, done](const FormText &form) {
        if (*answered)
            return;
        *answered = true;
        QObject::disconnect(*ended);
        done(form);
    };
    QWebEnginePage *page = m_webView ? m_webView->page() : nullptr;
    if (!page || page->renderProcessPid() == 0) {
        answer(FormText());
        return;
    }
    // A page whose renderer ended holds nothing any more, and will not answer.
    *ended = connect(page, &QWebEnginePage::renderProcessTerminated, this, [answer] { answer(FormText()); });
    runInPage(kReadForm, [answer](const QVariant &result) { answer(formTextFrom(result)); });
}

void ReplyWebViewController::keepDraft(const FormText &form)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(form.text, draftKey());
    if (!form.title.isNull())
        defaults.setObject(form.title, titleDraftKey());
    defaults.synchronize();
}

void ReplyWebViewController::dropDraft()
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.removeObjectForKey(draftKey());
    defaults.removeObjectForKey(titleDraftKey());
    defaults.synchronize();
}

void ReplyWebViewController::saveDraftAndSubmit()
{
    QPointer<ReplyWebViewController> self(this);
    runInPage(kReadForm, [self](const QVariant &answer) {
        if (!self || self->m_closing || self->m_finished)
            return;
        if (answer.typeId() == QMetaType::QVariantMap)
            self->keepDraft(formTextFrom(answer));
        self->m_submitApproved = true;
        self->runInPage(kSubmitAgain, [self](const QVariant &sent) {
            // A form the page took away (or that refused to go) is not waited for.
            if (self && !self->m_closing && !sent.toBool())
                self->m_submitApproved = false;
        });
    });
}

void ReplyWebViewController::restoreDraft()
{
    const UserDefaults &defaults = UserDefaults::standard();
    const QString draft = defaults.stringForKey(draftKey());
    const QString title = defaults.stringForKey(titleDraftKey());
    if (draft.isEmpty() && title.isEmpty())
        return;
    runInPage(WebView::scriptCall(kRestoreDraft, {draft, title}));
}

void ReplyWebViewController::succeed()
{
    m_finished = true;
    hideMBActive();
    dropDraft();
    showStatusBarMessage(m_successMsgString.isEmpty() ? QStringLiteral("回复成功！") : m_successMsgString);
    if (auto sent = std::exchange(m_sentHandler, nullptr))
        sent();
    // Not from inside the web engine's navigation question: the web view goes with the screen.
    QPointer<ReplyWebViewController> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->dismissViewControllerAnimated(true);
    });
}

void ReplyWebViewController::runInPage(const QString &script, const std::function<void(const QVariant &)> &done)
{
    QWebEnginePage *page = m_webView ? m_webView->page() : nullptr;
    if (!page)
        return;
    if (done)
        page->runJavaScript(script, kScreenWorld, done);
    else
        page->runJavaScript(script, kScreenWorld);
}
