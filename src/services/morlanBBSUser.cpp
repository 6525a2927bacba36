/*
 * Logs a forum user in over HTTP, by the password form or from the answer of a social sign-in, and
 * keeps the cookies and user details that later requests need. The password route repeats
 * loginHandle(), which posts the form, visits the passport hosts named by the redirect and then
 * reads what the head scripts set, until it succeeds, fails or is cancelled. Cookies pass from one
 * visit to the next in a local jar and reach the login's temp jar at the end. A simulated visit to
 * the forum root yields further cookies, which requestCookies() adds to those of the login.
 * Requests for the verification code and for deleting messages are built here too.
 */
#include "services/morlanBBSUser.h"

#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "services/BBSCookies.h"
#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSMsgItem.h"
#include "forum/html/HTMLNode.h"
#include "forum/html/HTMLParser.h"
#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RegistrableDomain.h"
#include "platform/RunLoopWait.h"
#include "platform/Sites.h"
#include "foundation/Common/Utility.h"
#include "platform/CookieStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QUrlQuery>

namespace {

const QString kPassport = QStringLiteral("passport");
// Visited in this order once the redirect has been accepted; the passport itself is in the list,
// so it is also asked to plant for its own parent domain.
const QStringList kPlantingPassports{QStringLiteral("passport"), QStringLiteral("sisterPassport1"),
                                     QStringLiteral("sisterPassport2"), QStringLiteral("sisterPassport3")};
constexpr double kLoginTimeoutSeconds = 60.0;
constexpr qint64 kScriptCookieLifeSeconds = 2592000; // 30 days

QString signinValue(const QString &key)
{
    // Read once, at the first call, and kept until the process ends, so a change to the file shows
    // only after a restart. A missing key gives an empty string.
    static const QVariantMap table = PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("signin.plist"))).toMap();
    return table.value(key).toString();
}

QString loginPage()
{
    return Sites::url(kPassport, QStringLiteral("/login.jsp"));
}

bool isMainThread()
{
    // With no application object the answer is false, and runExchange() then takes the blocking
    // route.
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// "a=1&b=2" into its pairs (items without '=' left out); the first of each key wins.
QList<QPair<QString, QString>> pairsOf(const QString &value)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString &item : value.split(QLatin1Char('&'))) {
        // Only the first '=' splits, so a value may hold more of them: "k=ab=" becomes k and
        // "ab=".
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        pairs.append({item.left(eq), item.mid(eq + 1)});
    }
    return pairs;
}

QString firstValue(const QList<QPair<QString, QString>> &pairs, const QString &key)
{
    for (const auto &pair : pairs) {
        if (pair.first == key)
            return pair.second;
    }
    // The null string marks an absent key; visitAndCollect() relies on it to know that a value is
    // still wanted.
    return QString();
}

} // namespace

// ---- fixed answers ----

QString morlanBBSUser::userRegLinker() const { return Sites::url(kPassport, QStringLiteral("/register")); }
QString morlanBBSUser::EULA() const { return Sites::url(QStringLiteral("serviceSite"), QStringLiteral("/guize/regist.do")); }
QString morlanBBSUser::QQAppId() const { return signinValue(QStringLiteral("QQAppId")); }
QString morlanBBSUser::QQRedirectURI() const { return Sites::url(kPassport, QStringLiteral("/login/qq.do")); }
QString morlanBBSUser::QQWeiboAppId() const { return signinValue(QStringLiteral("QQWeiboAppId")); }
QString morlanBBSUser::QQWeiboRedirectURI() const { return Sites::url(kPassport, QStringLiteral("/login/txwb.do")); }
QString morlanBBSUser::SinaWeiboAppId() const { return signinValue(QStringLiteral("SinaWeiboAppId")); }
QString morlanBBSUser::SinaWeiboRedirectURI() const { return Sites::url(kPassport, QStringLiteral("/login/sinaweibo.do")); }

QString morlanBBSUser::getUID() const
{
    return getUserInfoObjectForKey(QStringLiteral("idWriter")).toString();
}

QString morlanBBSUser::getUserIDFromCookie(const QList<QNetworkCookie> &cookies) const
{
    for (const QNetworkCookie &cookie : cookies) {
        if (cookie.name() != "user")
            continue;
        // The first cookie named user decides, even if it holds no id; later ones are not looked
        // at. From "w=ab&id=42" the pattern takes 42.
        const IcuRegex::Match match = IcuRegex(QStringLiteral("id=(\\d+)")).match(QString::fromUtf8(cookie.value()));
        return match.hasMatch ? match.captured(1) : QString();
    }
    return QString();
}

