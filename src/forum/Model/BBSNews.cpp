/*
 * Archives a news item's picture data and supplies its photo and thumbnail. Both pictures share
 * one path: a request returns the cached image or starts a download and returns a loading
 * placeholder. The loader's answer is stored in the item and then announced by notification, so a
 * view can draw the placeholder first and ask again when told. The images themselves are not
 * archived, only the photo's address and the sizes.
 */
#include "forum/Model/BBSNews.h"

#include "platform/AppPaths.h"
#include "platform/NotificationCenter.h"
#include "platform/WebImageLoader.h"

#include <QUrl>

void BBSNews::encodeWithCoder(KeyedArchiver &coder) const
{
    BBSItem::encodeWithCoder(coder);
    coder.encodeObject(m_photo, QStringLiteral("photo"));
    coder.encodeInteger(m_photoWidth, QStringLiteral("photoWidth"));
    coder.encodeInteger(m_photoHeight, QStringLiteral("photoHeight"));
    coder.encodeInteger(m_thumbHeight, QStringLiteral("thumbHeight"));
    coder.encodeInteger(m_thumbWidth, QStringLiteral("thumbWidth"));
}

void BBSNews::initWithCoder(KeyedUnarchiver &coder)
{
    BBSItem::initWithCoder(coder);
    if (coder.containsValueForKey(QStringLiteral("photo")))
        m_photo = coder.decodeStringForKey(QStringLiteral("photo"));
    if (coder.containsValueForKey(QStringLiteral("photoWidth")))
        m_photoWidth = coder.decodeIntegerForKey(QStringLiteral("photoWidth"));
    if (coder.containsValueForKey(QStringLiteral("photoHeight")))
        m_photoHeight = coder.decodeIntegerForKey(QStringLiteral("photoHeight"));
    if (coder.containsValueForKey(QStringLiteral("thumbHeight")))
        m_thumbHeight = coder.decodeIntegerForKey(QStringLiteral("thumbHeight"));
    if (coder.containsValueForKey(QStringLiteral("thumbWidth")))
        m_thumbWidth = coder.decodeIntegerForKey(QStringLiteral("thumbWidth"));
}

bool BBSNews::isKindOfReceiverClass(const BBSItem &other) const
{
    return dynamic_cast<const BBSNews *>(&other) != nullptr;
}

QImage BBSNews::getPhoto(bool night)
{
    return picture(Picture::Photo, night);
}

QImage BBSNews::getThumbnail(bool night)
{
    return picture(Picture::Thumbnail, night);
}

void BBSNews::downloadPhotoInBackground()
{
    download(Picture::Photo);
}

void BBSNews::downloadThumbnailInBackground()
{
    download(Picture::Thumbnail);
}

QImage BBSNews::picture(Picture which, bool night)
{
    const bool photo = which == Picture::Photo;
    // A reference, not a copy, so the second test below sees an image the download callback has
    // stored meanwhile.
    const QImage &cached = photo ? m_cacheImage : m_cacheThumbnail;
    if (!cached.isNull())
        return cached;
    // Without an address there is nothing to wait for, so the result is a null image rather than a
    // placeholder.
    if ((photo ? m_photo : thumbnail()).isEmpty())
        return QImage();
    download(which);
    // A picture the loader had cached arrives at once.
    if (!cached.isNull())
        return cached;
    const QString placeholder = photo ? (night ? QStringLiteral("photo_loading_nt.png") : QStringLiteral("photo_loading.png"))
                                      : (night ? QStringLiteral("thumbnail_loading_nt.png")
                                               : QStringLiteral("thumbnail_loading.png"));
    // The placeholder is not put in the cache; a later call therefore asks the loader again until
    // a real image is stored.
    return QImage(AppPaths::resourceFile(placeholder));
}

void BBSNews::download(Picture which)
{
    const bool photo = which == Picture::Photo;
    const QUrl url(photo ? m_photo : thumbnail());
    // The callback holds the item weakly, so a pending download does not keep it alive. An item
    // not owned by a shared_ptr has an expired pointer here, and no download starts.
    const std::weak_ptr<BBSNews> weakItem = weak_from_this();
    if (!url.isValid() || url.isRelative() || weakItem.expired())
        return;
    WebImageLoader::sharedLoader()->downloadImage(
        url, nullptr, [weakItem, photo](const QImage &image, const Error &error, bool finished) {
            const auto item = weakItem.lock();
            if (!item)
                return;
            // Stored before the notification goes out, so an observer that asks for the picture at
            // once gets it. A null image leaves the earlier one in place.
            if (!image.isNull())
                (photo ? item->m_cacheImage : item->m_cacheThumbnail) = image;
            QVariantMap info{{QStringLiteral("finished"), finished}};
            if (!image.isNull())
                info.insert(QStringLiteral("image"), image);
            if (!error.isNull())
                info.insert(QStringLiteral("error"), QVariant::fromValue(error));
            // Posted without an image too, so observers must check for the "image" and "error"
            // keys; the item goes along as the object, which tells them whose picture it is.
            NotificationCenter::defaultCenter().postNotification(
                photo ? photoNotificationName() : thumbnailNotificationName(),
                Coding::toVariant(std::static_pointer_cast<Coding>(std::static_pointer_cast<BBSItem>(item))), info);
        });
}
