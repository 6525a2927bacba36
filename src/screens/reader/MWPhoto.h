#pragma once

#include "screens/reader/MWPhotoDelegate.h"
#include "platform/WeakDelegate.h"

#include "platform/HttpRequest.h"

#include <QImage>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <atomic>
#include <memory>

class QThreadPool;
class WebImageOperation;

// One picture as the picture browser shows it: a picture in memory, a file, or a web address
// (fetched through the shared WebImageLoader, with the referring page as Referer). A load on the
// calling thread answers at once what it has; a background load runs on the records' thread
// pool (files are decoded there with QImageReader) and reports once, on the main thread, to its
// delegate. The record keeps its picture until releasePhoto.
//
// The picture, the two load flags and the delegate are read and written from the pool thread and
// the main thread; they are guarded accordingly.
class MWPhoto : public std::enable_shared_from_this<MWPhoto> {
public:
    static std::shared_ptr<MWPhoto> photoWithImage(const QImage &image);
    static std::shared_ptr<MWPhoto> photoWithFilePath(const QString &path);
    static std::shared_ptr<MWPhoto> photoWithURL(const QUrl &url);

    explicit MWPhoto(const QImage &image);
    explicit MWPhoto(const QString &path);
    explicit MWPhoto(const QUrl &url);
    virtual ~MWPhoto();

    QString photoPath() const { return m_photoPath; }
    QUrl photoURL() const { return m_photoURL; }
    // The absolute text of the web address; null for the other kinds.
    QString getPhotoURL() const;

    bool isImageAvailable() const;
    QImage image() const { return photoImage(); }
    QImage photoImage() const;
    void setPhotoImage(const QImage &image);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString referURL() const { return m_referURL; }
    void setReferURL(const QString &url) { m_referURL = url; }
    HttpRequest *mImageRequest() const { return m_mImageRequest; }
    void setMImageRequest(HttpRequest *request) { m_mImageRequest = request; }
    bool workingInBackground() const { return m_workingInBackground; }
    bool synDownloading() const { return m_synDownloading; }
    MWPhotoDelegate *private_delegate() const;
    void setPrivate_delegate(MWPhotoDelegate *delegate);

    // Answers the picture when it is here (or could be read from the file); for a web address it
    // starts the download and answers what the loader had cached (null while it runs).
    QImage obtainImage();
    // Starts one background load reporting to `delegate`; nothing while a load runs.
    void obtainImageInBackgroundAndNotify(MWPhotoDelegate *delegate);
    void cancelCurrentImageLoad();
    // Lets the picture go (a picture given at creation stays) and stops any load.
    void releasePhoto();

    // The pool the background loads run on.
    static QThreadPool *loadPool();

protected:
    // A record with neither file nor address may fetch its own picture here.
    virtual void fetchURL() {}

private:
    void doBackgroundWork(MWPhotoDelegate *delegate);
    // obtainImage for a load started while the record's release count was `generation`: a
    // release since then means the load keeps nothing.
    QImage obtainImageAt(int generation);
    void downloadCompleted(const QImage &image);
    void report(bool loaded);
    void cancelImageRequest();

    const QString m_photoPath;
    const QUrl m_photoURL;
    mutable QMutex m_mutex;
    QImage m_photoImage;
    WeakDelegate<MWPhotoDelegate> m_private_delegate;
    std::shared_ptr<WebImageOperation> m_operation;
    std::atomic<bool> m_workingInBackground{false};
    std::atomic<bool> m_synDownloading{false};
    // Counts the releases: a background load that began before one keeps nothing.
    std::atomic<int> m_generation{0};
    int m_loadGeneration = 0;
    QString m_title;
    QString m_referURL;
    QPointer<HttpRequest> m_mImageRequest;
};
