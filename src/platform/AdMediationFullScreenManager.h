#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class AdMediationFullScreenAd;

// The mediation's one keeper of full-screen ads: one plain and one video ad per app key, made
// (and loading) on first demand and kept until removed. The manager owns them.
class AdMediationFullScreenManager : public QObject {
    Q_OBJECT
public:
    static AdMediationFullScreenManager *sharedManager();

    AdMediationFullScreenAd *adForKey(const QString &appKey);
    AdMediationFullScreenAd *videoAdForKey(const QString &appKey);
    void removeAdForKey(const QString &appKey);
    void removeVideoAdForKey(const QString &appKey);
    bool holdsAdForKey(const QString &appKey, bool video) const;

private:
    AdMediationFullScreenManager() = default;
    AdMediationFullScreenAd *adFor(const QString &appKey, bool video);
    void remove(const QString &appKey, bool video);

    QHash<QString, QPointer<AdMediationFullScreenAd>> m_ads;
    QHash<QString, QPointer<AdMediationFullScreenAd>> m_videoAds;
};
