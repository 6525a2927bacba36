#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <QWidget>

// The native-ad object of the first ad network: one ad with its metadata ("title", "desc",
// "landing_url"), attached to the view that shows it.
//
// First form: attaching, metadata and click handling. Loading ads through the network's stand-in
// comes with the advertising subsystem; nothing in the app makes one of these yet.
class IMNativeExtended : public QObject {
    Q_OBJECT
public:
    IMNativeExtended(const QString &appId, int type, QObject *parent = nullptr);

    QString appId() const { return m_appId; }
    int type() const { return m_type; }
    QVariantMap metadata() const { return m_metadata; }
    void setMetadata(const QVariantMap &metadata) { m_metadata = metadata; }
    QObject *delegate() const { return m_delegate; }
    void setDelegate(QObject *delegate) { m_delegate = delegate; }

    // No reload timer runs before ads load.
    void stopAdsUpdate();
    void attachToView(QWidget *view);
    void detachFromView();
    QWidget *atView() const { return m_atView; }
    // Opens the landing address in the desktop browser and announces the click with
    // "_CLICK_INMOBI_NATIVE_ADS_".
    void handleClick(const QVariantMap &params = QVariantMap());

private:
    QString m_appId;
    int m_type = 0;
    QVariantMap m_metadata;
    QPointer<QObject> m_delegate;
    QPointer<QWidget> m_atView;
};
