#pragma once

#include "screens/Ad/AdContentView.h"
#include "foundation/Common/Line.h"
#include "platform/NibAwakable.h"
#include "foundation/Common/VLTableViewCell.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

#include <memory>

class QTimer;
class WebImageOperation;
struct Notification;

// The common base of the interface-file ad cells that show one ad network's native ad directly:
// the outlets (title, description, picture, five rating stars, the action button and the
// AdContentView background), the loaders' notice, a 45 s rotation timer and the star rating.
// Subclasses fill the hooks; the base hooks do nothing.
class VLAdsBaseCell : public VLTableViewCell, public NibAwakable {
    Q_OBJECT
public:
    static constexpr int kLoopMs = 45 * 1000;
    static int CellHeight() { return 70; }

    explicit VLAdsBaseCell(CellStyle style = CellStyle::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    ~VLAdsBaseCell() override;

    void awakeFromNib() override;

    // ---- hooks
    virtual void nativeAdLoadFinished(const Notification &notification);
    virtual void createAd() {}
    virtual void startAd(QObject *controller) { Q_UNUSED(controller) }
    virtual void stop() {}
    virtual void loopHandle() {}
    virtual void downloadAction() {}
    virtual bool isReady() const { return false; }

    bool isLoopTimer() const { return m_loopTimer != nullptr; }
    // A repeating 45 s timer whose first run is at once; nothing while one runs.
    void startLoop();
    void endLoop();
    QTimer *loopTimer() const { return m_loopTimer; }

    // Full stars from the left while the rating lasts, a half star where half a star or less
    // is left; the stars after the last one set keep their pictures.
    void prepareStarRating(float rating);
    static QPixmap fullStarPicture();
    static QPixmap halfStarPicture();
    // Shows the picture when pictures are on and there is one, and lays title and description
    // out beside it.
    virtual void willShow();
    void updateBackground() override;

    bool enableImage() const { return m_enableImage; }
    void setEnableImage(bool enable) { m_enableImage = enable; }
    QString imgUrlStr() const { return m_imgUrlStr; }
    void setImgUrlStr(const QString &url) { m_imgUrlStr = url; }
    bool addNotifcation() const { return m_addNotifcation; }

    QLabel *star1() const { return m_stars[0]; }
    QLabel *star2() const { return m_stars[1]; }
    QLabel *star3() const { return m_stars[2]; }
    QLabel *star4() const { return m_stars[3]; }
    QLabel *star5() const { return m_stars[4]; }
    QLabel *star(int index) const { return m_stars[index]; }
    QLabel *title() const { return m_title; }
    QPushButton *download() const { return m_download; }
    QLabel *desc() const { return m_desc; }
    QLabel *imgView() const { return m_imgView; }
    AdContentView *containView() const { return m_containView; }

protected:
    // Observes the loaders' notice (once), then createAd(). Subclasses call it when made in code;
    // cells from an interface file get it on waking.
    void setUpAd();
    // Title at (x, 4, W - x - 20, 24), description at (x, 20, W - x - 20, H - 22).
    void layoutTexts(int x);
    // Loads `url` into the picture view by the web-picture loader (nothing new for the same one).
    void loadPicture(const QUrl &url);
    void cancelPicture();
    void layoutSubviews() override;

private:
    bool m_addNotifcation = false;
    bool m_enableImage = false;
    QPointer<QLabel> m_stars[5];
    QPointer<QLabel> m_title;
    QPointer<QPushButton> m_download;
    QPointer<QLabel> m_desc;
    QPointer<QLabel> m_imgView;
    QString m_imgUrlStr;
    QPointer<AdContentView> m_containView;
    QTimer *m_loopTimer = nullptr;
    int m_textX = 8;
    QUrl m_pictureUrl;
    std::shared_ptr<WebImageOperation> m_pictureLoad;
};
