/*
 * Keeps one forum account's state (name, password, cookies, login info, times) and drives its
 * login, login check, logout and verification code prompt. A login or check calls a virtual hook
 * on a worker thread, or on the caller's own thread for the synchronous login, and its result is
 * then applied on the main thread. Atomic flags admit one login and one check at a time, and
 * separate cancel flags ask a running one to stop. Data fields are guarded by m_dataMutex and
 * stored callbacks by m_blockMutex; callbacks are copied or moved out under the lock and called
 * after it is released. Cookies gathered during a login stay in a temporary container until the
 * login succeeds.
 */
#include "services/BBSUser.h"

#include "platform/AppLog.h"
#include "services/BBSCookies.h"
#include "services/BBSSimulate.h"
#include "services/BBSUserRunThreads.h"
#include "services/CaptchaPresenter.h"
#include "platform/HttpRequest.h"
#include "platform/IcuRegex.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoopWait.h"
#include "services/SecretStore.h"
#include "foundation/Common/VLMutableURLRequest.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace {

// Seconds since the epoch with a millisecond fraction: 1500 ms gives 1.5. The login times are kept
// and archived in this unit.
double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Turns a stored time into a date. The 0 that logout writes becomes an invalid QDateTime rather
// than a day in 1970.
QDateTime dateOf(double seconds)
{
    // A time of at most 1 s counts as unset.
    return seconds > 1.0 ? QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0)) : QDateTime();
}

} // namespace

// What a login run hands to the main thread.
struct BBSUser::LoginOutcome {
    // Starts as failed, so a run that reports nothing counts as a failed login.
    bool success = false;
    Error error;
};

QString BBSUser::errorDomain()
{
    return QStringLiteral("BBSUserError");
}

BBSUser::BBSUser() : BBSUser(QString(), QString()) {}

// The cookie container is made here and the functions below change its contents, not the pointer.
// That is why cookies() can hand it out without taking the lock.
BBSUser::BBSUser(const QString &name, const QString &password)
    : m_name(name), m_password(password), m_cookies(std::make_shared<BBSCookies>())
{
}

// A panel still up goes with its user (its holder detaches it and lets it go).
BBSUser::~BBSUser() = default;

// False as well when there is no application object, so a caller that then goes on to post work
// must allow for a null instance.
bool BBSUser::onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Queued even when called on the main thread: the work runs after the current call has returned to
// the event loop, not inside it. Without an application object the work is dropped.
void BBSUser::deliverOnMain(std::function<void()> work) const
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

// ---- archive ----

void BBSUser::encodeWithCoder(KeyedArchiver &coder) const
{
    if (m_userType == 0) {
        // A password belongs in the secret store, never in a file. The store may wait in the run
        // loop, so no lock of ours is held meanwhile.
        const QString account = name();
        // The store is keyed by name, so a user without one has no entry to write.
        if (!account.isEmpty())
            SecretStore::shared().setPassword(account, password());
    }
    QMutexLocker locker(&m_dataMutex);
    coder.encodeObject(QVariant(m_name), QStringLiteral("name"));
    // For the other types updateOtherLoginState puts the user id or the name in this field, and
    // initWithCoder reads it back from the archive rather than from the secret store.
    if (m_userType != 0)
        coder.encodeObject(QVariant(m_password), QStringLiteral("password"));
    coder.encodeObject(QVariant(m_loginInfo), QStringLiteral("mLoginInfo"));
    coder.encodeObject(m_cookies, QStringLiteral("cookies"));
    coder.encodeDouble(m_loginTime, QStringLiteral("loginTime"));
    coder.encodeDouble(m_lastCheckLoginTime, QStringLiteral("lastCheckLoginTime"));
    coder.encodeBool(m_logined, QStringLiteral("logined"));
    coder.encodeInteger(m_userType, QStringLiteral("userType"));
    coder.encodeObject(QVariant(m_userid), QStringLiteral("userid"));
}