double morlanBBSUser::getTime()
{
    return double(QDateTime::currentMSecsSinceEpoch());
}

QString morlanBBSUser::parentDomainOf(const QString &role)
{
    const QString host = Sites::host(role);
    // The leading dot put before a domain lets the cookie reach the sibling hosts under it, not
    // just this one.
    const QString domain = RegistrableDomain::of(host);
    // A host with no registrable domain (an address) keeps its cookies to itself.
    return domain.isEmpty() ? host : QLatin1Char('.') + domain;
}

// Runs the request to its end on either kind of thread, and returns true only if it ended without
// an error. Off the main thread it blocks; on the main thread it starts the request asynchronously
// and waits through RunLoopWait for one of the two end signals. The login callers ignore the
// result and judge the response itself.
bool morlanBBSUser::runExchange(HttpRequest &request)
{
    if (!isMainThread())
        return request.startSynchronous();
    bool ended = false;
    QObject::connect(&request, &HttpRequest::finished, &request, [&ended] { ended = true; });
    QObject::connect(&request, &HttpRequest::failed, &request, [&ended] { ended = true; });
    request.startAsynchronous();
    // The wait outlasts the request's own time-out by five seconds, so that an ordinary time-out
    // can still arrive as a failure: 60 seconds give a limit of 65000 ms.
    RunLoopWait::waitUntil([&ended] { return ended; }, int(request.timeoutSeconds() * 1000) + 5000, 10);
    // Both lambdas refer to the local flag, so a request still under way has to be stopped before
    // this frame is gone.
    if (!ended)
        request.clearDelegatesAndCancel();
    return ended && request.error().isNull();
}

// ---- login ----

bool morlanBBSUser::backgroundLoginHandleWithError(Error *error)
{
    return handleUserLoginToBBS(error);
}

// Repeats the login until it succeeds, is cancelled or fails for a reason that a verification code
// can't cure. Only state 1 goes round again, and the typed code travels to the next loginHandle()
// call through the vc temp key.
bool morlanBBSUser::handleUserLoginToBBS(Error *error)
{
    // A code left over from an earlier login would otherwise be sent with the first form.
    removeLoginTempKey(QStringLiteral("vc"));
    Error failure;
    for (;;) {
        int state = 0;
        const QVariant code = getLoginTempObjectForKey(QStringLiteral("vc"));
        // A null code means none was typed, and loginHandle() then leaves vc out of the form; an
        // empty but non-null one is still sent.
        const bool success = loginHandle(&state, code.isValid() ? code.toString() : QString());
        // A login the user cancelled does not end logged in, however far the exchange got.
        if (success && !isCanceledLogin())
            return true;
        // Tested before the state, so a cancelled login reports 999 whatever the server answered.
        if (isCanceledLogin()) {
            failure = makeErrorForErrorMessage(999, QStringLiteral("取消登陆！"));
            break;
        }
        if (state == 1) {
            if (!showVCCheck())
                break;
            bool cancelled = false;
            const QString typed = CheckValideCode(&cancelled, loginPage(), QString());
            // Only null counts as giving up; an empty entry is stored and tried like any other
            // code.
            if (typed.isNull()) {
                failure = makeErrorForErrorMessage(3, QStringLiteral("取消验证，退出登陆！"));
                break;
            }
            setLoginTempKey(QStringLiteral("vc"), typed);
            RunLoopWait::spin(500);
            continue;
        }
        // State 0 covers whatever has no message of its own: an unreadable page, an unknown error
        // text, or an answer lacking the cookies or the user details.
        failure = state == 2 ? makeErrorForErrorMessage(2, QStringLiteral("超过当天登陆次数"))
                             : makeErrorForErrorMessage(state, QStringLiteral("未知错误"));
        break;
    }
    if (error)
        *error = failure;
    return false;
}

