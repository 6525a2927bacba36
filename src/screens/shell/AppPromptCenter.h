#pragma once

#include "screens/shell/AppPromptDelegate.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

class AppPrompt;
class HttpRequest;
class QThreadPool;

// The update prompts: one process-wide centre keeps this app's own entry and the maker's promoted
// apps (read from "/download/push_apps.txt" on the maker's server), looks their versions up in
// the store, and when this app has a newer version a worker (a queue one operation wide, on its
// own thread) waits a while, then asks the user once per start on the main thread and opens the
// store page. Promoted apps are looked up but never prompted. Started at launch and on each
// return to the foreground, ended on background and terminate.
class AppPromptCenter : public QObject, public AppPromptDelegate {
    Q_OBJECT
public:
    // The server list is fetched again this long after a fetch that brought records.
    static constexpr double kListRefreshSeconds = 432000;
    static constexpr double kListTimeoutSeconds = 60;
    // The worker waits this long before prompting, and then polls at this step.
    static constexpr int kPromptWaitMs = 60000;
    static constexpr int kPromptWaitStepMs = 100;
    static constexpr int kPromptPollMs = 1000;

    static AppPromptCenter *sharedAppPromptCenter();

    void start(QObject *presenter, const QString &currentAppID);
    void startNeedUpdate(QObject *presenter, const std::shared_ptr<AppPrompt> &own);
    void end();
    void run();
    int count() const { return static_cast<int>(m_mAppList.size()); }
    bool addApp(const std::shared_ptr<AppPrompt> &app);
    QList<std::shared_ptr<AppPrompt>> appList() const { return m_mAppList; }
    std::shared_ptr<AppPrompt> appWithID(const QString &appid) const;

    void load();
    bool save() const;
    bool needUpdateConfigure();
    // The records of the server list, each split into its fields (malformed ones dropped).
    static QList<QStringList> appsFromConfigureContent(const QString &content);
    static QString productName();
    static QString productVersion();
    static QString listFilePath();

    QDateTime lastUpdateDate();
    void setLastUpdateDate(const QDateTime &date);
    bool prompted() const { return m_prompted; }
    bool needExist() const { return m_needExist; }

    void AppPromptUpdateDidFinished(AppPrompt *prompt, const Error &error) override;
    void addAppOperation(const std::shared_ptr<AppPrompt> &app);
    // −1 without an id or URL; 0 when the store page was opened, 2 when it can not be.
    int presentAppStoreForID(const QVariant &numberID, const QUrl &url);

    // How long the worker waits and polls (the defaults above; shorter ones make tests quick).
    void setPromptTiming(int waitMs, int pollMs);

private:
    AppPromptCenter();
    bool private_addApp(const std::shared_ptr<AppPrompt> &app);
    void listFetched(HttpRequest *request, bool succeeded);
    void handleAppChanged(const std::shared_ptr<AppPrompt> &app, int generation);
    bool mayPromptNow(const std::shared_ptr<AppPrompt> &app);
    void mainThreadPromptApp(const std::shared_ptr<AppPrompt> &app);
    void willPop(bool popped);
    void popEnd();
    std::shared_ptr<AppPrompt> currentPromptApp() const;
    void setCurrentPromptApp(const std::shared_ptr<AppPrompt> &app);

    QPointer<QObject> m_mRootViewController;
    std::atomic<bool> m_hasRootViewController{false};
    QList<std::shared_ptr<AppPrompt>> m_mAppList;
    QDateTime m_lastUpdateDate;
    bool m_lastUpdateDateRead = false;
    // Read by the worker while the main thread sets them.
    std::atomic<bool> m_needExist{false};
    std::atomic<bool> m_prompted{false};
    std::atomic<int> m_generation{0};
    mutable QMutex m_currentLock;
    std::shared_ptr<AppPrompt> m_currentPromptApp;
    QThreadPool *m_handleAppsQueue = nullptr;
    QPointer<HttpRequest> m_mRequest;
    std::atomic<int> m_waitMs{kPromptWaitMs};
    std::atomic<int> m_pollMs{kPromptPollMs};
};
