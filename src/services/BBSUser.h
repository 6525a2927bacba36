#pragma once

#include "platform/Coding.h"
#include "platform/Error.h"
#include "services/CaptchaPanel.h"
#include "services/CaptchaPanelDelegate.h"
#include "foundation/Common/SYNMutableArray.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QNetworkCookie>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class BBSAuthor;
class BBSCookies;
#include "platform/HttpRequest.h"

class BBSMsgItem;

// The forum user as the app keeps it: identity (name, password, user id), the login cookies that
// forum requests carry, the login info the forum returned, the login and check times and the
// state of a running login. Password logins and background login checks run on threads of their
// own; what a run produces is applied on the main thread, and the holder's blocks are queued to
// the main thread. While a login waits for a typed code it shows the verification-code panel.
//
// The class does not know the forum's protocol: the exchange sits behind the hook functions,
// which answer neutral defaults here and are filled in by the forum's own user class.
//
// The password of a password account is kept in the desktop's secret store (SecretStore), never
// in the archive; the id that stands in the password's place for a social account is archived.
// Flags are atomic; the texts, dictionaries and times are guarded by one lock.
class BBSUser : public Coding, public CaptchaPanelDelegate, public std::enable_shared_from_this<BBSUser> {
    MOLAN_CODING_CLASS(BBSUser)
public:
    using UserBlock = std::function<void(const std::shared_ptr<BBSUser> &)>;
    using LoginFinishedBlock = std::function<void(const std::shared_ptr<BBSUser> &, const QString &message, const Error &error)>;

    // The domain of the errors a login reports; their message sits under "emsg".
    static QString errorDomain();

    BBSUser();
    BBSUser(const QString &name, const QString &password);
    ~BBSUser() override;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // Identity.
    QString name() const;
    QString password() const;
    QString userid() const;
    void setUserid(const QString &userid);
    // The id to show the user's own pages with: the stored one, else while none is stored (a
    // login leaves it unset; loading the archived user fills it from the cookies) the one the
    // login's cookies carry, else the login info's.
    QString knownUserid() const;
    QString showName() const { return name(); }
    virtual std::shared_ptr<BBSAuthor> showAuthor() const { return nullptr; }
    // Stores both; another name also drops the login info. Answers whether anything changed.
    bool updateUser(const QString &name, const QString &password);

    // Cookies: the login's, a running login's, the last code exchange's, the hidden visit's.
    std::shared_ptr<BBSCookies> cookies() const;
    std::shared_ptr<BBSCookies> loginTempCookies() const;
    std::shared_ptr<BBSCookies> mVCCookies() const;
    std::shared_ptr<BBSCookies> temp_Cookies() const;
    void setTemp_Cookies(const std::shared_ptr<BBSCookies> &cookies);
    bool cookieValid() const;
    // The cookies forum requests carry: empty while logged out or without cookies.
    virtual QList<QNetworkCookie> requestCookies() const;

    // State.
    bool logined() const { return m_logined; }
    void setLogined(bool logined) { m_logined = logined; }
    int userType() const { return m_userType; }
    void setUserType(int type) { m_userType = type; }
    bool isLogining() const { return m_isLogining; }
    bool isCheckLogining() const { return m_isCheckLogining; }
    bool showVCCheck() const { return m_showVCCheck; }
    void setShowVCCheck(bool show) { m_showVCCheck = show; }
    bool needLogin() const;
    bool canLogin() const;

    // Times, seconds since 1970; the dates are null while a time is unset.
    double loginTime() const;
    void setLoginTime(double time);
    double lastCheckLoginTime() const;
    void setLastCheckLoginTime(double time);
    QDateTime loginDate() const;
    QDateTime lastCheckLoginDate() const;

    // Login info ("idWriter", "Key", "user", …).
    QVariantMap mLoginInfo() const;
    void setUserInfoKey(const QString &key, const QVariant &value);
    QVariant getUserInfoObjectForKey(const QString &key) const;
    void removeUserInfo();
    void clearUserInfo();
    // Scratch values of the running login ("vc": the code to send).
    void setLoginTempKey(const QString &key, const QVariant &value);
    QVariant getLoginTempObjectForKey(const QString &key) const;
    void removeLoginTempKey(const QString &key);
    QString latestErrorMessage() const;
    void setLatestErrorMessage(const QString &message);
    QString checkVCString() const;
    QString mCheckSessionBaseUrl() const;
    void setMCheckSessionBaseUrl(const QString &url);
    QVariantMap variables() const;
    void setVariable(const QString &key, const QVariant &value);

