#pragma once

#include "services/BBSUser.h"

#include <QUrl>

class BBSCookies;

// The forum's own user: the password login against the forum's passport (the login form, the
// code retry, the error text, the redirect and the planting of the login cookies on the passports
// of the operator's four sites, cookies and user details from the login page's scripts), the
// verification-code requests, the background check with its hidden visit of the forum's root
// page, the social sign-in result and message deletion. Hosts are roles of the sites table.
class morlanBBSUser : public BBSUser {
    MOLAN_CODING_CLASS(morlanBBSUser)
public:
    using BBSUser::BBSUser;

    // Fixed answers.
    QString userRegLinker() const override;
    QString EULA() const override;
    QString QQAppId() const override;
    QString QQRedirectURI() const override;
    QString QQWeiboAppId() const override;
    QString QQWeiboRedirectURI() const override;
    QString SinaWeiboAppId() const override;
    QString SinaWeiboRedirectURI() const override;
    bool needCheck() const override { return true; }
    QString getUID() const override;
    QString getUserIDFromCookie(const QList<QNetworkCookie> &cookies) const override;
    static double getTime();

    // Login.
    bool backgroundLoginHandleWithError(Error *error) override;
    bool handleUserLoginToBBS(Error *error);
    // One exchange with the passport; *state: 0 failed, 1 a code is wanted, 2 the day's limit.
    bool loginHandle(int *state, const QString &code);
    // Cookies and "key=value" pairs of a login page's script; nothing (and *outUserInfo untouched)
    // for a text without "cookie".
    static std::optional<QList<QNetworkCookie>> cookieFromJScriptContentParser(const QString &text, QVariantMap *outUserInfo);
    void backgroundLoginHandleFinished() override;

    // Check and hidden visit.
    bool backgroundLoginCheckHandle() override;
    void simulateWebView() override;
    void handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &cookies) override;
    QList<QNetworkCookie> requestCookies() const override;
    void logout() override;

    // Social sign-in.
    bool OtherLogin(int type, HttpRequest *request, QString *stateMessage) override;

    // Verification-code requests.
    HttpRequest *VLAscViewStartHttpRequestEvent(CaptchaPanel *panel, int event) override;
    bool VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) override;
    bool VLAscViewHandleSubmitVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) override;

    int messageDelegate(const std::shared_ptr<BBSMsgItem> &message) override;

    // The parent domain of a site's host (its registrable domain by the public suffix list), with a
    // leading dot; a host without one (an address) as it stands, for host-only cookies.
    static QString parentDomainOf(const QString &role);
    // Runs an exchange to its end: synchronously on a background thread, and on the main thread
    // in the run loop so that the window keeps painting. Answers whether it succeeded.
    static bool runExchange(HttpRequest &request);

private:
    void visitAndCollect(const QList<QUrl> &visits, const QString &referer, BBSCookies &collected, bool *hasSso,
                         QString *id, QString *w, QString *k);
};