// Restores the user in a fixed order: type first, since it decides where the password comes from,
// then cookies, then the locked fields, and last the login flag, which depends on all of them.
void BBSUser::initWithCoder(KeyedUnarchiver &coder)
{
    const QString name = coder.decodeStringForKey(QStringLiteral("name"));
    // An archive without a type is read as type 0, which sends its password to the secret store.
    const int type = coder.containsValueForKey(QStringLiteral("userType")) ? int(coder.decodeIntegerForKey(QStringLiteral("userType"))) : 0;
    QString password = coder.decodeStringForKey(QStringLiteral("password"));
    if (type == 0) {
        if (!password.isEmpty())
            SecretStore::shared().setPassword(name, password); // an older archive's clear text moves
        else
            password = SecretStore::shared().password(name);
    }
    auto stored = coder.decodeObjectForKey<BBSCookies>(QStringLiteral("cookies"));
    // Merged into the existing container, and before the login flag is restored, because that step
    // counts the cookies.
    if (stored)
        m_cookies->updateCookies(*stored);
    {
        // Taken only now, after the secret store and the cookies have been dealt with, so no lock
        // is held while the store may wait.
        QMutexLocker locker(&m_dataMutex);
        m_name = name;
        m_password = password;
        // A key the archive lacks leaves the present value alone instead of overwriting it with a
        // default.
        if (coder.containsValueForKey(QStringLiteral("mLoginInfo")))
            m_loginInfo = coder.decodeMapForKey(QStringLiteral("mLoginInfo"));
        m_loginTime = coder.decodeDoubleForKey(QStringLiteral("loginTime"));
        if (coder.containsValueForKey(QStringLiteral("lastCheckLoginTime")))
            m_lastCheckLoginTime = coder.decodeDoubleForKey(QStringLiteral("lastCheckLoginTime"));
        if (coder.containsValueForKey(QStringLiteral("userid")))
            m_userid = coder.decodeStringForKey(QStringLiteral("userid"));
    }
    // The archived flag is not enough: an archive that says logged in, but whose password is no
    // longer in the secret store, comes back as logged out.
    if (coder.containsValueForKey(QStringLiteral("logined")))
        m_logined = coder.decodeBoolForKey(QStringLiteral("logined")) && m_cookies->count() > 0 && !name.isEmpty() && !password.isEmpty();
    m_userType = type;
    // Fills in an id the archive did not hold, using the subclass's reading of the cookies. The
    // base hook returns an empty string, which leaves the id empty.
    if (userid().isEmpty() && stored && stored->count() > 0)
        setUserid(getUserIDFromCookie(stored->cookieList()));
}

// ---- identity and info ----

QString BBSUser::name() const
{
    return lockedRead(m_name);
}

QString BBSUser::password() const
{
    return lockedRead(m_password);
}

QString BBSUser::userid() const
{
    return lockedRead(m_userid);
}

void BBSUser::setUserid(const QString &userid)
{
    lockedWrite(m_userid, userid);
}

// Tries the stored id, then the one read from the cookies, then getUID(). The id found is returned
// but not stored, so the lookup is repeated until setUserid is called.
QString BBSUser::knownUserid() const
{
    const QString stored = userid();
    if (!stored.isEmpty())
        return stored;
    const QString fromCookies = getUserIDFromCookie(m_cookies->cookieList());
    return fromCookies.isEmpty() ? getUID() : fromCookies;
}

// Sets both values under one lock and tells whether either differed. A new name drops the login
// info, as it belongs to the previous account; a new password alone keeps it. Going from anna/pw1
// to anna/pw2 returns true with the info intact.
bool BBSUser::updateUser(const QString &name, const QString &password)
{
    QMutexLocker locker(&m_dataMutex);
    bool changed = false;
    if (name != m_name) {
        m_name = name;
        m_loginInfo.clear();
        changed = true;
    }
    if (password != m_password) {
        m_password = password;
        changed = true;
    }
    return changed;
}

std::shared_ptr<BBSCookies> BBSUser::cookies() const
{
    return m_cookies;
}

std::shared_ptr<BBSCookies> BBSUser::loginTempCookies() const
{
    QMutexLocker locker(&m_dataMutex);
    // Created on first use under the lock, so two threads asking at once get the same container.
    // The const_cast is needed because the getter is const.
    if (!m_loginTempCookies)
        const_cast<BBSUser *>(this)->m_loginTempCookies = std::make_shared<BBSCookies>();
    return m_loginTempCookies;
}

std::shared_ptr<BBSCookies> BBSUser::mVCCookies() const
{
    return lockedRead(m_vcCookies);
}

std::shared_ptr<BBSCookies> BBSUser::temp_Cookies() const
{
    return lockedRead(m_tempCookies);
}

void BBSUser::setTemp_Cookies(const std::shared_ptr<BBSCookies> &cookies)
{
    lockedWrite(m_tempCookies, cookies);
}

bool BBSUser::cookieValid() const
{
    return m_cookies->count() > 0;
}

// Gives nothing while logged out, even if cookies are still stored, as after a check that found
// the login invalid. logout() must therefore call this before it clears m_logined.
QList<QNetworkCookie> BBSUser::requestCookies() const
{
    if (!m_logined)
        return {};
    return m_cookies->cookieList();
}