// Makes one login attempt. It returns true only with an sso cookie or script-set cookies, and with
// both id and k known. On failure *state tells the caller how to go on: 1 asks for a verification
// code, 2 is the daily limit, 0 is the rest.
bool morlanBBSUser::loginHandle(int *state, const QString &code)
{
    *state = 0;
    HttpRequest request(QUrl(Sites::url(kPassport, QStringLiteral("/login"))));
    request.setRequestMethod("POST");
    request.setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request.setRequestHeader("Referer", loginPage().toUtf8());
    request.setRequestHeader("Origin", Sites::baseUrl(kPassport).toUtf8());
    request.setRequestHeader("Accept-Encoding", "sdch");
    setRequestCurrentUserAgent(&request);
    request.setAllowCompressedResponse(false);
    request.addPostValue(QStringLiteral("vwriter"), name());
    request.addPostValue(QStringLiteral("vpassword"), password());
    request.addPostValue(QStringLiteral("rmflag"), QStringLiteral("1"));
    if (!code.isNull())
        request.addPostValue(QStringLiteral("vc"), code);
    request.setPostStringEncoding("UTF-8");
    request.setTimeoutSeconds(kLoginTimeoutSeconds);
    // The shared store stays on: the cookie of the last code picture goes with the form.
    setMCurrentRequest(&request);
    // The result is not looked at; what counts is whether a body can be parsed from the response
    // below.
    runExchange(request);
    // The request lives on this stack, so the shared pointer to it must not outlast the exchange.
    setMCurrentRequest(nullptr);

    BBSCookies collected;
    // The cookies of the form's answer start the jar that visitAndCollect() carries from host to
    // host.
    collected.addSessionCookies(request.responseCookies());

    const auto parser = BBSHtmlParser::initWithGBKData(request.responseData());
    const HTMLNode body = parser ? parser->body() : HTMLNode();
    if (body.isNull())
        return false;

    const HTMLNode errorNode = body.findChildWithAttributeMatchingNameAllowPartial(QStringLiteral("id"), QStringLiteral("errMsg"), false);
    // An error node ends the attempt before any redirect is visited. The state rests on the
    // wording of its text, so these literals have to match what the page says.
    if (!errorNode.isNull()) {
        const QString message = errorNode.allContents();
        qCInfo(lcMolan).noquote() << message;
        setLatestErrorMessage(message);
        if (message.contains(QStringLiteral("请输入验证码")))
            *state = 1;
        else if (message.contains(QStringLiteral("超过当天登陆次数")))
            *state = 2;
        return false;
    }

    // The redirect script: a script right under the body that sets location.href.
    QString redirect;
    // Only direct children of the body are searched, and the first script that mentions
    // location.href ends the search even if no double-quoted address is found in it.
    for (const HTMLNode &child : body.children()) {
        if (child.tagName() != QLatin1String("script") || !child.allContents().contains(QStringLiteral("location.href")))
            continue;
        const IcuRegex::Match match = IcuRegex(QStringLiteral("href=\"(\\S+?)\"")).match(child.allContents());
        if (match.hasMatch)
            redirect = match.captured(1);
        break;
    }
    // The list stays empty when the redirect is missing, leaves the domain or lacks a parameter.
    // visitAndCollect() then does nothing, and only the head scripts can still complete the login.
    QList<QUrl> visits;
    const QUrl redirectUrl(redirect);
    // The redirect is followed only inside the passport's domain: the login cookies go nowhere else.
    if (!redirect.isEmpty() && redirectUrl.isValid() && !redirectUrl.isRelative()
        && Sites::isHostOfRoleDomain(kPassport, redirectUrl.host())) {
        const QUrlQuery query(redirectUrl);
        const QString t = query.queryItemValue(QStringLiteral("t"), QUrl::FullyDecoded);
        const QString c = query.queryItemValue(QStringLiteral("c"), QUrl::FullyDecoded);
        const QString k = query.queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded);
        // All three parameters have to be present, though an empty value passes.
        if (query.hasQueryItem(QStringLiteral("t")) && query.hasQueryItem(QStringLiteral("c")) && query.hasQueryItem(QStringLiteral("k"))) {
            // The redirect itself goes first, so its cookies are already in the jar when the
            // listed passports are visited.
            visits.append(redirectUrl);
            for (const QString &role : kPlantingPassports) {
                QUrl planting(Sites::url(role, QStringLiteral("/online/domain.jsp")));
                QUrlQuery plant;
                // The values were fully decoded above and QUrlQuery expects encoded ones, so they
                // are encoded again: a value a&b goes out as a%26b and does not split the query.
                plant.addQueryItem(QStringLiteral("t"), QString::fromUtf8(QUrl::toPercentEncoding(t)));
                plant.addQueryItem(QStringLiteral("c"), QString::fromUtf8(QUrl::toPercentEncoding(c)));
                plant.addQueryItem(QStringLiteral("k"), QString::fromUtf8(QUrl::toPercentEncoding(k)));
                // The domain differs for each passport, while t, c and k are the same for all of
                // them.
                plant.addQueryItem(QStringLiteral("domain"), QString::fromUtf8(QUrl::toPercentEncoding(parentDomainOf(role))));
                planting.setQuery(plant);
                visits.append(planting);
            }
        }
    } else if (!redirect.isEmpty()) {
        qWarning("login: the redirect leaves the passport's domain; not followed");
    }

    bool hasSso = false;
    // These stay null until found. Null, not empty, is the sign that a later source may still fill
    // them.
    QString id, w, k;
    visitAndCollect(visits, redirect, collected, &hasSso, &id, &w, &k);

    // Head scripts may set the cookies and the user details themselves.
    bool scriptCookies = false;
    QVariantMap extra;
    const HTMLNode head = parser->mHTMLParser() ? parser->mHTMLParser()->head() : HTMLNode();
    for (const HTMLNode &script : head.isNull() ? QList<HTMLNode>() : head.findChildTags(QStringLiteral("script"))) {
        if (isCanceledLogin())
            break;
        QVariantMap pairs;
        const auto cookies = cookieFromJScriptContentParser(script.allContents(), &pairs);
        if (cookies && !cookies->isEmpty()) {
            // Script cookies go straight into the temp jar, not into collected, so they are there
            // even when the attempt then returns false.
            loginTempCookies()->addSessionCookies(*cookies);
            scriptCookies = true;
        }
        // What the visits found wins: a script pair only fills an id, w or k that is still null.
        // Everything else, a repeat of a filled key included, lands in extra and is stored with
        // the user info.
        for (auto it = pairs.constBegin(); it != pairs.constEnd(); ++it) {
            QString *known = it.key() == QLatin1String("id") ? &id : it.key() == QLatin1String("w") ? &w : it.key() == QLatin1String("k") ? &k : nullptr;
            if (known && known->isNull())
                *known = it.value().toString();
            else
                extra.insert(it.key(), it.value());
        }
    }

    // The old details are removed only when the new id and k are both known; an attempt that lacks
    // either leaves the stored user info as it was.
    if (!k.isNull() && !id.isNull()) {
        removeUserInfo();
        // The script pairs go in first, so that idWriter, Key and user replace any pair of the
        // same name.
        QVariantMap info = extra;
        info.insert(QStringLiteral("idWriter"), id);
        info.insert(QStringLiteral("Key"), k);
        info.insert(QStringLiteral("user"), w.isNull() ? QString(QLatin1String("")) : w);
        for (auto it = info.constBegin(); it != info.constEnd(); ++it)
            setUserInfoKey(it.key(), it.value());
    }
    const bool success = (hasSso || scriptCookies) && !k.isNull() && !id.isNull();
    // Cookies from the form and the visits reach the temp jar only after a complete login.
    if (success)
        loginTempCookies()->addSessionCookies(collected.cookieList());
    return success;
}