    // The holder's blocks, all called on the main thread, and only while `caller` (an object of
    // the main thread that stands for the holder) lives: a run that ends after its holder has
    // gone calls nothing. A block without a caller is never called.
    void setSucessBlock(QObject *caller, UserBlock block);
    void setCheckFinishedBlock(QObject *caller, UserBlock block);
    void setLogoutBlock(QObject *caller, UserBlock block);
    void setChangedBlock(QObject *caller, UserBlock block);
    void dataChanged();
    static void showStatusBarMessage(const QString &text);
    static Error makeError(qint64 code, const QVariantMap &userInfo = QVariantMap());
    static Error makeErrorForErrorMessage(qint64 code, const QString &message);

    // Side requests running for this user; clearSubTasks cancels them all.
    SYNMutableArray<QPointer<HttpRequest>> &subTaskRequestList() { return m_subTasks; }
    void addSubTask(HttpRequest *request);
    void removeSubTask(HttpRequest *request);
    void clearSubTasks();

    // Login runs. The asynchronous form runs on a new thread; answers true when a login runs after
    // the call (started now, or one already running that it joins: its block is then not kept).
    // The block reports the end on the main thread to `caller` (a main-thread object), and only
    // while it lives: a caller that has gone by then is told nothing.
    bool startLoginUser(const QString &name, const QString &password, Error *error, QObject *caller,
                        LoginFinishedBlock block = {});
    // The same run on the calling thread, returning when it has ended (the block still arrives on
    // the main thread). Answers false without an error for a social account.
    bool synStartLoginUser(const QString &name, const QString &password, Error *error, QObject *caller,
                           LoginFinishedBlock block = {});
    bool startLoginUserWithSyn(const QString &name, const QString &password, Error *error, QObject *caller,
                               LoginFinishedBlock block, bool syn);
    // Starts a background check when one is due.
    void startbackgroundLoginCheck();
    void cancelLogin();
    bool isCanceledLogin() const { return m_isCancelLogin; }
    void cancelCheck();
    bool isCanceledCheckLogin() const { return m_isCancelCheckLogin; }
    // Ends a social-account sign-in.
    void updateOtherLoginState(int type, bool success, const QList<QNetworkCookie> &cookies, const QString &name, const QString &userId);
    virtual void logout();
    // Logs out and forgets the account: name and password, the password also in the secret store.
    void clear();

    // The verification-code wait: shows the panel (through the registered CaptchaPresenter) and waits (the calling thread's run loop in 1 s
    // steps) until a code is accepted, the panel is cancelled, or the login is cancelled while
    // logged out. Answers the code, or null with *cancelled set.
    QString CheckValideCode(bool *cancelled, const QString &referer, const QString &initCode);
    void performAddVLAscView(const QString &initCode);
    void performRemoveVLAscView();
    bool valideCodeShow() const;
    // The panel shown for this user; nullptr when none is, or once it went away with its window.
    CaptchaPanel *topView() const { return m_topView && m_topView->exists() ? m_topView.get() : nullptr; }
    std::optional<QList<QNetworkCookie>> latestVCCookies() const;
    void setLatestVCCookies(const std::optional<QList<QNetworkCookie>> &cookies);
    void addToLatestVCCookies(const QList<QNetworkCookie> &cookies);
    void clearVCInfo();
    void setRequestCurrentUserAgent(HttpRequest *request) const;