bool BBSUser::canLogin() const
{
    // One lock for both reads, so name and password come from the same update. The minimum of two
    // characters is the one startLoginUserWithSyn applies.
    QMutexLocker locker(&m_dataMutex);
    return m_name.size() >= 2 && m_password.size() >= 2;
}

bool BBSUser::needLogin() const
{
    return canLogin() && !m_logined;
}

double BBSUser::loginTime() const
{
    return lockedRead(m_loginTime);
}

void BBSUser::setLoginTime(double time)
{
    lockedWrite(m_loginTime, time);
}

double BBSUser::lastCheckLoginTime() const
{
    return lockedRead(m_lastCheckLoginTime);
}

void BBSUser::setLastCheckLoginTime(double time)
{
    lockedWrite(m_lastCheckLoginTime, time);
}

QDateTime BBSUser::loginDate() const
{
    return dateOf(loginTime());
}

QDateTime BBSUser::lastCheckLoginDate() const
{
    return dateOf(lastCheckLoginTime());
}

QVariantMap BBSUser::mLoginInfo() const
{
    return lockedRead(m_loginInfo);
}

void BBSUser::setUserInfoKey(const QString &key, const QVariant &value)
{
    // A null key or an invalid value is ignored, so this cannot be used to erase an entry. An
    // empty but non-null key is accepted.
    if (key.isNull() || !value.isValid())
        return;
    QMutexLocker locker(&m_dataMutex);
    m_loginInfo.insert(key, value);
}

QVariant BBSUser::getUserInfoObjectForKey(const QString &key) const
{
    QMutexLocker locker(&m_dataMutex);
    return m_loginInfo.value(key);
}

void BBSUser::removeUserInfo()
{
    QMutexLocker locker(&m_dataMutex);
    m_loginInfo.clear();
}

// Unlike removeUserInfo, this also runs the changed callback, so the holder learns of the loss.
void BBSUser::clearUserInfo()
{
    removeUserInfo();
    dataChanged();
}

// Scratch values for a single login: they are cleared when a run starts, when it ends and on
// logout.
void BBSUser::setLoginTempKey(const QString &key, const QVariant &value)
{
    if (key.isNull() || !value.isValid())
        return;
    QMutexLocker locker(&m_dataMutex);
    m_loginTempDictionary.insert(key, value);
}

QVariant BBSUser::getLoginTempObjectForKey(const QString &key) const
{
    QMutexLocker locker(&m_dataMutex);
    return m_loginTempDictionary.value(key);
}

void BBSUser::removeLoginTempKey(const QString &key)
{
    QMutexLocker locker(&m_dataMutex);
    m_loginTempDictionary.remove(key);
}

QString BBSUser::latestErrorMessage() const
{
    return lockedRead(m_latestErrorMessage);
}

void BBSUser::setLatestErrorMessage(const QString &message)
{
    lockedWrite(m_latestErrorMessage, message);
}

QString BBSUser::checkVCString() const
{
    return lockedRead(m_checkVCString);
}

QString BBSUser::mCheckSessionBaseUrl() const
{
    return lockedRead(m_checkSessionBaseUrl);
}

void BBSUser::setMCheckSessionBaseUrl(const QString &url)
{
    lockedWrite(m_checkSessionBaseUrl, url);
}

QVariantMap BBSUser::variables() const
{
    return lockedRead(m_variables);
}

// Takes invalid values too, unlike setUserInfoKey. The variables last until logout.
void BBSUser::setVariable(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&m_dataMutex);
    m_variables.insert(key, value);
}

void BBSUser::setSucessBlock(QObject *caller, UserBlock block)
{
    storeBlock(m_sucessBlock, caller, std::move(block));
}

void BBSUser::setCheckFinishedBlock(QObject *caller, UserBlock block)
{
    storeBlock(m_checkFinishedBlock, caller, std::move(block));
}

void BBSUser::setLogoutBlock(QObject *caller, UserBlock block)
{
    storeBlock(m_logoutBlock, caller, std::move(block));
}

void BBSUser::setChangedBlock(QObject *caller, UserBlock block)
{
    storeBlock(m_changedBlock, caller, std::move(block));
}

// Runs the callback at once on the calling thread, not on the main thread. It is copied out first,
// so a callback that sets a new one does not block on m_blockMutex. The user must be owned by a
// shared_ptr for shared_from_this to work.
void BBSUser::dataChanged()
{
    UserBlock block;
    {
        QMutexLocker locker(&m_blockMutex);
        block = m_changedBlock;
    }
    if (block)
        block(shared_from_this());
}

