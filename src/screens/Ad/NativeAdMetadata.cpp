/*
 * Turns the content map of an ad into plain fields, counting any value that is not a string as
 * missing. initWithIMNativeDictionary() lets UpdateIMNativeDictionary() do the reading and then
 * drops the record if title or landing address came out null. An existing record can be updated
 * again with new content, and the answer then tells whether its landing address changed.
 */
#include "screens/Ad/NativeAdMetadata.h"

#include "foundation/EXLib/UIKit-EX/NSString+filter.h"

namespace {
// A text value of the content; anything else reads as no text.
QString textOf(const QVariantMap &content, const QString &key)
{
    const QVariant value = content.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}
} // namespace

std::shared_ptr<NativeAdMetadata> NativeAdMetadata::initWithIMNativeDictionary(const QVariantMap &content)
{
    auto metadata = std::make_shared<NativeAdMetadata>();
    metadata->UpdateIMNativeDictionary(content);
    if (metadata->title.isNull() || metadata->landing_url.isNull())
        return nullptr;
    return metadata;
}

bool NativeAdMetadata::UpdateIMNativeDictionary(const QVariantMap &content)
{
    const QString before = landing_url;
    // Title, rating, cta and landing address turn null when the new content lacks them; the
    // description and the icon fields keep their old values instead.
    title = textOf(content, QStringLiteral("title"));
    if (content.contains(QStringLiteral("subtitle")))
        desc = textOf(content, QStringLiteral("subtitle"));
    else if (content.contains(QStringLiteral("desc")))
        desc = textOf(content, QStringLiteral("desc"));
    rating = textOf(content, QStringLiteral("rating"));
    cta = textOf(content, QStringLiteral("cta_install"));

    QVariant icon = content.value(QStringLiteral("icon_xhdpi"));
    if (icon.typeId() != QMetaType::QVariantMap)
        icon = content.value(QStringLiteral("icon"));
    if (icon.typeId() == QMetaType::QVariantMap) {
        const QVariantMap iconFields = icon.toMap();
        const QString address = textOf(iconFields, QStringLiteral("url"));
        // "http" (4 characters) gives null, "a.png" (5) is kept.
        img_url = address.size() > 4 ? address : QString();
        h = iconFields.value(QStringLiteral("h"));
        w = iconFields.value(QStringLiteral("w"));
    }

    const QString landing = textOf(content, QStringLiteral("landing_url"));
    landing_url = landing.isNull() ? QString() : NSString_filter::unescapeUnicode(landing);
    // QString treats null and empty as equal, so the second test catches a change between those
    // two.
    return landing_url != before || landing_url.isNull() != before.isNull();
}

bool NativeAdMetadata::isEqual(const NativeAdMetadata &other) const
{
    return title == other.title && landing_url == other.landing_url;
}

QString NativeAdMetadata::description() const
{
    // A single arg() call fills all markers in one pass, so a "%2" inside a title or address is
    // not replaced.
    return QStringLiteral("cta:%1,title:%2,landing_url:%3,rating:%4,img-url:%5,dsc:%6")
        .arg(cta, title, landing_url, rating, img_url, desc);
}
