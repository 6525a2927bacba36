#pragma once

#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// The fields of one network-A ad, read from its JSON content.
class NativeAdMetadata {
public:
    NativeAdMetadata() = default;

    // A new record filled from the content; null when it has no "title" or no "landing_url".
    static std::shared_ptr<NativeAdMetadata> initWithIMNativeDictionary(const QVariantMap &content);
    // Fills the fields from the content; answers whether the landing address changed (a first
    // fill from nothing counts as a change).
    bool UpdateIMNativeDictionary(const QVariantMap &content);

    // Same title and same landing address.
    bool isEqual(const NativeAdMetadata &other) const;
    friend bool operator==(const NativeAdMetadata &a, const NativeAdMetadata &b) { return a.isEqual(b); }
    QString description() const;

    QString title;
    // "subtitle", else "desc"; kept when the content has neither.
    QString desc;
    QString rating;
    QString cta;
    // The icon's address; null when it has 4 characters or fewer.
    QString img_url;
    // With its %uXXXX and \uXXXX escapes decoded.
    QString landing_url;
    QImage image;
    QVariant h;
    QVariant w;
};