void BBSUser::showStatusBarMessage(const QString &text)
{
    if (text.isEmpty())
        return;
    NotificationCenter::defaultCenter().postNotificationOnMainThread(QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"), text);
}

Error BBSUser::makeError(qint64 code, const QVariantMap &userInfo)
{
    return Error(errorDomain(), code, userInfo);
}

Error BBSUser::makeErrorForErrorMessage(qint64 code, const QString &message)
{
    // A null message leaves the emsg entry out altogether, while an empty one is kept.
    // applyLoginEnd tests for the entry's presence, so the two differ there.
    return makeError(code, message.isNull() ? QVariantMap() : QVariantMap{{QStringLiteral("emsg"), message}});
}

// ---- side requests ----

void BBSUser::addSubTask(HttpRequest *request)
{
    // Held as a QPointer, which turns null when the request is deleted; clearSubTasks tests for
    // that before cancelling.
    if (request)
        m_subTasks.addObject(QPointer<HttpRequest>(request));
}

void BBSUser::removeSubTask(HttpRequest *request)
{
    m_subTasks.removeObject(QPointer<HttpRequest>(request));
}

void BBSUser::clearSubTasks()
{
    m_subTasks.removeAllObjects([](const QPointer<HttpRequest> &request) {
        if (request)
            request->clearDelegatesAndCancel();
    });
}

// ---- login runs ----

void BBSUser::setMCurrentRequest(HttpRequest *request)
{
    // Login and check share this one slot: cancelLogin and cancelCheck both cancel whatever
    // request is in it.
    lockedWrite(m_currentRequest, request);
}

HttpRequest *BBSUser::mCurrentRequest() const
{
    return lockedRead(m_currentRequest);
}

bool BBSUser::startLoginUser(const QString &name, const QString &password, Error *error, QObject *caller, LoginFinishedBlock block)
{
    return startLoginUserWithSyn(name, password, error, caller, std::move(block), false);
}

bool BBSUser::synStartLoginUser(const QString &name, const QString &password, Error *error, QObject *caller,
                                LoginFinishedBlock block)
{
    // Only type 0 can log in synchronously. The refusal leaves the error untouched.
    if (m_userType != 0)
        return false;
    return startLoginUserWithSyn(name, password, error, caller, std::move(block), true);
}

// Returns true when a run was started or joined, which says nothing about its success; that
// arrives through the finished callback. False means refused: -1 for a name or password under two
// characters, -10 when already logged in with the same pair. Logging in with a different pair is
// allowed.
bool BBSUser::startLoginUserWithSyn(const QString &name, const QString &password, Error *error, QObject *caller,
                                    LoginFinishedBlock block, bool syn)
{
    if (name.size() < 2 || password.size() < 2) {
        if (error)
            *error = makeError(-1);
        return false;
    }
    if (m_logined && name == this->name() && password == this->password()) {
        if (error)
            *error = makeError(-10);
        return false;
    }
    bool idle = false;
    // The exchange lets exactly one caller through, even if several threads arrive together.
    // Everything below belongs to that caller until finishLoginRun clears the flag.
    if (!m_isLogining.compare_exchange_strong(idle, true))
        return true; // joins the running login; its block stays the first caller's
    // Reset only after winning the flag, so a caller that merely joins does not undo a cancel
    // meant for the running login.
    m_isCancelLogin = false;
    m_isCancelCheckLogin = false;
    {
        QMutexLocker locker(&m_dataMutex);
        m_loginTempDictionary.clear();
    }
    storeBlock(m_loginFinishedBlock, caller, std::move(block));
    loginTempCookies()->removeAllObjects();
    // The login hook receives no credentials, so they must be in place before the run begins.
    updateUser(name, password);

    if (syn) {
        runLogin(true);
        return true;
    }
    std::shared_ptr<BBSUser> self = shared_from_this();
    std::weak_ptr<BBSUser> weak = self;
    // The work holds the user strongly, keeping it alive through the run. The cancel function
    // holds it weakly, so keeping that function around does not prolong the user's life.
    BBSUserRunThreads::shared().start([self] { self->runLogin(false); },
                                      [weak] {
                                          if (auto user = weak.lock())
                                              user->cancelLogin();
                                      });
    return true;
}

// Calls the hook on the current thread, then has the outcome applied on the main thread in one of
// three ways: directly, waiting, or queued.
void BBSUser::runLogin(bool syn)
{
    auto outcome = std::make_shared<LoginOutcome>();
    outcome->success = backgroundLoginHandleWithError(&outcome->error);
    // Must be tested first: a blocking queued call from the main thread to itself would deadlock.
    if (onMainThread()) {
        applyLoginEnd(outcome);
    } else if (syn) {
        // The caller waits for the end, so the user is up to date when it returns.
        std::shared_ptr<BBSUser> self = shared_from_this();
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, outcome] { self->applyLoginEnd(outcome); },
                                  Qt::BlockingQueuedConnection);
    } else {
        std::shared_ptr<BBSUser> self = shared_from_this();
        deliverOnMain([self, outcome] { self->applyLoginEnd(outcome); });
    }
}

