#pragma once

#include <QImage>
#include <QString>

// What the reader shares to weibo: a text, a picture, or both.
class WBShareItem {
public:
    QString mContent() const { return m_content; }
    void setMContent(const QString &content) { m_content = content; }
    QImage mImage() const { return m_image; }
    void setMImage(const QImage &image) { m_image = image; }

    // Nothing to share: no picture and no text.
    bool isNULL() const { return m_image.isNull() && m_content.isEmpty(); }

private:
    QString m_content;
    QImage m_image;
};
