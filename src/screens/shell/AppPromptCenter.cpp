/*
 * Collects the apps worth a prompt, has them look up their store versions and shows a dialog for
 * one that changed. A start ends the previous run, loads the saved list, merges this app into it,
 * fetches the server's list when that is due and then starts the lookups. A finished lookup saves
 * the list and may queue a job on a one-thread pool; the job waits, then has the main thread show
 * the dialog. The worker shares the current app with the main thread under a lock, and the end
 * flag and the generation tell it when to leave.
 */
#include "screens/shell/AppPromptCenter.h"

#include "foundation/Common/AppInfo.h"
#include "screens/shell/AppPrompt.h"
#include "platform/DesktopSchemeHandlers.h"
#include "platform/HttpRequest.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "screens/shell/NLBaseAlert.h"
#include "foundation/EXLib/UIKit-EX/NSDate+EX.h"
#include "foundation/EXLib/UIKit-EX/NSString+filter.h"
#include "platform/Sites.h"
#include "platform/StoredFileWriter.h"
#include "platform/UserDefaults.h"
#include "foundation/Common/Utility.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QThread>
#include <QThreadPool>

namespace {

const QString kLastUpdateKey = QStringLiteral("push_apps_lastUpdateDate");
const QString kListFile = QStringLiteral("PH");

// Control characters off both ends (line breaks and tabs included).
QString trimControl(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).category() == QChar::Other_Control)
        ++start;
    while (end > start && text.at(end - 1).category() == QChar::Other_Control)
        --end;
    return text.mid(start, end - start);
}

} // namespace

// The first call creates the instance under the lock. The object belongs to that caller's thread,
// and the calls the worker posts to it run there, so the first call has to come from the main
// thread.
AppPromptCenter *AppPromptCenter::sharedAppPromptCenter()
{
    static QMutex lock;
    static AppPromptCenter *instance = nullptr;
    QMutexLocker locker(&lock);
    if (!instance)
        instance = new AppPromptCenter;
    return instance;
}

AppPromptCenter::AppPromptCenter() = default;

// The first value is the wait before a prompt, the second the pause between the worker's checks
// after it. The worker reads both, so set them before a start.
void AppPromptCenter::setPromptTiming(int waitMs, int pollMs)
{
    m_waitMs = waitMs;
    m_pollMs = pollMs;
}

QString AppPromptCenter::productName()
{
    return AppInfo::displayName();
}

QString AppPromptCenter::productVersion()
{
    return AppInfo::version();
}

QString AppPromptCenter::listFilePath()
{
    return Utility::appDocumentsFile(kListFile);
}

// ---- start and end

void AppPromptCenter::start(QObject *presenter, const QString &currentAppID)
{
    auto own = std::make_shared<AppPrompt>();
    own->setAppid(currentAppID);
    startNeedUpdate(presenter, own);
}

void AppPromptCenter::startNeedUpdate(QObject *presenter, const std::shared_ptr<AppPrompt> &own)
{
    // Saves and empties the old list, which load() then reads back. It also raises the end flag,
    // so the flag can be lowered only after this call.
    end();
    // A worker of an earlier start that has not left yet belongs to that start alone.
    ++m_generation;
    m_needExist = false;
    m_mRootViewController = presenter;
    m_hasRootViewController = presenter != nullptr;
    // Loaded before this app is added, so that a stored entry keeps its prompt state and
    // private_addApp() merges the fresh texts into it.
    load();
    if (own) {
        own->setPromptType(1);
        if (own->promptMessage().isEmpty())
            own->setPromptMessage(QStringLiteral("新版本发布了，是否要去更新？"));
        if (own->appName().isEmpty())
            own->setAppName(productName());
        // Both versions start as the running one. A newly added entry then reacts only to a higher
        // store version, and for a stored entry private_addApp() can tell that the app was updated
        // meanwhile.
        own->setAppLastPromptVersion(productVersion());
        own->setAppVersion(productVersion());
        private_addApp(own);
    }
    if (!m_handleAppsQueue) {
        m_handleAppsQueue = new QThreadPool(this);
        // A single thread makes later jobs wait while handleAppChanged() holds it.
        m_handleAppsQueue->setMaxThreadCount(1);
    }
    // With a recent list the lookups start now; otherwise listFetched() starts them, whether the
    // fetch succeeded or not.
    if (!needUpdateConfigure()) {
        run();
        return;
    }
    auto *request = new HttpRequest(QUrl(Sites::url(QStringLiteral("makerServer"), QStringLiteral("/download/push_apps.txt"))), this);
    request->setTimeoutSeconds(kListTimeoutSeconds);
    connect(request, &HttpRequest::finished, this, [this](HttpRequest *r) { listFetched(r, true); });
    connect(request, &HttpRequest::failed, this, [this](HttpRequest *r) { listFetched(r, false); });
    m_mRequest = request;
    request->startAsynchronous();
}

