#pragma once

#include "forum/Model/BBSItem.h"

#include <QImage>
#include <QMutex>
#include <QPointer>

class BBSPicItemDelegate;
class HttpRequest;

// A thread item with one picture, fetched by the item itself with a GET that names the picture
// as its own Referer; the delegate (not owned: its owner clears it before going away) hears the
// result on the main thread.
class BBSPicItem : public BBSItem {
    MOLAN_CODING_CLASS(BBSPicItem)
public:
    static constexpr double TimeoutSeconds = 60.0;

    BBSPicItem() = default;
    // Stops a running fetch first.
    ~BBSPicItem() override;
    BBSPicItem(const BBSPicItem &) = delete;
    BBSPicItem &operator=(const BBSPicItem &) = delete;

    void encodeWithCoder(KeyedArchiver &coder) const override;
    void initWithCoder(KeyedUnarchiver &coder) override;

    // With a URL: equal URLs. Without: equal titles (the other's set), or else equal picture URLs.
    bool isEqual(const BBSItem *other) const override;
    using BBSItem::isEqual;

    bool isImageAvailable() const { return !photoImage().isNull(); }
    QImage image() const { return photoImage(); }
    // Starts the fetch, unless one runs, the picture is here or there is no picture URL.
    void obtainImage();
    // Stops and drops the fetch; the item is idle again.
    void releaseRequest();
    // Drops the picture and the fetch.
    void releasePhoto();
    // A finished request's body, or the file it saved its body to; null when neither.
    static QByteArray NeedResponseData(HttpRequest *request);

    QString photoURL() const { return m_photoURL; }
    void setPhotoURL(const QString &url) { m_photoURL = url; }
    QImage photoImage() const;
    void setPhotoImage(const QImage &image);
    bool workingInBackground() const { return m_workingInBackground; }
    BBSPicItemDelegate *delegate() const { return m_delegate; }
    void setDelegate(BBSPicItemDelegate *delegate) { m_delegate = delegate; }
    HttpRequest *postRequest() const;

protected:
    bool isKindOfReceiverClass(const BBSItem &other) const override;

private:
    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);

    QString m_photoURL;
    mutable QMutex m_imageMutex;   // the picture may be written from a fetch callback
    QImage m_photoImage;
    bool m_workingInBackground = false;
    BBSPicItemDelegate *m_delegate = nullptr;
    QPointer<HttpRequest> m_postRequest;
};
