/*
 * Gives the app one forum user that survives restarts. The first currentUser() call restores or
 * makes it and wires its blocks; login and check calls then pass on to that user, and its blocks
 * save it when a run or a change reports back on the main thread. The success block also copies
 * name and password to Settings, where synRunLogin() reads them for the next login.
 */
#include "services/BBSUserLogin.h"

#include "platform/AppLog.h"
#include "services/BBSUser.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "platform/NotificationCenter.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"

#include <QCoreApplication>
#include <QTimer>

QString BBSUserLogin::archiveKey()
{
    return QStringLiteral("_bbs_currentUser_");
}

std::shared_ptr<BBSUser> BBSUserLogin::makeUser() const
{
    return std::make_shared<BBSUser>();
}

bool BBSUserLogin::acceptsUser(const std::shared_ptr<BBSUser> &user) const
{
    return user != nullptr;
}

std::shared_ptr<BBSUser> BBSUserLogin::currentUser()
{
    if (m_currentUser)
        return m_currentUser;
    std::shared_ptr<BBSUser> user;
    // A damaged archive is kept aside and gives way to its last good copy when that reads.
    UserDefaults::standard().readValue(archiveKey(), [&user](const QVariant &stored, QString *error) {
        const QByteArray data = stored.toByteArray();
        // Empty data counts as a good read without a user, so a first start falls through to
        // makeUser(); only a reported error makes the read fail.
        user = data.isEmpty() ? nullptr : KeyedUnarchiver::unarchiveObject<BBSUser>(data, error);
        return error->isEmpty();
    });
    // A subclass may turn down what the archive held. The refused user is replaced in memory only;
    // its archive stays until the next save.
    if (!acceptsUser(user))
        user = nullptr;
    if (!user)
        user = makeUser();
    m_currentUser = user;
    wire(user);
    return user;
}

// The blocks hold this object as a plain pointer, which works because they run only while its
// member m_blockCaller lives. They do not capture the user, so it is not kept alive by its own
// blocks.
void BBSUserLogin::wire(const std::shared_ptr<BBSUser> &user)
{
    // Each block acts only while its user is still the current one.
    auto current = [this](const std::shared_ptr<BBSUser> &u) { return u && u == m_currentUser; };
    user->setCheckFinishedBlock(&m_blockCaller, [this, current](const std::shared_ptr<BBSUser> &u) {
        if (!current(u))
            return;
        Settings::defaultSetting()->saveSetting();
        saveCurrentUser();
        if (!u->logined())
            delayShowStatusBarMessage(QStringLiteral("登陆失败或则已经过期,请重新登陆！"));
    });
    user->setSucessBlock(&m_blockCaller, [this, current](const std::shared_ptr<BBSUser> &u) {
        if (!current(u))
            return;
        Settings *settings = Settings::defaultSetting();
        if (settings->username() != u->name())
            settings->setUsername(u->name());
        if (settings->password() != u->password())
            settings->setPassword(u->password());
        settings->saveSetting();
        saveCurrentUser();
    });
    auto save = [this, current](const std::shared_ptr<BBSUser> &u) {
        if (current(u))
            saveCurrentUser();
    };
    user->setLogoutBlock(&m_blockCaller, save);
    user->setChangedBlock(&m_blockCaller, save);
}

// Without a user, or when archiving yields no bytes, the key is removed, so the next start makes a
// fresh user instead of restoring an outdated one.
void BBSUserLogin::saveCurrentUser()
{
    UserDefaults &defaults = UserDefaults::standard();
    const QByteArray data = m_currentUser ? KeyedArchiver::archivedData(m_currentUser) : QByteArray();
    if (data.isEmpty())
        defaults.removeObjectForKey(archiveKey());
    else
        defaults.setObject(data, archiveKey());
    defaults.synchronize();
}

bool BBSUserLogin::isLogined()
{
    QMutexLocker locker(&m_lock);
    return currentUser()->logined();
}

bool BBSUserLogin::isLogining()
{
    return currentUser()->isLogining();
}

bool BBSUserLogin::isLoginCheck()
{
    return currentUser()->isCheckLogining();
}

QList<QNetworkCookie> BBSUserLogin::mLoginResCookie()
{
    return currentUser()->requestCookies();
}

void BBSUserLogin::backGroundRunLogin()
{
    currentUser()->startbackgroundLoginCheck();
}

// The answer is the user's state, not `started`: a social account gives false without an error, so
// nothing is logged here and its present login state is returned. The block is queued to the main
// thread and may log after this call has returned.
bool BBSUserLogin::synRunLogin()
{
    const std::shared_ptr<BBSUser> user = currentUser();
    Settings *settings = Settings::defaultSetting();
    Error error;
    const bool started = user->synStartLoginUser(settings->username(), settings->password(), &error, &m_blockCaller,
                                                 [](const std::shared_ptr<BBSUser> &u, const QString &, const Error &failure) {
                                                     if (!u->logined() && !failure.isNull())
                                                         qCInfo(lcMolan).noquote() << failure.localizedDescription();
                                                 });
    if (!started && !error.isNull())
        qCInfo(lcMolan).noquote() << error.localizedDescription();
    return user->logined();
}

void BBSUserLogin::logOut()
{
    currentUser()->logout();
    // Saved directly, so the archive is up to date on return and does not depend on when the
    // logout block runs.
    saveCurrentUser();
}

void BBSUserLogin::showStatusBarMessage(const QString &text)
{
    if (text.isEmpty())
        return;
    NotificationCenter::defaultCenter().postNotificationOnMainThread(QStringLiteral("APP_STATUES_BAR_MESSAGENOTIFICATION"), text);
}

void BBSUserLogin::delayShowStatusBarMessage(const QString &text)
{
    // The application is the timer's context, so the message is posted from its thread; without an
    // application it is dropped. The text is captured by value because the caller's string may be
    // gone after 100 ms.
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(100, app, [text] { showStatusBarMessage(text); });
}