// Visits the addresses in order and adds the cookies of each answer to collected, so that the next
// visit can send them on. After each visit the whole jar is searched for sso and for id, w and k;
// a value already set is not overwritten, so the first source wins. Cancelling takes effect
// between two visits.
void morlanBBSUser::visitAndCollect(const QList<QUrl> &visits, const QString &referer, BBSCookies &collected, bool *hasSso,
                                    QString *id, QString *w, QString *k)
{
    for (const QUrl &url : visits) {
        if (isCanceledLogin())
            break;
        HttpRequest visit(url);
        visit.setRequestHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,*/*;q=0.8");
        visit.setRequestHeader("Referer", referer.toUtf8());
        setRequestCurrentUserAgent(&visit);
        visit.setAllowCompressedResponse(false);
        // The store is off so that a visit sends the cookies collected during this login and not
        // whatever the store holds.
        visit.setUseCookieStore(false);
        // Each host gets only the cookies that match it.
        visit.setRequestCookies(collected.cookieList());
        setMCurrentRequest(&visit);
        // The result is ignored, so a host that does not answer leaves the others their turn.
        runExchange(visit);
        setMCurrentRequest(nullptr);
        collected.addSessionCookies(visit.responseCookies());

        // This looks at the whole jar, so an sso cookie from the form's own answer counts too, but
        // only once a visit has been made.
        if (collected.isContainCookieName(QStringLiteral("sso")))
            *hasSso = true;
        if (id->isNull() || w->isNull() || k->isNull()) {
            if (const auto user = collected.cookieForName(QStringLiteral("user"))) {
                const QString value = QString::fromUtf8(user->value());
                // A user cookie with a single pair is passed over. From "w=ab&id=42" w becomes ab
                // and id becomes 42.
                if (value.contains(QLatin1Char('&'))) {
                    const auto pairs = pairsOf(value);
                    if (w->isNull())
                        *w = firstValue(pairs, QStringLiteral("w"));
                    if (id->isNull())
                        *id = firstValue(pairs, QStringLiteral("id"));
                }
            }
            // The key comes from the temp cookie, which needs no '&': "k=7" alone is enough.
            if (const auto temp = collected.cookieForName(QStringLiteral("temp"))) {
                if (k->isNull())
                    *k = firstValue(pairsOf(QString::fromUtf8(temp->value())), QStringLiteral("k"));
            }
        }
    }
}

// Reads document.cookie assignments out of a script's text without running it. The text is cut at
// each assignment, and each usable piece gives one cookie. The result is nullopt when the text
// never mentions "cookie", otherwise a list that may be empty. outUserInfo is written only in the
// second case and receives the pairs held by the user and temp cookies.
std::optional<QList<QNetworkCookie>> morlanBBSUser::cookieFromJScriptContentParser(const QString &text, QVariantMap *outUserInfo)
{
    if (text.isEmpty() || !text.contains(QStringLiteral("cookie")))
        return std::nullopt;
    QVariantMap info;
    QList<QNetworkCookie> cookies;
    const qint64 nowSeconds = QDateTime::currentSecsSinceEpoch();
    // The separator is matched exactly, so an assignment written with spaces around '=' does not
    // start a new piece.
    for (QString piece : text.split(QStringLiteral("document.cookie="))) {
        piece = NSString_filter::filterControlString(piece);
        piece.remove(QLatin1Char('\''));
        // A piece needs both signs, which drops plain script text ahead of the first assignment
        // unless it happens to hold both.
        if (!piece.contains(QLatin1Char('=')) || !piece.contains(QLatin1Char(';')))
            continue;
        QString name, value, path, domain;
        bool hasName = false, hasExpiry = false, hasPath = false, hasDomain = false;
        // Only the first '=' of a part splits it: "user=w=ab&id=42; path=/" gives the name user,
        // the value w=ab&id=42 and the path /. The first part that is no known attribute names the
        // cookie; later ones are ignored, so script text behind the assignment can't rename it.
        for (const QString &rawPart : piece.split(QLatin1Char(';'))) {
            const QString part = rawPart.trimmed();
            const qsizetype eq = part.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString attribute = part.left(eq).trimmed();
            const QString rest = part.mid(eq + 1);
            if (attribute.compare(QLatin1String("expires"), Qt::CaseInsensitive) == 0) {
                hasExpiry = true; // whatever date it names: 30 days from now
            } else if (attribute.compare(QLatin1String("path"), Qt::CaseInsensitive) == 0) {
                if (!hasPath) {
                    path = rest;
                    hasPath = true;
                }
            } else if (attribute.compare(QLatin1String("domain"), Qt::CaseInsensitive) == 0) {
                if (!hasDomain) {
                    domain = rest;
                    hasDomain = true;
                }
            } else if (!hasName) {
                name = attribute;
                value = rest;
                hasName = true;
            }
        }
        if (!hasName || name.isEmpty())
            continue;
        // The ct and et items are rewritten from this machine's clock, et lying 2592000 seconds
        // after now. If now were 1000000, "ct=5&et=9" would become "ct=1000000&et=3592000". Items
        // with other names keep their value, and those without '=' are dropped.
        if (name == QLatin1String("time") && value.contains(QLatin1Char('&'))) {
            QStringList items;
            for (const QString &item : value.split(QLatin1Char('&'))) {
                const QStringList parts = item.split(QLatin1Char('='));
                if (!item.contains(QLatin1Char('=')) || parts.size() < 2)
                    continue;
                QString itemValue = item.mid(item.indexOf(QLatin1Char('=')) + 1);
                if (parts.first().contains(QLatin1String("ct")))
                    itemValue = QString::number(nowSeconds);
                else if (parts.first().contains(QLatin1String("et")))
                    itemValue = QString::number(nowSeconds + kScriptCookieLifeSeconds);
                items << parts.first() + QLatin1Char('=') + itemValue;
            }
            value = items.join(QLatin1Char('&'));
        } else if (name == QLatin1String("user") || name.contains(QLatin1String("temp"))) {
            // loginHandle() looks for id, w and k among these pairs. If two cookies carry the same
            // key, the later one stays.
            for (const QString &item : value.split(QLatin1Char('&'))) {
                const QStringList parts = item.split(QLatin1Char('='));
                if (item.contains(QLatin1Char('=')) && parts.size() >= 2)
                    info.insert(parts.at(0), parts.at(1));
            }
        }
        // Expiry, path and domain are set only if the script named them. Properties that make no
        // cookie are dropped below without ending the loop.
        QVariantMap properties{{QStringLiteral("Name"), name}, {QStringLiteral("Value"), value}};
        if (hasExpiry)
            properties.insert(QStringLiteral("Expires"), QDateTime::currentDateTimeUtc().addSecs(kScriptCookieLifeSeconds));
        if (hasPath)
            properties.insert(QStringLiteral("Path"), path);
        if (hasDomain)
            properties.insert(QStringLiteral("Domain"), domain);
        if (const auto cookie = BBSCookies::cookieWithProperties(properties))
            cookies.append(*cookie);
    }
    if (outUserInfo)
        *outUserInfo = info;
    return cookies;
}

void morlanBBSUser::backgroundLoginHandleFinished()
{
    simulateWebView();
}

// ---- check and hidden visit ----

bool morlanBBSUser::backgroundLoginCheckHandle()
{
    // Decides from the cookies already held, without asking the server: an sso cookie in either of
    // two spellings is enough. A positive answer also starts the simulated visit to the forum
    // root.
    const auto login = cookies();
    if (!login || login->count() == 0
        || (!login->isContainCookieName(QStringLiteral("sso")) && !login->isContainCookieName(QStringLiteral("SSO"))))
        return false;
    const QUrl root(Sites::baseUrl(QStringLiteral("forumServer")) + QLatin1Char('/'));
    // The login's temp cookies are put in the shared store before the visit starts; an empty jar
    // leaves the store untouched.
    const QList<QNetworkCookie> running = loginTempCookies()->cookieList();
    if (!running.isEmpty())
        CookieStore::shared().setCookiesFromUrl(running, root);
    simulateWebView();
    return true;
}

void morlanBBSUser::simulateWebView()
{
    simulateWebURL(Sites::baseUrl(QStringLiteral("forumServer")) + QLatin1Char('/'), cookies()->cookieList());
}

// Chooses which cookies of a simulated visit to keep and puts them in the jar that
// requestCookies() adds to the login's own. No result is treated like an empty one, and
// cleanSimulateWebView() runs in either case.
void morlanBBSUser::handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &result)
{
    static const QStringList kept{QStringLiteral("_guid"), QStringLiteral("wl_user"), QStringLiteral("vk"),
                                  QStringLiteral("_visit"), QStringLiteral("_ptime"), QStringLiteral("_cid")};
    // From the first name containing vk onwards every cookie is kept, so the order of the answer
    // matters: of ab, vk, cd the first is left out and the other two are taken.
    bool afterVk = false;
    bool sawMessage = false;
    for (const QNetworkCookie &cookie : result.value_or(QList<QNetworkCookie>())) {
        const QString name = QString::fromUtf8(cookie.name());
        if (name.contains(QLatin1String("vk")))
            afterVk = true;
        if (name.contains(QLatin1String("ml_msg")))
            sawMessage = true;
        bool take = afterVk;
        for (const QString &part : kept)
            take = take || name.contains(part);
        if (!take)
            continue;
        if (!temp_Cookies())
            setTemp_Cookies(std::make_shared<BBSCookies>());
        temp_Cookies()->addSessionCookie(cookie);
    }
    // An ml_msg cookie is made up only if the visit brought none and the jar exists, whether from
    // this visit or an earlier one. The jar is created with the first cookie kept, so without any
    // there is nothing to add to.
    if (!sawMessage && temp_Cookies()) {
        QNetworkCookie made("ml_msg", QStringLiteral("%1_%2_11_0_0_0_0_5_1_5_0").arg(Utility::datetime13(), getUID()).toUtf8());
        made.setPath(QStringLiteral("/"));
        made.setDomain(parentDomainOf(QStringLiteral("forumServer")));
        temp_Cookies()->addSessionCookie(made);
    }
    cleanSimulateWebView();
}

QList<QNetworkCookie> morlanBBSUser::requestCookies() const
{
    if (!logined() || cookies()->count() == 0)
        return {};
    // The list is built in a new jar, so that joining the two sets leaves the login cookies as
    // they are.
    BBSCookies list;
    list.addSessionCookies(cookies()->cookieList());
    if (const auto temp = temp_Cookies())
        list.addSessionCookies(temp->cookieList());
    return list.cookieList();
}

void morlanBBSUser::logout()
{
    // The visit's cookies belong to the user who is leaving; kept, they would go out with the
    // requests of the next login.
    setTemp_Cookies(nullptr);
    BBSUser::logout();
}

// ---- social sign-in ----

bool morlanBBSUser::OtherLogin(int type, HttpRequest *request, QString *stateMessage)
{
    if (!request)
        return false;
    // The response cookies alone decide: sso must be among them, while the user cookie only
    // supplies name and id. If there are no cookies at all, the body is passed to the caller only
    // when it holds the known failure text.
    const QList<QNetworkCookie> answer = request->responseCookies();
    if (answer.isEmpty()) {
        qCInfo(lcMolan, "qq login cookie is null");
        const QString text = request->responseString();
        if (text.contains(QStringLiteral("获取用户信息失败")) && stateMessage)
            *stateMessage = text;
        return false;
    }
    bool sso = false;
    QString name, id;
    for (const QNetworkCookie &cookie : answer) {
        if (cookie.name() == "sso")
            sso = true;
        if (cookie.name() == "user") {
            const QString value = QString::fromUtf8(cookie.value());
            // The name has to stand before "&id=": "w=ab&id=42" gives ab and 42, whereas
            // "id=42&w=ab" gives the id but no name.
            const IcuRegex::Match w = IcuRegex(QStringLiteral("w=(.*)&id=")).match(value);
            const IcuRegex::Match number = IcuRegex(QStringLiteral("id=(\\d+)")).match(value);
            name = w.hasMatch ? NSString_filter::unescapeUnicode(w.captured(1)) : QString();
            id = number.hasMatch ? number.captured(1) : QString();
        }
    }
    if (sso) {
        removeUserInfo();
        // Name and id are optional here, unlike in loginHandle(), where a missing id fails the
        // login.
        if (!id.isNull())
            setUserInfoKey(QStringLiteral("idWriter"), id);
        if (!name.isNull())
            setUserInfoKey(QStringLiteral("Key"), name);
        setUserInfoKey(QStringLiteral("user"), name.isNull() ? QString(QLatin1String("")) : name);
        // The id is passed in place of a null or empty name.
        updateOtherLoginState(type, true, answer, name.isEmpty() ? id : name, id);
        showStatusBarMessage(QStringLiteral("登录成功"));
        return true;
    }
    qCInfo(lcMolan, "qq login cookie is invalid");
    if (stateMessage)
        *stateMessage = QStringLiteral("获取用户相关信息失败");
    return false;
}

// ---- verification code ----

HttpRequest *morlanBBSUser::VLAscViewStartHttpRequestEvent(CaptchaPanel *panel, int event)
{
    QUrl url;
    if (event == CaptchaPanel::GetCodeEvent) {
        url = QUrl(Sites::url(QStringLiteral("imageCode"), QStringLiteral("/services/ImageCodeService")));
        // The seconds value changes the address, so that a cache does not answer with an old
        // picture; two requests within the same second share one address.
        url.setQuery(QStringLiteral("_r=%1").arg(QDateTime::currentSecsSinceEpoch()));
    } else if (event == CaptchaPanel::SubmitCodeEvent) {
        // The main site is filled in on first use; a base set earlier is kept.
        if (mCheckSessionBaseUrl().isEmpty())
            setMCheckSessionBaseUrl(Sites::baseUrl(QStringLiteral("mainSite")));
        url = QUrl(mCheckSessionBaseUrl() + QStringLiteral("/new/includes/fn_CheckVKCode_call.asp"));
        QUrlQuery query;
        // The typed text is encoded so that an '&' in it can't begin another parameter. Without a
        // panel an empty code is sent.
        query.addQueryItem(QStringLiteral("vk_code"), QString::fromUtf8(QUrl::toPercentEncoding(panel ? panel->userInputMessage() : QString())));
        url.setQuery(query);
    } else {
        return nullptr;
    }
    // The request is neither started, kept nor deleted here; that is left to the caller, which
    // gets null for any other event.
    auto *request = new HttpRequest(url);
    request->setRequestHeader("Origin", Sites::baseUrl(kPassport).toUtf8());
    request->setRequestHeader("Referer", loginPage().toUtf8());
    request->setRequestHeader("Accept-Encoding", "sdch");
    setRequestCurrentUserAgent(request);
    request->setAllowCompressedResponse(false);
    request->setTimeoutSeconds(kLoginTimeoutSeconds);
    return request;
}

bool morlanBBSUser::VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request)
{
    // The order of the tests matters: the pointers are checked before use, and the panel is given
    // the data only if there is some.
    if (!panel || !request || request->responseData().isEmpty() || !panel->loadVerityImageData(request->responseData()))
        return false;
    // Stored only after the picture has loaded, so a failed reload leaves the cookies of the
    // earlier picture in place.
    setLatestVCCookies(request->responseCookies());
    return true;
}

bool morlanBBSUser::VLAscViewHandleSubmitVerityCodeRequest(CaptchaPanel *, HttpRequest *request)
{
    // The word may stand anywhere in the body; a null request counts as a refusal.
    return request && request->responseString().contains(QStringLiteral("success"));
}

// ---- messages ----

int morlanBBSUser::messageDelegate(const std::shared_ptr<BBSMsgItem> &message)
{
    // The return value tells only whether a request was queued: 0 if so, -1 if there is no message
    // or no author id to send. The outcome of the deletion follows as a notification carrying
    // success and msg.
    if (!message || message->othreAuthorid().isEmpty())
        return -1;
    const QString main = Sites::baseUrl(QStringLiteral("mainSite"));
    auto *request = new HttpRequest(QUrl(main + QStringLiteral("/api/msg?method=messagenew.deletemessagebatch")));
    request->setRequestHeader("Origin", main.toUtf8());
    request->setRequestHeader("Referer", (main + QStringLiteral("/message/user")).toUtf8());
    request->setRequestHeader("X-Requested-With", "XMLHttpRequest");
    request->setRequestHeader("Content-Type", "application/x-www-form-urlencoded");
    request->setRequestMethod("POST");
    request->addPostValue(QStringLiteral("params.otherUserIds"), message->othreAuthorid());
    request->setRequestCookies(requestCookies());
    setRequestCurrentUserAgent(request);
    // The request is moved while still idle, so that the queued call at the end starts it on the
    // main thread whichever thread calls this method.
    if (QCoreApplication *app = QCoreApplication::instance())
        request->moveToThread(app->thread());
    addSubTask(request);
    // The handlers hold the user weakly, since it may be gone when the answer comes. The message
    // is held by its shared pointer, so the notification can be posted even then.
    std::weak_ptr<BBSUser> weak = weak_from_this();
    auto post = [message](bool success, const QString &text) {
        NotificationCenter::defaultCenter().postNotificationOnMainThread(
            QStringLiteral("_BBSUSER_CENTER_DELETE_MSG_"), Coding::toVariant(message),
            QVariantMap{{QStringLiteral("success"), success}, {QStringLiteral("msg"), text}});
    };
    QObject::connect(request, &HttpRequest::finished, request, [weak, request, post] {
        const QVariant json = Utility::ParserJSONString(request->responseString());
        bool success = false;
        QString text = QStringLiteral("");
        // A body that is not a JSON object counts as a failure with an empty text; success needs
        // the value 1.
        if (json.metaType().id() == QMetaType::QVariantMap) {
            const QVariantMap answer = json.toMap();
            text = answer.value(QStringLiteral("message")).toString();
            success = answer.value(QStringLiteral("success")).toInt() == 1;
        }
        // Taken off the user's tasks before it is deleted, so that no pointer to a dead request
        // stays there.
        if (auto user = weak.lock())
            user->removeSubTask(request);
        post(success, text);
        // Deletion is put off because the request is still emitting the signal handled here.
        request->deleteLater();
    });
    QObject::connect(request, &HttpRequest::failed, request, [weak, request, post] {
        const QString description = request->error().isNull() ? QString() : request->error().localizedDescription();
        if (auto user = weak.lock())
            user->removeSubTask(request);
        // The general text stands in when the error is missing or has no description of its own.
        post(false, description.isEmpty() ? QStringLiteral("提交失败！") : description);
        request->deleteLater();
    });
    // Queued, so the start runs from the event loop of the request's own thread, after both
    // handlers are connected.
    QMetaObject::invokeMethod(request, [request] { request->startAsynchronous(); }, Qt::QueuedConnection);
    return 0;
}
