/*
 * Declares a plain value holder: the setters store what they are given without checking it, and
 * the two coder overrides carry five of the six fields through an archive.
 */
#pragma once

#include "platform/Coding.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QImage>
#include <QString>

// A picture of a forum page: where it is, what it shows, its size, and the picture once fetched
// (which is not archived).
class CacheImage : public Coding {
    MOLAN_CODING_CLASS(CacheImage)
public:
    CacheImage() = default;
    ~CacheImage() override = default;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    QString imageDesc() const { return m_imageDesc; }
    void setImageDesc(const QString &text) { m_imageDesc = text; }
    QString bbsURL() const { return m_bbsURL; }
    void setBbsURL(const QString &url) { m_bbsURL = url; }
    QString imageURL() const { return m_imageURL; }
    void setImageURL(const QString &url) { m_imageURL = url; }
    qint64 width() const { return m_width; }
    void setWidth(qint64 width) { m_width = width; }
    qint64 height() const { return m_height; }
    void setHeight(qint64 height) { m_height = height; }
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }

    bool isTopItem() const { return false; }

private:
    QString m_imageDesc;
    QString m_bbsURL;
    QString m_imageURL;
    // Both sizes start at 0, so a record whose sizes were not set reads as 0 by 0.
    qint64 m_width = 0;
    qint64 m_height = 0;
    // QImage shares its pixels until one copy is written to, so passing it by value in the
    // accessors does not copy the picture.
    QImage m_image;
};
