#pragma once

#include <QImage>
#include <QString>

// One picture to post: written to a temporary file of its own, uploaded to the forum's photo
// service, and then known by the address the service answered.
class BBSPostImage {
public:
    BBSPostImage() = default;
    ~BBSPostImage();
    BBSPostImage(const BBSPostImage &) = delete;
    BBSPostImage &operator=(const BBSPostImage &) = delete;

    QString mImageDes;
    QString mImageLocalPath;
    QString mImageServerURL;
    QString mImageServerHTMLNode;

    // Write the picture as PNG, or as JPEG at quality 75, to a new file named by a fresh UUID in
    // the app's temporary folder; answer whether it was written (mImageLocalPath then names it).
    bool saveImageToLocalTemp(const QImage &image);
    bool saveJPEGImageToLocalTemp(const QImage &image);
    static QString UUID();
    // "<img src="…">" for the uploaded picture, or a null text before the upload.
    QString imgNodeForServerURL() const;
    // Removes the temporary file (the picture has gone up, or will not); a no-op without one.
    void removeLocalTemp();

private:
    bool save(const QImage &image, const char *format, int quality, const QString &extension);
};
