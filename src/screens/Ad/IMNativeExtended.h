#pragma once

#include "platform/AdNetworkANative.h"
#include "screens/Ad/NativeAdMetadata.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <memory>

class QTimer;

// One ad of the first ad network with the app's own handling: a 45 s reload timer, the ad's
// fields read into a NativeAdMetadata, counts of the contents taken in, a notification when new
// content is ready (tagged with the loader's type: 0 list cells, other values a thread page) and
// click handling that opens the landing page and announces the click.
class IMNativeExtended : public AdNetworkANative, public AdNetworkANativeDelegate {
    Q_OBJECT
public:
    static constexpr int kReloadMs = 45 * 1000;

    IMNativeExtended(const QString &appId, int type, QObject *parent = nullptr);
    explicit IMNativeExtended(const QString &appId, QObject *parent = nullptr) : IMNativeExtended(appId, 0, parent) {}
    ~IMNativeExtended() override;

    bool isUpdated() const { return m_isUpdated; }
    bool isAdChanged() const { return m_isAdChanged; }
    int pushCounts() const { return m_pushCounts; }
    int pushValidCounts() const { return m_pushValidCounts; }
    int popCounts() const { return m_popCounts; }
    std::shared_ptr<NativeAdMetadata> metadata() const { return m_metadata; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QTimer *loadTimer() const { return m_loadTimer; }
    QWidget *atView() const { return attachedView(); }

    // Content has been taken in and gave fields.
    bool isReady() const { return m_metadata && m_pushCounts > 0; }
    // Starts the reload timer (nothing while one runs) and loads at once.
    void startAdsUpdate();
    void stopAdsUpdate();
    void loadAdTimeHandle();
    // What the reload timer does on a tick, now; nothing when no timer runs.
    void fireLoadTimer();

    // Takes the current content in; answers whether it was a JSON object.
    bool populateNativeAdMetadata();
    // Whether content came in since the last pop; clears that mark.
    bool pop();

    // Opens the landing page (web addresses only), reports the click, announces it and loads a
    // new ad at once.
    void handleClick(const QVariantMap &params = QVariantMap());
    // Opens the landing page without reporting anything.
    void checkAndOpenLandingUrl();
    // The desktop has no in-app store sheet: always NO, so store links open in the browser.
    bool openSkStore(const QString &itemId);
    void openExternal(const QUrl &url);

    void nativeAdDidFinishLoading(AdNetworkANative *ad) override;
    void nativeAdDidFailWithError(AdNetworkANative *ad, const Error &error) override;

private:
    void takeInLoadedContent();
    // The first "id…" path component of a store-site link that the store sheet opens.
    bool openInStore(const QUrl &url);

    bool m_isUpdated = false;
    bool m_isAdChanged = false;
    int m_pushCounts = 0;
    int m_pushValidCounts = 0;
    int m_popCounts = 0;
    std::shared_ptr<NativeAdMetadata> m_metadata;
    int m_type = 0;
    QTimer *m_loadTimer = nullptr;
};
