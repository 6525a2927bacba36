/*
 * Reads the smiley catalogue, counts its icons against those on disk and downloads the rest
 * through one queue. startDownloadIcons sets the totals and hands each missing icon to
 * addDownloadItem; the queue answers through WOptionResult, which raises m_mCurrentItem, asks
 * again after a time-out and tells the delegate. When the count reaches the total, the delegate
 * hears the end and the queue is taken down. The save path and the remaining tries travel in the
 * request's user info, so a result carries all that is needed to store it.
 */
#include "screens/account/SmiliesManager.h"

#include "platform/AppLog.h"
#include "platform/AppPaths.h"
#include "foundation/Common/DownloadImage.h"
#include "platform/HttpError.h"
#include "platform/HttpRequest.h"
#include "platform/PropertyList.h"
#include "platform/StoredFile.h"
#include "platform/StoredFileWriter.h"
#include "screens/account/Smile.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace {
const QString kType = QStringLiteral("type");
const QString kSavePath = QStringLiteral("savepath");
const QString kTryCount = QStringLiteral("trycount");

// Whole, off the window's thread; an icon the disk does not take is fetched again next time.
bool writeIconFile(const QString &path, const QByteArray &data)
{
    StoredFileWriter::Save save;
    save.path = path;
    save.bytes = data;
    save.onFailure = StoredFileWriter::OnFailure::Drop;
    StoredFileWriter::shared().save(std::move(save));
    return true;
}

// Whether the icon is on the disk as a file it can be read from: anything else in its place (a
// file past the bound, a folder, a pipe, a device) is fetched again rather than counted as there.
bool iconOnDisk(const QString &path)
{
    return StoredFile::probe(path).outcome == StoredFile::Outcome::Read && QFileInfo(path).size() <= StoredFile::maximumSize;
}
} // namespace

SmiliesManager::SmiliesManager(QObject *parent)
    : QObject(parent)
{
}

SmiliesManager::~SmiliesManager()
{
    // Releasing the manager ends its downloads.
    if (m_queue) {
        // The delegate goes first, so that cancelling cannot report results to a manager already
        // being destroyed.
        m_queue->setMDelegate(nullptr);
        m_queue->cancelAllNetWorkRequest();
        delete m_queue;
    }
}

SmiliesManager *SmiliesManager::defaultCenter()
{
    static SmiliesManager *shared = new SmiliesManager;
    return shared;
}

QString SmiliesManager::appResourcePlistPath() const
{
    return AppPaths::resourceFile(QStringLiteral("SMICONS.plist"));
}

// Expects a map whose sm_pages entry is a list of pages, each a list of maps with name, text, url
// and perhaps id. A missing file or key gives no pages. Each call makes new Smile objects;
// startDownloadIcons keeps one set in m_smilePages.
QList<SmiliesManager::Page> SmiliesManager::getAllSmilePages() const
{
    QList<Page> pages;
    const QString path = appResourcePlistPath();
    if (path.isEmpty() || !QFile::exists(path))
        return pages;
    const QVariantMap root = PropertyList::readFile(path).toMap();
    if (!root.contains(QStringLiteral("sm_pages")))
        return pages;
    for (const QVariant &pageValue : root.value(QStringLiteral("sm_pages")).toList()) {
        Page page;
        for (const QVariant &entryValue : pageValue.toList()) {
            const QVariantMap entry = entryValue.toMap();
            auto smile = std::make_shared<Smile>();
            smile->setName(entry.value(QStringLiteral("name")).toString());
            smile->setText(entry.value(QStringLiteral("text")).toString());
            smile->setUrl(entry.value(QStringLiteral("url")).toString());
            if (entry.contains(QStringLiteral("id")))
                smile->setIdStr(entry.value(QStringLiteral("id")).toString());
            page << smile;
        }
        pages << page;
    }
    return pages;
}

