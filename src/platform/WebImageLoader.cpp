/*
 * Looks for a picture by its URL decoded in memory, then as a file on disk, and downloads it when
 * neither has it. A disk hit is put back into memory, and a finished download is handed to both
 * caches before its completion is called. Both are keyed by the encoded URL as requested, so what
 * a RequestEditor changes has no part in the key. Failed or undecodable answers are not stored.
 */
#include "platform/WebImageLoader.h"

#include "platform/AppPaths.h"
#include "platform/HttpQueue.h"
#include "platform/HttpRequest.h"

#include "platform/StoredFileWriter.h"

#include <QCryptographicHash>
#include <QDir>

namespace {
// Memory cache size in kilobytes of decoded pixels.
constexpr qsizetype MemoryCacheKilobytes = 48 * 1024;
}

void WebImageOperation::cancel()
{
    // Set whether or not a request is left; the report step in downloadImage() reads it before
    // calling the completion.
    m_cancelled = true;
    if (m_request)
        m_request->clearDelegatesAndCancel();
}

WebImageLoader *WebImageLoader::sharedLoader()
{
    static WebImageLoader *const loader = new WebImageLoader(AppPaths::cachesFile(QStringLiteral("webimages")));
    return loader;
}

WebImageLoader::WebImageLoader(const QString &diskCacheDir, QObject *parent)
    : QObject(parent)
    , m_diskCacheDir(diskCacheDir)
    , m_queue(new HttpQueue(this))
    , m_memory(MemoryCacheKilobytes)
{
    // What a write cut short left here goes at the app's start, under its lock (main).
    QDir().mkpath(m_diskCacheDir);
    m_queue->go();
}

WebImageLoader::~WebImageLoader() = default;

QString WebImageLoader::diskPath(const QUrl &url) const
{
    // The hash gives 32 hex digits whatever the URL's length, with no slash or other character
    // that would upset a path.
    const QByteArray name = QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Md5).toHex();
    return QDir(m_diskCacheDir).filePath(QString::fromLatin1(name));
}

QImage WebImageLoader::imageFromCache(const QUrl &url)
{
    const QString key = QString::fromLatin1(url.toEncoded());
    if (const QImage *image = m_memory.object(key))
        return *image;
    // Only a regular file of a bounded size: a pipe or a device in a picture's place never blocks.
    const StoredFile::Contents file = StoredFileWriter::shared().read(diskPath(url), MaximumPictureBytes);
    if (file.outcome != StoredFile::Outcome::Read)
        return QImage();
    // Bytes that don't decode give a null picture, which downloadImage() takes as a miss and
    // fetches again.
    const QImage image = QImage::fromData(file.bytes);
    if (!image.isNull())
        m_memory.insert(key, new QImage(image), qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

void WebImageLoader::clearMemory()
{
    m_memory.clear();
}

void WebImageLoader::clearDiskCache()
{
    QDir dir(m_diskCacheDir);
    // Hidden and system entries are listed too, or they would stay behind. Pictures held in memory
    // are still answered afterwards.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names)
        dir.remove(name);
}

void WebImageLoader::remember(const QUrl &url, const QImage &image, const QByteArray &bytes)
{
    // The cache owns the new QImage and may delete it at a later insert. Cost example: 1000 x 1000
    // pixels of 4 bytes cost 3906, so twelve fit into 49152; a tiny picture costs 1, as 0 would
    // escape the limit.
    m_memory.insert(QString::fromLatin1(url.toEncoded()), new QImage(image),
                    qMax<qsizetype>(1, image.sizeInBytes() / 1024));
    // Off the window's thread; a picture the disk does not take is fetched again when next needed.
    StoredFileWriter::Save save;
    save.path = diskPath(url);
    save.bytes = bytes;
    save.onFailure = StoredFileWriter::OnFailure::Drop;
    save.maximumSize = MaximumPictureBytes;
    StoredFileWriter::shared().save(std::move(save));
}

std::shared_ptr<WebImageOperation> WebImageLoader::downloadImage(const QUrl &url, const RequestEditor &editRequest,
                                                                 const Completion &completion)
{
    if (!url.isValid() || url.isRelative()) {
        if (completion)
            completion(QImage(), Error(errorDomain(), 1, {{Error::descriptionKey(), QStringLiteral("no picture URL")}}), true);
        return nullptr;
    }
    const QImage cached = imageFromCache(url);
    if (!cached.isNull()) {
        if (completion)
            completion(cached, Error(), true);
        return nullptr;
    }

    auto operation = std::make_shared<WebImageOperation>();
    auto *request = new HttpRequest(url);
    request->setTimeoutSeconds(TimeoutSeconds);
    if (editRequest)
        editRequest(*request);
    // Held weakly: the request's handlers own the operation through report, not the other way
    // round.
    operation->m_request = request;
    // The request's handlers keep the operation alive until it reports, whether or not the
    // caller keeps it.
    const auto report = [operation, completion](const QImage &image, const Error &error) {
        if (!operation->isCancelled() && completion)
            completion(image, error, true);
    };
    connect(request, &HttpRequest::finished, this, [this, url, report](HttpRequest *done) {
        const QByteArray bytes = done->responseDataOrDownloadedFile();
        const QImage image = QImage::fromData(bytes);
        if (image.isNull()) {
            report(QImage(), Error(errorDomain(), 2, {{Error::descriptionKey(), QStringLiteral("the answer is no picture")}}));
            return;
        }
        // Stored before reporting, so a completion that asks for the same URL again can be
        // answered from memory.
        remember(url, image, bytes);
        report(image, Error());
    });
    connect(request, &HttpRequest::failed, this, [report](HttpRequest *done) { report(QImage(), done->error()); });
    // Queued last, once both handlers are connected, so no outcome is missed.
    m_queue->addRequest(request);
    return operation;
}