// Stops the run in a fixed order: first the flag the worker watches, then the list request and the
// lookups, then the save, and last the list itself.
void AppPromptCenter::end()
{
    m_prompted = false;
    m_needExist = true;
    m_mRootViewController = nullptr;
    m_hasRootViewController = false;
    if (HttpRequest *request = m_mRequest) {
        m_mRequest = nullptr;
        request->disconnect(this);
        request->cancel();
        request->deleteLater();
    }
    for (const auto &app : std::as_const(m_mAppList))
        app->cancel();
    // A start calls end() before load(), when the list may still be empty; saving it then would
    // overwrite the stored entries.
    if (!m_mAppList.isEmpty())
        save();
    // A running worker sees the end within one step and leaves; waiting ones never start.
    if (m_handleAppsQueue)
        m_handleAppsQueue->clear();
    m_mAppList.clear();
}

void AppPromptCenter::run()
{
    // Works on a copy, since updateIfNeed() can call back into this object at once and the list
    // may change under the loop.
    const auto apps = m_mAppList;
    for (const auto &app : apps)
        app->updateIfNeed(this);
}

// ---- the list

std::shared_ptr<AppPrompt> AppPromptCenter::appWithID(const QString &appid) const
{
    for (const auto &app : m_mAppList)
        if (app->appid() == appid)
            return app;
    return nullptr;
}

bool AppPromptCenter::addApp(const std::shared_ptr<AppPrompt> &app)
{
    private_addApp(app);
    save();
    return true;
}

// Keeps one entry per id. A duplicate passes on its texts and versions for prompting, while the
// stored entry keeps its type, dates, change flag and known version.
bool AppPromptCenter::private_addApp(const std::shared_ptr<AppPrompt> &app)
{
    if (!app)
        return false;
    const std::shared_ptr<AppPrompt> found = appWithID(app->appid());
    if (!found) {
        m_mAppList.append(app);
        return true;
    }
    found->setInURLSchemes(app->inURLSchemes());
    found->setPromptMessage(app->promptMessage());
    found->setAppPushVersion(app->appPushVersion());
    found->setAppName(app->appName());
    // The user has updated the app since it was last prompted.
    if (!found->appLastPromptVersion().isNull()
        && NSString_filter::versionStringCompare(app->appLastPromptVersion(), found->appLastPromptVersion()) == 1) {
        // A stored 1.2 against a running 1.3 compares as 1: the awaited update is installed, so
        // this app's prompt is switched off.
        if (found->promptType() == 1)
            found->setCanPrompt(false);
        // This is the centre's own date, not the entry's, so the next fetch of the server's list
        // is put off as well.
        setLastUpdateDate(QDateTime::currentDateTime());
    }
    found->setAppLastPromptVersion(app->appLastPromptVersion());
    return true;
}

