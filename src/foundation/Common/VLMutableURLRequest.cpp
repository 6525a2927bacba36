/*
 * Decides which User-Agent the web views and the requests of this class send. The state is shared
 * by the whole process: the desktop text made for this run, the web views' own text, the one last
 * registered and the overwrite flag. Setting up the overwrite captures the web views' own text,
 * registers the desktop one and then raises the flag that setRequestHeader checks; ending it
 * lowers the flag and registers the own text again.
 */
#include "foundation/Common/VLMutableURLRequest.h"

#include "platform/UserDefaults.h"
#include "platform/WebView.h"

#include <QRandomGenerator>
#include <QVariant>
#include <QWebEngineProfile>

namespace {

const QString kStoredWebUserAgentKey = QStringLiteral("DBS_BBUSERAGEENT");
// The user-defaults key whose registered default the web views send.
const QString kWebViewUserAgentKey = QStringLiteral("UserAgent");

struct UserAgentState {
    QString desktop;
    QString webViewOwn;
    bool webViewOwnRead = false;   // the one try per process
    QString registered;
    bool overwriteSetUp = false;
};

UserAgentState &state()
{
    static UserAgentState s;
    return s;
}

// The generator leaves out its upper limit, hence the added one: drawn(0, 9) asks for a number
// below 10 and can give 9.
QString drawn(quint32 low, quint32 high)
{
    // Uniform in [low, high], written as a whole number.
    return QString::number(QRandomGenerator::system()->bounded(low, high + 1));
}

void registerUserAgent(const QString &userAgent)
{
    state().registered = userAgent;
    UserDefaults::standard().registerDefaults({{kWebViewUserAgentKey, userAgent}});
    WebView::setUserAgentForAllWebViews(userAgent);
}

} // namespace

VLMutableURLRequest::VLMutableURLRequest(const QUrl &url, QObject *parent)
    : HttpRequest(url, parent)
{
}

std::unique_ptr<VLMutableURLRequest> VLMutableURLRequest::requestWithURL(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid())
        return nullptr;
    return std::make_unique<VLMutableURLRequest>(url);
}

QString VLMutableURLRequest::PCUserAgent()
{
    QString &desktop = state().desktop;
    if (desktop.isEmpty()) {
        // Drawn once and used twice, so the AppleWebKit and Safari numbers agree: 537 gives
        // "AppleWebKit/537" and "Safari/537".
        const QString webKit = drawn(400, 999);
        desktop = QStringLiteral("Mozilla/5.0 (Macintosh; Intel Mac OS X 10_9_1) AppleWebKit/%1 (KHTML, like Gecko) "
                                 "Chrome/%2.%3.%4.%5 Safari/%6")
                      .arg(webKit, drawn(10, 34), drawn(0, 9), drawn(0, 8999), drawn(0, 99), webKit);
    }
    return desktop;
}

// Looks in memory first, then in the user defaults, and only then asks the engine. A stored value
// that is empty or not a text is passed over.
QString VLMutableURLRequest::defaultUserAgent()
{
    UserAgentState &s = state();
    if (!s.webViewOwn.isEmpty())
        return s.webViewOwn;
    const QVariant stored = UserDefaults::standard().objectForKey(kStoredWebUserAgentKey);
    if (stored.metaType().id() == QMetaType::QString && !stored.toString().isEmpty()) {
        s.webViewOwn = stored.toString();
        return s.webViewOwn;
    }
    if (s.webViewOwnRead)
        return {};
    // Marked before the attempt, so a probe that gives nothing is not repeated in this process.
    s.webViewOwnRead = true;
    // A throw-away profile carries the engine's own User-Agent, whatever the app's web views were
    // told to send since.
    QString own;
    {
        QWebEngineProfile probe;
        own = probe.httpUserAgent();
    }
    if (own.isEmpty())
        return {};
    s.webViewOwn = own;
    UserDefaults::standard().setObject(own, kStoredWebUserAgentKey);
    return own;
}

void VLMutableURLRequest::SetUserAgent(const QString &userAgent)
{
    defaultUserAgent();
    // Only a null text selects the desktop User-Agent; an empty but non-null one is registered as
    // it is.
    registerUserAgent(userAgent.isNull() ? PCUserAgent() : userAgent);
}

void VLMutableURLRequest::ResetApplicationUserAgent()
{
    const QString own = defaultUserAgent();
    if (!own.isEmpty())
        registerUserAgent(own);
}

void VLMutableURLRequest::setupUserAgentOverwrite()
{
    if (state().overwriteSetUp)
        return;
    SetUserAgent(QString());
    state().overwriteSetUp = true;
}

void VLMutableURLRequest::unSetupUserAgentOverwrite()
{
    // The flag falls even when the own User-Agent is unknown, so requests are released in either
    // case.
    state().overwriteSetUp = false;
    ResetApplicationUserAgent();
}

bool VLMutableURLRequest::isUserAgentOverwriteSetUp()
{
    return state().overwriteSetUp;
}

QString VLMutableURLRequest::registeredUserAgent()
{
    return state().registered;
}

void VLMutableURLRequest::setValue(const QString &value, const QString &field)
{
    setRequestHeader(field.toUtf8(), value.toUtf8());
}

// setValue ends here too, so both ways of setting a header meet the same test. The flag is read at
// the moment of the call: a header set before the overwrite is not revisited.
void VLMutableURLRequest::setRequestHeader(const QByteArray &name, const QByteArray &value)
{
    const bool heldToDesktop = state().overwriteSetUp && name.compare("user-agent", Qt::CaseInsensitive) == 0;
    HttpRequest::setRequestHeader(name, heldToDesktop ? PCUserAgent().toUtf8() : value);
}