void BBSUser::applyLoginEnd(const std::shared_ptr<LoginOutcome> &outcome)
{
    if (outcome->success) {
        // Only a successful login passes its cookies on. This has to come before finishLoginRun,
        // which empties the temporary container.
        m_cookies->updateCookies(*loginTempCookies());
        setLatestErrorMessage(QString());
    }
    // A message recorded during the run takes precedence over the one carried in the error. The
    // test is for null, so an empty recorded message still counts as one.
    QString message = latestErrorMessage();
    if (message.isNull() && outcome->error.userInfo.contains(QStringLiteral("emsg")))
        message = outcome->error.userInfo.value(QStringLiteral("emsg")).toString();
    finishLoginRun(outcome->success, message, outcome->error);
}

// Common end of an ordinary login and of updateOtherLoginState: sets the state, wipes the scratch
// data, queues the callbacks and lets the next login in.
void BBSUser::finishLoginRun(bool success, const QString &message, const Error &error)
{
    m_logined = success;
    clearVCInfo();
    {
        QMutexLocker locker(&m_dataMutex);
        m_loginTime = now();
        m_lastCheckLoginTime = m_loginTime;
        m_loginTempDictionary.clear();
    }
    loginTempCookies()->removeAllObjects();

    std::shared_ptr<BBSUser> self = shared_from_this();
    LoginFinishedBlock finished;
    UserBlock sucess;
    {
        QMutexLocker locker(&m_blockMutex);
        // The finished callback belongs to this run and is moved out so that it fires once. A
        // moved-from std::function has no specified content, hence the explicit reset. The success
        // callback is copied and stays for later logins.
        finished = std::move(m_loginFinishedBlock);
        m_loginFinishedBlock = nullptr;
        sucess = m_sucessBlock;
    }
    // Queued, so when this runs on the main thread the login flag is already clear by the time the
    // callback runs, and the callback may start another login.
    if (finished)
        deliverOnMain([self, finished, message, error] { finished(self, message, error); });
    if (success && sucess)
        deliverOnMain([self, sucess] { sucess(self); });
    backgroundLoginHandleFinished();
    // Released last: a login let in earlier could have its temporary cookies and values wiped by
    // the steps above.
    m_isLogining = false;
}

// Takes over the result of a sign-in done by other means, without a login run of its own. On
// failure the cookies, name and type stay as they were, but the user still ends up logged out.
void BBSUser::updateOtherLoginState(int type, bool success, const QList<QNetworkCookie> &cookies, const QString &name, const QString &userId)
{
    if (success) {
        // The old cookies are replaced, not merged as in applyLoginEnd.
        m_cookies->removeAllObjects();
        m_cookies->addSessionCookies(cookies);
        // The sign-in's answer has just filled the login info; a new name drops the previous
        // account's info, not this.
        const QVariantMap info = mLoginInfo();
        // The user id serves as the password, or the name if there is no id: anna with an empty id
        // is stored as anna/anna. With a non-empty name this keeps the password filled, which
        // initWithCoder requires before it restores the login.
        updateUser(name, userId.isEmpty() ? name : userId);
        for (auto it = info.constBegin(); it != info.constEnd(); ++it)
            setUserInfoKey(it.key(), it.value());
        setLatestErrorMessage(QString());
        m_userType = type;
    }
    finishLoginRun(success, latestErrorMessage(), Error());
}

