#pragma once

#include "forum/Model/BBSItem.h"

#include <QImage>

#include <memory>

class NewsItemLayout;

// A news-style thread item with a photo and a thumbnail (its URL is the inherited thumbnail
// field, its summary the inherited detail). The pictures are fetched through the web-image
// loader on first ask; each finished download is announced with "velmora_download_photo" or
// "velmora_download_thumbnail", the item as object (Coding::toVariant) and the user info
// "image", "error" and "finished". Items are held by std::shared_ptr; one that is not starts no
// download.
class BBSNews : public BBSItem, public std::enable_shared_from_this<BBSNews> {
    MOLAN_CODING_CLASS(BBSNews)
public:
    BBSNews() = default;
    ~BBSNews() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // The fetched picture; else, for a picture URL, a download starts and the loading
    // placeholder of the theme (night or day, as the caller shows) is answered; null without a URL.
    QImage getPhoto(bool night) override;
    QImage getThumbnail(bool night) override;
    void downloadPhotoInBackground();
    void downloadThumbnailInBackground();

    static QString photoNotificationName() { return QStringLiteral("velmora_download_photo"); }
    static QString thumbnailNotificationName() { return QStringLiteral("velmora_download_thumbnail"); }

    QString photo() const { return m_photo; }
    void setPhoto(const QString &url) { m_photo = url; }
    qint64 photoWidth() const { return m_photoWidth; }
    void setPhotoWidth(qint64 width) { m_photoWidth = width; }
    qint64 photoHeight() const { return m_photoHeight; }
    void setPhotoHeight(qint64 height) { m_photoHeight = height; }
    // The row layout the news cell computed for this item; not archived.
    std::shared_ptr<NewsItemLayout> layout() const { return m_layout; }
    void setLayout(const std::shared_ptr<NewsItemLayout> &layout) { m_layout = layout; }
    QImage cacheImage() const { return m_cacheImage; }
    void setCacheImage(const QImage &image) { m_cacheImage = image; }
    QImage cacheThumbnail() const { return m_cacheThumbnail; }
    void setCacheThumbnail(const QImage &image) { m_cacheThumbnail = image; }
    qint64 thumbHeight() const { return m_thumbHeight; }
    void setThumbHeight(qint64 height) { m_thumbHeight = height; }
    qint64 thumbWidth() const { return m_thumbWidth; }
    void setThumbWidth(qint64 width) { m_thumbWidth = width; }

protected:
    bool isKindOfReceiverClass(const BBSItem &other) const override;

private:
    enum class Picture { Photo, Thumbnail };
    QImage picture(Picture which, bool night);
    void download(Picture which);

    QString m_photo;
    qint64 m_photoWidth = 0;
    qint64 m_photoHeight = 0;
    std::shared_ptr<NewsItemLayout> m_layout;
    QImage m_cacheImage;
    QImage m_cacheThumbnail;
    qint64 m_thumbHeight = 0;
    qint64 m_thumbWidth = 0;
};
