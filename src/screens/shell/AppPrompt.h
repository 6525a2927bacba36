#pragma once

#include "screens/shell/AppPromptDelegate.h"
#include "platform/Coding.h"
#include "platform/WeakDelegate.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

class HttpRequest;

// One app the update prompts may tell the user about: this app itself (type 1) or a promoted app
// of the maker (type 0). It asks the store's lookup service for the app's current version and
// remembers whether a newer one waits for a prompt. Kept in the Documents file "PH". Main thread.
class AppPrompt : public QObject, public Coding {
    Q_OBJECT
    MOLAN_CODING_CLASS(AppPrompt)
public:
    // A lookup that found a newer version is not repeated for this long.
    static constexpr double kLookupPauseSeconds = 172800;
    // An app is prompted at most this often.
    static constexpr double kPromptPauseSeconds = 604800;
    static constexpr double kLookupTimeoutSeconds = 60;

    AppPrompt();
    ~AppPrompt() override;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    QString appPushVersion() const { return m_appPushVersion; }
    void setAppPushVersion(const QString &version) { m_appPushVersion = version; }
    QString appid() const { return m_appid; }
    void setAppid(const QString &appid) { m_appid = appid; }
    QString appURL() const { return m_appURL; }
    QString appName() const { return m_appName; }
    void setAppName(const QString &name) { m_appName = name; }
    QString inURLSchemes() const { return m_inURLSchemes; }
    void setInURLSchemes(const QString &url) { m_inURLSchemes = url; }
    QDateTime lastUpdateDate() const { return m_lastUpdateDate; }
    void setLastUpdateDate(const QDateTime &date) { m_lastUpdateDate = date; }
    QDateTime lastPromptDate() const { return m_lastPromptDate; }
    void setLastPromptDate(const QDateTime &date) { m_lastPromptDate = date; }
    QVariantMap appInfo() const { return m_appInfo; }
    bool isChanged() const { return m_isChanged; }
    // Turning it off makes the known version the last prompted one.
    void setIsChanged(bool changed);
    bool canPrompt() const { return m_canPrompt; }
    void setCanPrompt(bool canPrompt) { m_canPrompt = canPrompt; }
    void setPromptState(bool canPrompt) { m_canPrompt = canPrompt; }
    QString promptMessage() const { return m_promptMessage; }
    void setPromptMessage(const QString &message) { m_promptMessage = message; }
    AppPromptDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AppPromptDelegate *delegate) { m_delegate = delegate; }
    qint64 promptType() const { return m_promptType; }
    void setPromptType(qint64 type) { m_promptType = type; }
    QString appLastPromptVersion() const { return m_appLastPromptVersion; }
    void setAppLastPromptVersion(const QString &version) { m_appLastPromptVersion = version; }
    qint64 prompDeviceTtype() const { return m_prompDeviceTtype; }
    void setPrompDeviceTtype(qint64 type) { m_prompDeviceTtype = type; }

    // The store lookup of this app; invalid without an id.
    QUrl defaultAPPURL() const;
    // The app's page in the store, where it is updated or installed.
    QUrl appStorePageURL() const;
    QUrl appUserReviewURL() const;
    // The id as a number; invalid without one.
    QVariant numberID() const;
    QString getAppVersion() const;
    void setAppVersion(const QString &version);
    bool appExistInAppStore() const { return !getAppVersion().isNull(); }
    // The desktop has a handler for the app's URL scheme.
    bool Installed() const;
    bool canPromptAtDate() const;

    // Starts a lookup when one is due; answers whether one runs.
    bool updateIfNeed(AppPromptDelegate *delegate);
    bool update();
    bool updating() const;
    void cancel();

private:
    void lookupEnded(HttpRequest *request, bool succeeded);

    QString m_appPushVersion = QStringLiteral("1.0");
    QString m_appid;
    QString m_appURL;
    QString m_appName;
    QString m_inURLSchemes;
    QDateTime m_lastUpdateDate;
    QDateTime m_lastPromptDate;
    QVariantMap m_appInfo;
    bool m_isChanged = false;
    bool m_canPrompt = true;
    QString m_promptMessage;
    WeakDelegate<AppPromptDelegate> m_delegate;
    qint64 m_promptType = 0;
    QString m_appLastPromptVersion;
    qint64 m_prompDeviceTtype = 0;
    QPointer<HttpRequest> m_mRequest;
};