void AppPromptCenter::load()
{
    // As last saved; only a regular file of a bounded size, so a pipe or a device in its place
    // never blocks the worker.
    const StoredFile::Contents file = StoredFileWriter::shared().read(listFilePath());
    if (file.outcome != StoredFile::Outcome::Read)
        return;
    QString error;
    const QVariant root = KeyedUnarchiver::unarchiveValue(file.bytes, &error);
    // Anything but a list is ignored, and the start goes on with the entries it has.
    if (root.metaType().id() != QMetaType::QVariantList)
        return;
    for (const QVariant &element : root.toList()) {
        const auto app = Coding::fromVariant<AppPrompt>(element);
        if (app && app->appid().size() > 4)
            private_addApp(app);
    }
}

// True means that the bytes were handed to the writer, not that they are on disk. An empty archive
// counts as a failure and leaves the stored file alone.
bool AppPromptCenter::save() const
{
    QString error;
    const QByteArray data = KeyedArchiver::archivedData(m_mAppList, &error);
    if (data.isEmpty()) {
        qWarning().noquote() << "save failed!" << error;
        return false;
    }
    // Whole, off the calling thread; a failed write is told once and tried again.
    StoredFileWriter::shared().save({listFilePath(), data});
    return true;
}

// Reads the stored value once and then answers from memory. Only a numeric type is taken; digits
// stored as a string leave the date invalid, which makes a fetch due.
QDateTime AppPromptCenter::lastUpdateDate()
{
    if (!m_lastUpdateDateRead) {
        m_lastUpdateDateRead = true;
        const QVariant stored = UserDefaults::standard().objectForKey(kLastUpdateKey);
        bool isNumber = false;
        const qulonglong seconds = stored.toULongLong(&isNumber);
        const int type = stored.metaType().id();
        const bool numeric = type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::UInt
                             || type == QMetaType::ULongLong || type == QMetaType::Double;
        if (numeric && isNumber)
            m_lastUpdateDate = QDateTime::fromSecsSinceEpoch(qint64(seconds));
    }
    return m_lastUpdateDate;
}

void AppPromptCenter::setLastUpdateDate(const QDateTime &date)
{
    // Marks the value as read, so that the getter does not replace the new date with the stored
    // one. An invalid date changes memory alone.
    m_lastUpdateDateRead = true;
    m_lastUpdateDate = date;
    if (date.isValid())
        UserDefaults::standard().setObject(QVariant::fromValue<qulonglong>(qulonglong(std::max<qint64>(0, date.toSecsSinceEpoch()))),
                                           kLastUpdateKey);
}

bool AppPromptCenter::needUpdateConfigure()
{
    const QDateTime last = lastUpdateDate();
    return !last.isValid() || NSDate_EX::expirationDay(last, kListRefreshSeconds);
}

// Records end with a semicolon and their fields are split by bars; fewer than six fields drop a
// record. From "111|a;222|b|c|1.0|Name|Text" only the second survives. listFetched() uses field 0
// as the id, 1 as the URL scheme, 3 as the version, 4 as the name, 5 as the message and an
// optional 6 as the device type.
QList<QStringList> AppPromptCenter::appsFromConfigureContent(const QString &content)
{
    QList<QStringList> apps;
    const QString text = trimControl(content).trimmed();
    for (const QString &piece : text.split(QLatin1Char(';'))) {
        const QString record = trimControl(piece);
        if (!record.contains(QLatin1Char('|')))
            continue;
        const QStringList fields = record.split(QLatin1Char('|'));
        if (fields.size() < 6)
            continue;
        apps.append(fields);
    }
    return apps;
}