// Starts a check in the background unless one would be pointless: the user is logged out, a login
// or check is running, or both times are recent and needCheck() does not insist.
void BBSUser::startbackgroundLoginCheck()
{
    if (!m_logined || m_isLogining || m_isCheckLogining)
        return;
    if (!needCheck()) {
        const qint64 login = qint64(loginTime());
        const qint64 check = qint64(lastCheckLoginTime());
        const qint64 current = qint64(now());
        // Both times must be set and less than an hour old. With a login at 1000, a check at 4000
        // and the clock at 4700, the login is 3700 s old, so a new check runs although the last
        // was 700 s ago.
        if (login >= 1 && check >= 1 && current - login < 3600 && current - check < 3600) {
            qCInfo(lcMolan, "不用校验登陆状态！");
            return;
        }
    }
    bool idle = false;
    // The test at the top is only an early exit; this exchange decides between threads that passed
    // it together.
    if (!m_isCheckLogining.compare_exchange_strong(idle, true))
        return;
    m_isCancelCheckLogin = false;
    std::shared_ptr<BBSUser> self = shared_from_this();
    std::weak_ptr<BBSUser> weak = self;
    BBSUserRunThreads::shared().start([self] { self->runCheck(); },
                                      [weak] {
                                          if (auto user = weak.lock())
                                              user->cancelCheck();
                                      });
}

void BBSUser::runCheck()
{
    const bool valid = backgroundLoginCheckHandle();
    std::shared_ptr<BBSUser> self = shared_from_this();
    // The state changes on the main thread, and the captured pointer keeps the user alive until
    // then. An invalid result leaves the stored cookies in place; requestCookies simply stops
    // handing them out.
    deliverOnMain([self, valid] {
        self->m_logined = valid;
        self->setLastCheckLoginTime(now());
        UserBlock block;
        {
            QMutexLocker locker(&self->m_blockMutex);
            block = self->m_checkFinishedBlock;
        }
        if (block)
            block(self);
        // Cleared after the callback, so a check requested from inside it is turned away.
        self->m_isCheckLogining = false;
    });
}

void BBSUser::cancelLogin()
{
    if (HttpRequest *request = mCurrentRequest()) {
        // The slot is emptied first, so a second cancel does not reach the same request. The
        // cancel itself is posted so that it runs on the request's own thread.
        setMCurrentRequest(nullptr);
        QMetaObject::invokeMethod(request, [request] { request->cancel(); }, Qt::QueuedConnection);
    }
    // Set only while a login runs. CheckValideCode watches this flag to stop waiting for the
    // user's input.
    if (m_isLogining)
        m_isCancelLogin = true;
}

// Ends the hidden visit as well as the current request. The flag is set even if no check is
// running; the next check or login resets it.
void BBSUser::cancelCheck()
{
    cleanSimulateWebView();
    if (HttpRequest *request = mCurrentRequest()) {
        setMCurrentRequest(nullptr);
        QMetaObject::invokeMethod(request, [request] { request->cancel(); }, Qt::QueuedConnection);
    }
    m_isCancelCheckLogin = true;
}

// Ends all activity, tells the subclass, then clears the session. Name, password and login info
// are kept, so the user can log in again; clear() is the call that drops them.
void BBSUser::logout()
{
    // Remembered because m_logined is cleared before the decision whether to run the logout
    // callback.
    const bool wasLogined = m_logined;
    clearSubTasks();
    cancelCheck();
    cancelLogin();
    // Must come before the clearing below: the hook needs the cookies, and requestCookies is empty
    // once m_logined is false.
    if (wasLogined && m_cookies->count() > 0)
        backgroundLogout(requestCookies(), name(), password(), mLoginInfo());
    m_logined = false;
    {
        QMutexLocker locker(&m_dataMutex);
        m_loginTime = 0;
        m_lastCheckLoginTime = 0;
        m_userid.clear();
        m_loginTempDictionary.clear();
        m_latestErrorMessage.clear();
        m_variables.clear();
    }
    m_cookies->removeAllObjects();
    loginTempCookies()->removeAllObjects();
    clearVCInfo();
    UserBlock block;
    {
        QMutexLocker locker(&m_blockMutex);
        block = m_logoutBlock;
    }
    if (wasLogined && block) {
        std::shared_ptr<BBSUser> self = shared_from_this();
        deliverOnMain([self, block] { block(self); });
    }
}

void BBSUser::clear()
{
    logout();
    // Read before updateUser blanks the name, since the secret store entry is found by it.
    const QString account = name();
    const bool changed = updateUser(QString(), QString());
    // The secret store keeps the password under the name: once the name is gone no later save
    // can reach it, so it goes now.
    SecretStore::shared().removePassword(account);
    // The holder keeps the user's archive: without a name it must not load the old one again.
    if (changed)
        dataChanged();
}

// ---- verification code ----

