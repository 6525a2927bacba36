#pragma once

#include "platform/DelegateRef.h"
#include "foundation/Common/DownloadImageDelegate.h"
#include "screens/account/SmilesManagerDelegate.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

#include "foundation/Common/DownloadImage.h"
class Smile;

// The smiley catalogue ("SMICONS.plist" among the resources: pages of smilies) and the download of
// the icons that are not yet in the Documents folder "smiles". Only a body that is a picture is
// kept as an icon; a time-out is tried three times in all, other failures once (a later manager
// tries them again).
class SmiliesManager : public QObject, public DownloadImageDelegate {
    Q_OBJECT
public:
    using Page = QList<std::shared_ptr<Smile>>;

    static constexpr double DefaultDownloadTimeoutSeconds = 60;
    static constexpr int DownloadTryCount = 3;

    explicit SmiliesManager(QObject *parent = nullptr);
    ~SmiliesManager() override;

    static SmiliesManager *defaultCenter();

    // The catalogue's path; a subclass may read another.
    virtual QString appResourcePlistPath() const;
    QList<Page> getAllSmilePages() const;
    QList<Page> smilePages() const { return m_smilePages; }

    uint mTotalItem() const { return m_mTotalItem; }
    uint mCurrentItem() const { return m_mCurrentItem; }
    QString mDownloadRefer() const { return m_mDownloadRefer; }
    void setMDownloadRefer(const QString &referer) { m_mDownloadRefer = referer; }
    // How long one icon download may stay silent.
    double downloadTimeoutSeconds() const { return m_downloadTimeout; }
    void setDownloadTimeoutSeconds(double seconds) { m_downloadTimeout = seconds; }
    SmilesManagerDelegate *delegate() const { return m_delegate.get(); }
    void setDelegate(SmilesManagerDelegate *delegate) { m_delegate = delegate; }

    // Counts the icons and queues the missing ones; true when all were present already.
    bool startDownloadIcons();
    void addDownloadItem(const QUrl &url, const QVariantMap &userInfo);
    bool cancelDownloadIcons();
    void DownloadIconsFinish();
    bool isReady() const { return m_mTotalItem != 0 && m_mTotalItem == m_mCurrentItem; }
    bool isDownLoading() const { return m_queue != nullptr; }
    QString errorInfo() const { return QString(); }

    void WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error) override;

private:
    QList<Page> m_smilePages;
    bool m_pagesLoaded = false;
    uint m_mTotalItem = 0;
    uint m_mCurrentItem = 0;
    QString m_mDownloadRefer;
    double m_downloadTimeout = DefaultDownloadTimeoutSeconds;
    DelegateRef<SmilesManagerDelegate> m_delegate;
    QPointer<DownloadImage> m_queue;
    bool m_isCancel = false;
};