void AppPromptCenter::listFetched(HttpRequest *request, bool succeeded)
{
    if (request != m_mRequest)
        return;
    if (succeeded) {
        const QList<QStringList> records = appsFromConfigureContent(request->responseString());
        bool taken = false;
        for (const QStringList &fields : records) {
            const QString appid = NSString_filter::filterControlString(fields.at(0));
            if (appid.size() < 3)
                continue;
            // A missing or non-numeric field gives 0, no device restriction.
            const qint64 deviceType = fields.size() > 6 ? fields.at(6).trimmed().toLongLong() : 0;
            std::shared_ptr<AppPrompt> app = appWithID(appid);
            // The server's list must not overwrite this app's own entry, which has type 1.
            if (app && app->promptType() != 0)
                continue;
            if (!app) {
                app = std::make_shared<AppPrompt>();
                app->setAppid(appid);
                m_mAppList.append(app);
            }
            // An entry already known gets new texts but keeps its dates and flags, so a fetch does
            // not reopen a prompt already answered.
            app->setInURLSchemes(fields.at(1));
            app->setPromptMessage(fields.at(5));
            app->setAppPushVersion(fields.at(3));
            app->setAppName(fields.at(4));
            app->setPrompDeviceTtype(deviceType);
            taken = true;
        }
        // One well-formed record is enough to stamp the date, even if none was taken. An empty or
        // malformed list leaves it, and the next start fetches again.
        if (!records.isEmpty()) {
            setLastUpdateDate(QDateTime::currentDateTime());
            if (taken)
                save();
        }
    }
    m_mRequest = nullptr;
    request->deleteLater();
    // The lookups also follow a failed fetch, with the entries already loaded.
    run();
}

// ---- prompting

void AppPromptCenter::AppPromptUpdateDidFinished(AppPrompt *prompt, const Error &error)
{
    Q_UNUSED(error)
    save();
    // Finds the shared pointer behind the raw one, so that the queued job keeps the entry alive
    // after end() clears the list. A prompt no longer in the list is dropped.
    std::shared_ptr<AppPrompt> app;
    for (const auto &candidate : std::as_const(m_mAppList))
        if (candidate.get() == prompt)
            app = candidate;
    if (!app || !app->isChanged())
        return;
    if (app->promptType() == 1 || app->appExistInAppStore())
        addAppOperation(app);
}

void AppPromptCenter::addAppOperation(const std::shared_ptr<AppPrompt> &app)
{
    if (m_prompted || !m_handleAppsQueue)
        return;
    // Copied now, so that a job can notice later that another start has replaced the one it was
    // queued in.
    const int generation = m_generation;
    m_handleAppsQueue->start([this, app, generation] { handleAppChanged(app, generation); });
}

std::shared_ptr<AppPrompt> AppPromptCenter::currentPromptApp() const
{
    QMutexLocker locker(&m_currentLock);
    return m_currentPromptApp;
}

void AppPromptCenter::setCurrentPromptApp(const std::shared_ptr<AppPrompt> &app)
{
    QMutexLocker locker(&m_currentLock);
    m_currentPromptApp = app;
}

bool AppPromptCenter::mayPromptNow(const std::shared_ptr<AppPrompt> &app)
{
    if (!app)
        return false;
    // A promoted app already installed has nothing to offer, so its prompt is switched off.
    if (app->promptType() == 0 && app->Installed()) {
        app->setCanPrompt(false);
        return false;
    }
    return app->canPromptAtDate();
}