    // Hooks the forum's user class fills in.
    virtual bool backgroundLoginHandleWithError(Error *error);
    virtual void backgroundLoginHandleFinished() {}
    virtual bool backgroundLoginCheckHandle() { return false; }
    virtual bool needCheck() const { return false; }
    virtual void backgroundLogout(const QList<QNetworkCookie> &cookies, const QString &name, const QString &password,
                                  const QVariantMap &userInfo);
    virtual QString getUserIDFromCookie(const QList<QNetworkCookie> &cookies) const;
    virtual QString getUID() const { return QString(); }
    virtual QString userSpaceURLString() const { return QString(); }
    virtual QString getUserReplyURL() const { return QString(); }
    virtual QString getUserPostThreadURL() const { return QString(); }
    virtual QString userRegLinker() const { return QString(); }
    virtual QString EULA() const { return QString(); }
    virtual QString QQAppId() const { return QString(); }
    virtual QString QQRedirectURI() const { return QString(); }
    virtual QString QQOATokenId() const { return QString(); }
    virtual QString QQWeiboAppId() const { return QString(); }
    virtual QString QQWeiboRedirectURI() const { return QString(); }
    virtual QString SinaWeiboAppId() const { return QString(); }
    virtual QString SinaWeiboRedirectURI() const { return QString(); }
    virtual bool OtherLogin(int type, HttpRequest *request, QString *stateMessage);
    virtual bool userPCUserAgent() const { return true; }
    virtual void simulateWebView() {}
    virtual void handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &cookies);
    virtual int messageDelegate(const std::shared_ptr<BBSMsgItem> &message);

    // The hidden visit of an address with cookies (on the main thread), and its request filter.
    void simulateWebURL(const QString &address, const QList<QNetworkCookie> &cookies);
    static bool simulateWebURLRequest(const QUrl &url);
    static void cleanSimulateWebView();

    // The panel's questions. Here no request is built and no answer read; a rejected code fetches
    // a new picture; a typed code is taken as entered.
    HttpRequest *VLAscViewStartHttpRequestEvent(CaptchaPanel *panel, int event) override;
    bool VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) override;
    bool VLAscViewHandleSubmitVerityCodeRequest(CaptchaPanel *panel, HttpRequest *request) override;
    bool VLAscViewAutoGetCode(CaptchaPanel *panel) override;
    bool VLAscViewNeedSubmit(CaptchaPanel *panel) override;

protected:
    // The request in flight of the running login, so that it can be cancelled.
    void setMCurrentRequest(HttpRequest *request);
    HttpRequest *mCurrentRequest() const;

private:
    struct LoginOutcome;
    void runLogin(bool syn);
    void finishLoginRun(bool success, const QString &message, const Error &error);
    void applyLoginEnd(const std::shared_ptr<LoginOutcome> &outcome);
    void runCheck();
    void deliverOnMain(std::function<void()> work) const;
    static bool onMainThread();
    // Reads the panel's flags on the main thread.
    void readPanel(bool *success, bool *cancel, QString *code);
    // One field read or written under the data lock, for the plain accessors.
    template <typename T>
    T lockedRead(const T &field) const
    {
        QMutexLocker locker(&m_dataMutex);
        return field;
    }
    template <typename T, typename U>
    void lockedWrite(T &field, U &&value)
    {
        QMutexLocker locker(&m_dataMutex);
        field = std::forward<U>(value);
    }
    // A callback block replaced under the block lock; it calls through only while `caller` lives
    // (checked where it is called, on the main thread, where the caller also goes away).
    template <typename... Args>
    void storeBlock(std::function<void(Args...)> &field, QObject *caller, std::function<void(Args...)> block)
    {
        Q_ASSERT_X(caller || !block, "BBSUser", "a block needs the object it reports to");
        std::function<void(Args...)> bound;
        if (block) {
            bound = [caller = QPointer<QObject>(caller), block = std::move(block)](Args... args) {
                if (caller)
                    block(args...);
            };
        }
        QMutexLocker locker(&m_blockMutex);
        field = std::move(bound);
    }

    mutable QMutex m_dataMutex;
    QString m_name;
    QString m_password;
    QString m_userid;
    std::shared_ptr<BBSCookies> m_cookies;
    std::shared_ptr<BBSCookies> m_loginTempCookies;
    std::shared_ptr<BBSCookies> m_vcCookies;
    std::shared_ptr<BBSCookies> m_tempCookies;
    QVariantMap m_loginInfo;
    QVariantMap m_loginTempDictionary;
    QVariantMap m_variables;
    QString m_latestErrorMessage;
    QString m_checkVCString;
    QString m_checkSessionBaseUrl;
    double m_loginTime = 0;
    double m_lastCheckLoginTime = 0;
    HttpRequest *m_currentRequest = nullptr;

    std::atomic_bool m_logined = false;
    std::atomic_int m_userType = 0;
    std::atomic_bool m_isLogining = false;
    std::atomic_bool m_isCheckLogining = false;
    std::atomic_bool m_isCancelLogin = false;
    std::atomic_bool m_isCancelCheckLogin = false;
    std::atomic_bool m_showVCCheck = true;

    mutable QMutex m_blockMutex;
    LoginFinishedBlock m_loginFinishedBlock;
    UserBlock m_sucessBlock;
    UserBlock m_checkFinishedBlock;
    UserBlock m_logoutBlock;
    UserBlock m_changedBlock;

    SYNMutableArray<QPointer<HttpRequest>> m_subTasks;
    // Made, started, polled and taken away on the main thread.
    std::unique_ptr<CaptchaPanel> m_topView;
};