bool SmiliesManager::startDownloadIcons()
{
    m_isCancel = false;
    // True comes only from a count completed earlier. When this pass finds every icon on disk, the
    // delegate is told first and the method then returns false; SmiliesView::initUI relies on that
    // order.
    if (isReady())
        return true;
    m_mTotalItem = 0;
    m_mCurrentItem = 0;
    if (!m_pagesLoaded) {
        m_smilePages = getAllSmilePages();
        m_pagesLoaded = true;
    }
    for (const Page &page : std::as_const(m_smilePages)) {
        m_mTotalItem += uint(page.size());
        for (const std::shared_ptr<Smile> &smile : page) {
            const QString path = smile->imagePath();
            if (!path.isEmpty() && iconOnDisk(path)) {
                ++m_mCurrentItem;
            } else {
                addDownloadItem(QUrl(smile->url()),
                                {{kType, QStringLiteral("image")}, {kSavePath, path}, {kTryCount, DownloadTryCount}});
            }
        }
    }
    // An empty catalogue also counts as finished here (0 == 0), though isReady stays false.
    if (m_mTotalItem == m_mCurrentItem)
        DownloadIconsFinish();
    return false;
}

void SmiliesManager::addDownloadItem(const QUrl &url, const QVariantMap &userInfo)
{
    auto *request = new HttpRequest(url);
    // An icon address is absolute, so without a referer of the manager's own none is sent.
    if (!m_mDownloadRefer.isEmpty())
        request->setRequestHeader("Referer", m_mDownloadRefer.toUtf8());
    request->setUserInfo(userInfo);
    request->setTimeoutSeconds(m_downloadTimeout);
    // Made with the first missing icon, and again after cancelDownloadIcons has let the old queue
    // go; isDownLoading rests on this pointer.
    if (!m_queue) {
        m_queue = new DownloadImage(this);
        m_queue->setMDelegate(this);
        m_queue->setMaxQueueCount(qMax(1u, m_mTotalItem));
    }
    m_queue->addOption(request);
}

void SmiliesManager::WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error)
{
    const QVariantMap info = request ? request->userInfo() : QVariantMap();
    const int status = request ? request->responseStatusCode() : 0;
    if (status != 200 || result.isEmpty() || !error.isNull()) {
        qCWarning(lcMolan) << "Download icons failed!" << (request ? request->url().toString() : QString());
        const bool timedOut = error.domain == HttpError::domain() && error.code == HttpError::TimedOut;
        // The count includes the try just made: 3 requeues with 2, 2 requeues with 1, and at 1 the
        // test 1 - 1 > 0 fails, so an icon is asked for three times at most.
        if (timedOut && !m_isCancel && request && info.value(kTryCount).toInt() - 1 > 0) {
            QVariantMap again = info;
            again.insert(kTryCount, info.value(kTryCount).toInt() - 1);
            addDownloadItem(request->url(), again);
        }
    }
    // Only a body that is a picture becomes the icon; anything else is tried again by a later
    // manager instead of standing for the icon for good.
    const QString path = info.value(kSavePath).toString();
    if (!path.isEmpty() && !result.isEmpty() && !QImage::fromData(result).isNull() && writeIconFile(path, result)) {
        ++m_mCurrentItem;
        if (SmilesManagerDelegate *d = m_delegate.get())
            d->smilesIconArrived(this);
    }
    if (m_mTotalItem != 0 && m_mCurrentItem == m_mTotalItem) {
        DownloadIconsFinish();
        // Taking the queue down waits for the event loop, since the queue may still be inside the
        // call that delivered this result.
        QMetaObject::invokeMethod(this, [this] { cancelDownloadIcons(); }, Qt::QueuedConnection);
    }
}

void SmiliesManager::DownloadIconsFinish()
{
    if (SmilesManagerDelegate *d = m_delegate.get())
        d->smilesDownloadFinish(this);
}

bool SmiliesManager::cancelDownloadIcons()
{
    if (m_queue) {
        DownloadImage *queue = m_queue;
        // Cleared before the teardown, so isDownLoading turns false at once and a later
        // addDownloadItem builds a fresh queue instead of using the one waiting for deletion.
        m_queue = nullptr;
        queue->setMDelegate(nullptr);
        queue->cancelAllNetWorkRequest();
        queue->reset();
        queue->deleteLater();
    }
    // Keeps a late time-out from being queued again; startDownloadIcons resets it.
    m_isCancel = true;
    return true;
}