// Runs on the pool thread and holds it for the whole prompt.
void AppPromptCenter::handleAppChanged(const std::shared_ptr<AppPrompt> &app, int generation)
{
    const auto ended = [this, generation] { return m_needExist || m_generation != generation; };
    // The entry lives on the main thread: it is asked there.
    bool proceed = false;
    // Blocks until the main thread has answered. Called on the main thread it would deadlock, and
    // the main thread must not wait for this pool either.
    QMetaObject::invokeMethod(this, [&] { proceed = mayPromptNow(app); }, Qt::BlockingQueuedConnection);
    if (!proceed)
        return;
    const int step = kPromptWaitStepMs;
    // Sleeps in short steps to notice an end early. The wait is rounded up to whole steps: 250 ms
    // in steps of 100 would sleep three times.
    for (int waited = 0; !ended() && waited < m_waitMs; waited += step)
        QThread::msleep(step);
    if (ended() || !m_hasRootViewController)
        return;
    // Set before the dialog is queued, because the loop below takes an empty current app together
    // with m_prompted as acceptance.
    setCurrentPromptApp(app);
    QMetaObject::invokeMethod(this, [this, app] { mainThreadPromptApp(app); }, Qt::QueuedConnection);
    if (ended())
        return;
    // Hold the queue until the centre ends or the user accepts: one prompt per start.
    while (!ended()) {
        QThread::msleep(m_pollMs);
        // After a refusal the current app is empty too, but m_prompted stays false, so the worker
        // keeps the thread and no further prompt follows in this start.
        if (!currentPromptApp() && m_prompted) {
            m_handleAppsQueue->clear();
            return;
        }
    }
}

void AppPromptCenter::mainThreadPromptApp(const std::shared_ptr<AppPrompt> &app)
{
    // The run may have ended between the queuing of this call and its turn.
    if (m_needExist) {
        popEnd();
        return;
    }
    const bool own = app->promptType() == 1;
    // The own app's text names the version: "Name", "1.3" and "!" give "Name(V1.3)!".
    const QString message = own ? QStringLiteral("%1(V%2)%3").arg(app->appName(), app->getAppVersion(), app->promptMessage())
                                : app->promptMessage();
    const QString title = QCoreApplication::translate("AppPromptCenter", "温馨提示");
    const auto tr = [](const char *text) { return QCoreApplication::translate("AppPromptCenter", text); };
    // The answer is 1 for the confirm button and 0 for the cancel button; other values stand for
    // the third button, which has a title only for promoted apps.
    const qint64 answer = NLBaseAlert::ModeAlertTitleMessageCancelButtonTitleConfirmButtonTitleOtherButtonTitle(
        title, message, own ? tr("稍后提醒") : tr("不再提醒"), own ? tr("升级") : tr("下载"),
        own ? QString() : tr("稍后提醒"));
    // Set for any answer, which starts the pause canPromptAtDate() checks.
    app->setLastPromptDate(QDateTime::currentDateTime());
    if (answer == 1) {
        // Set before popEnd() empties the current app; it also keeps addAppOperation() from
        // queuing more jobs.
        m_prompted = true;
        // The app's page in the store, where the new version is installed.
        willPop(presentAppStoreForID(app->numberID(), app->appStorePageURL()) == 0);
        popEnd();
    } else if (answer == 0) {
        willPop(true);
        popEnd();
    } else {
        willPop(false);
        popEnd();
    }
}

// Returns 0 when the page was opened, -1 without an id or URL and 2 when the desktop could not
// open it. The caller counts only 0 as done, so a failed opening leaves the app's prompt switched
// on.
int AppPromptCenter::presentAppStoreForID(const QVariant &numberID, const QUrl &url)
{
    if (!numberID.isValid() || url.isEmpty())
        return -1;
    // No store sheet on a desktop: the store page opens in the desktop's browser.
    if (DesktopSchemeHandlers::canOpenUrl(url) && QDesktopServices::openUrl(url))
        return 0;
    return 2;
}

// Records the outcome on the current app, so it has to run before popEnd() clears that. For a
// promoted app, lowering the change flag also stores the known version as the last prompted one.
void AppPromptCenter::willPop(bool popped)
{
    const std::shared_ptr<AppPrompt> app = currentPromptApp();
    if (popped && app) {
        app->setCanPrompt(false);
        if (app->promptType() == 0)
            app->setIsChanged(false);
    }
    // After an end the list is gone (and saved); an empty list must not overwrite it.
    if (app && m_mAppList.contains(app))
        save();
}

void AppPromptCenter::popEnd()
{
    setCurrentPromptApp(nullptr);
}