void BBSUser::performAddVLAscView(const QString &initCode)
{
    // Runs on the main thread while a calling worker waits, so capturing this is sound for the
    // duration. If there is no presenter or it returns no panel, m_topView stays as it was.
    auto add = [this, initCode] {
        CaptchaPresenter *presenter = CaptchaPresenter::shared();
        if (std::unique_ptr<CaptchaPanel> panel = presenter ? presenter->present(initCode) : nullptr)
            m_topView = std::move(panel);
    };
    if (onMainThread())
        add();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), add, Qt::BlockingQueuedConnection);
}

void BBSUser::performRemoveVLAscView()
{
    auto remove = [this] {
        // Moved to a local first, so m_topView is already null while the panel is being removed
        // and anything that looks at it meanwhile finds no panel.
        const std::unique_ptr<CaptchaPanel> panel = std::move(m_topView);
        if (panel)
            panel->remove();
    };
    if (onMainThread())
        remove();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), remove, Qt::BlockingQueuedConnection);
}

bool BBSUser::valideCodeShow() const
{
    return m_topView && m_topView->isShowing();
}

void BBSUser::readPanel(bool *success, bool *cancel, QString *code)
{
    // The pointers may refer to the caller's local variables, because the caller waits until this
    // has run. When the panel is gone, success and code keep their previous values.
    auto read = [this, success, cancel, code] {
        CaptchaPanel *panel = topView();
        if (!panel) {
            // The panel went away with its window: the wait ends as if it had been cancelled.
            *cancel = true;
            return;
        }
        *success = panel->isVeritySuccess();
        *cancel = panel->isCancel();
        if (code)
            *code = panel->userInputMessage();
    };
    if (onMainThread())
        read();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), read, Qt::BlockingQueuedConnection);
}

// Shows the code panel and waits until the user succeeds or cancels, or the login is cancelled.
// Returns the text entered, or a null string if there was no success, and keeps the same value for
// checkVCString(). Panel work is passed to the main thread, so it can be called from a login's
// worker thread.
QString BBSUser::CheckValideCode(bool *cancelled, const QString &referer, const QString &initCode)
{
    if (topView())
        performRemoveVLAscView();
    performAddVLAscView(initCode);
    auto start = [this, referer] {
        if (CaptchaPanel *panel = topView())
            panel->start(referer, this);
    };
    if (onMainThread())
        start();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), start, Qt::BlockingQueuedConnection);

    bool success = false;
    bool cancel = false;
    QString code;
    for (;;) {
        // One-second steps, left early when the login is cancelled.
        RunLoopWait::waitUntil([this] { return !m_logined && m_isCancelLogin; }, 1000, 50);
        readPanel(&success, &cancel, &code);
        // Cancelling the login counts only while logged out. For a user already logged in, the
        // panel alone ends the wait, by success, by cancel or by disappearing.
        if (success || cancel || (!m_logined && isCanceledLogin()))
            break;
    }
    // Done after success too, before the panel is removed.
    auto stop = [this] {
        if (CaptchaPanel *panel = topView())
            panel->cancel();
    };
    if (onMainThread())
        stop();
    else
        QMetaObject::invokeMethod(QCoreApplication::instance(), stop, Qt::BlockingQueuedConnection);

    QString answer;
    if (success) {
        answer = code;
    } else {
        qCInfo(lcMolan, "取消认证");
        // Only ever set to true, so the caller must start it as false.
        if (cancelled)
            *cancelled = true;
    }
    performRemoveVLAscView();
    QMutexLocker locker(&m_dataMutex);
    m_checkVCString = answer;
    return answer;
}

// Nothing at all if no container was ever made, which differs from a container that holds no
// cookies.
std::optional<QList<QNetworkCookie>> BBSUser::latestVCCookies() const
{
    const auto cookies = mVCCookies();
    return cookies ? cookies->sessionCookies() : std::nullopt;
}

// Replaces the code's cookies; passing nothing just empties them. The data lock covers finding or
// making the container, not the change to its contents.
void BBSUser::setLatestVCCookies(const std::optional<QList<QNetworkCookie>> &cookies)
{
    std::shared_ptr<BBSCookies> container;
    {
        QMutexLocker locker(&m_dataMutex);
        if (!m_vcCookies)
            m_vcCookies = std::make_shared<BBSCookies>();
        container = m_vcCookies;
    }
    container->removeAllObjects();
    if (cookies)
        container->addSessionCookies(*cookies);
}

// Adds to the cookies already there instead of replacing them. An empty list returns early and
// creates no container.
void BBSUser::addToLatestVCCookies(const QList<QNetworkCookie> &cookies)
{
    if (cookies.isEmpty())
        return;
    std::shared_ptr<BBSCookies> container;
    {
        QMutexLocker locker(&m_dataMutex);
        if (!m_vcCookies)
            m_vcCookies = std::make_shared<BBSCookies>();
        container = m_vcCookies;
    }
    container->addSessionCookies(cookies);
}

