#pragma once

#include "platform/DelegateRef.h"
#include "platform/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QLabel;
class WebImageOperation;

// Hears the splash ad of the ad mediation.
class AdMediationSplashDelegate {
public:
    virtual ~AdMediationSplashDelegate() = default;
    virtual QObject *splashPresentingViewController() { return nullptr; }
    // The name of the launch picture (a resource "<name>.png") shown until the ad's picture is in,
    // for a window in landscape or in portrait.
    virtual QString splashLaunchImageName(bool landscape) { Q_UNUSED(landscape) return QString(); }
};

// The splash ad of the ad mediation, served by the ad feed's "/mg/splash" with the app key: a
// request covers the window at once with the launch picture, then with the feed's picture, for
// the feed's number of seconds (3 when it names none); a failed request uncovers the window at
// once. One request at a time; destroying the splash uncovers the window.
class AdMediationSplash : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultSeconds = 3;

    AdMediationSplash(const QString &appKey, AdMediationSplashDelegate *delegate, QWidget *window, QObject *parent = nullptr);
    ~AdMediationSplash() override;

    QString appKey() const { return m_appKey; }
    AdMediationSplashDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(AdMediationSplashDelegate *delegate) { m_delegate = delegate; }
    QWidget *window() const { return m_window; }

    void requestSplashAd();
    // The cover while the splash shows; nullptr otherwise.
    QWidget *overlay() const { return m_overlay; }
    bool showsAdPicture() const { return m_showsAdPicture; }

Q_SIGNALS:
    void dismissed();

private:
    void dismiss();
    void showPicture(const QPixmap &picture);

    QString m_appKey;
    DelegateRef<AdMediationSplashDelegate> m_delegate;
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_overlay;
    QPointer<QLabel> m_picture;
    bool m_showsAdPicture = false;
    std::shared_ptr<WebImageOperation> m_pictureLoad;
};