void BBSUser::clearVCInfo()
{
    std::shared_ptr<BBSCookies> container;
    {
        QMutexLocker locker(&m_dataMutex);
        m_checkVCString.clear();
        container = m_vcCookies;
    }
    // Emptied rather than dropped, so anyone holding the pointer from mVCCookies() sees the
    // cookies go too.
    if (container)
        container->removeAllObjects();
}

void BBSUser::setRequestCurrentUserAgent(HttpRequest *request) const
{
    // When userPCUserAgent() is false the request keeps whatever User-Agent it had.
    if (request && userPCUserAgent())
        request->setRequestHeader("User-Agent", VLMutableURLRequest::PCUserAgent().toUtf8());
}

// ---- hooks ----

bool BBSUser::backgroundLoginHandleWithError(Error *)
{
    // Without an override a login run ends as failed and leaves the error as it was constructed.
    return false;
}

void BBSUser::backgroundLogout(const QList<QNetworkCookie> &, const QString &, const QString &, const QVariantMap &)
{
}

QString BBSUser::getUserIDFromCookie(const QList<QNetworkCookie> &) const
{
    // An empty id makes knownUserid fall back to getUID().
    return QString();
}

bool BBSUser::OtherLogin(int, HttpRequest *, QString *)
{
    return false;
}

void BBSUser::handleSimulateWebURLResult(const std::optional<QList<QNetworkCookie>> &)
{
}

int BBSUser::messageDelegate(const std::shared_ptr<BBSMsgItem> &)
{
    return -1;
}

HttpRequest *BBSUser::VLAscViewStartHttpRequestEvent(CaptchaPanel *, int)
{
    return nullptr;
}

bool BBSUser::VLAscViewHandleGetVerityCodeRequest(CaptchaPanel *, HttpRequest *)
{
    return false;
}

bool BBSUser::VLAscViewHandleSubmitVerityCodeRequest(CaptchaPanel *, HttpRequest *)
{
    return false;
}

bool BBSUser::VLAscViewAutoGetCode(CaptchaPanel *)
{
    return true;
}

bool BBSUser::VLAscViewNeedSubmit(CaptchaPanel *)
{
    return false;
}

// ---- hidden visit ----

void BBSUser::simulateWebURL(const QString &address, const QList<QNetworkCookie> &cookies)
{
    // Held weakly through both the queued start and the visit: if the user is gone by then, the
    // result is dropped instead of keeping the user alive.
    std::weak_ptr<BBSUser> weak = weak_from_this();
    deliverOnMain([weak, address, cookies] {
        VLMutableURLRequest::setupUserAgentOverwrite();
        // The list is passed as a present value even when empty, which means a visit without
        // cookies. The visit is shared by all users, so starting one here ends a visit running for
        // another.
        BBSSimulate::shareSimuate()->simulateRequst(address, cookies, VLMutableURLRequest::PCUserAgent(), &BBSUser::simulateWebURLRequest,
                                                    [weak](const std::optional<QList<QNetworkCookie>> &result) {
                                                        if (auto user = weak.lock())
                                                            user->handleSimulateWebURLResult(result);
                                                    });
    });
}

bool BBSUser::simulateWebURLRequest(const QUrl &url)
{
    static const QStringList refused{QStringLiteral("gif"), QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("jpeg"),
                                     QStringLiteral("swf"), QStringLiteral("mp3"), QStringLiteral("mp4")};
    // Taken from the path alone, so a query string has no effect, and lower-cased before
    // comparison: /img/Logo.PNG gives png and is refused, while /index.php passes.
    const QString extension = QFileInfo(url.path()).suffix().toLower();
    if (!extension.isEmpty() && refused.contains(extension))
        return false;
    // Needs at least one digit after the slash: an address containing com/logo/12 is refused, one
    // with com/logo/a is not.
    if (IcuRegex::contains(url.toString(), QStringLiteral("com/logo/\\d+")))
        return false;
    return true;
}

// Stops whichever visit is running, not just one this user started. From another thread the stop
// is queued, so the visit may go on briefly after this returns.
void BBSUser::cleanSimulateWebView()
{
    if (onMainThread())
        BBSSimulate::shareSimuate()->cancel();
    else if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { BBSSimulate::shareSimuate()->cancel(); }, Qt::QueuedConnection);
}
