/*
 * Passes requests to a queue and turns its failed and finished signals into one delegate call,
 * WOptionResult; with no delegate set, the result is dropped. addOption also calls go after
 * adding, while addOptionNORun leaves that to the caller.
 */
#include "foundation/Common/DownloadImage.h"

#include "foundation/Common/DownloadImageDelegate.h"
#include "platform/HttpQueue.h"
#include "platform/HttpRequest.h"

namespace {
DownloadImage *g_shared = nullptr;
bool g_sharedMade = false;
}

DownloadImage::DownloadImage(QObject *parent)
    : RequestQueueHolder(parent)
{
    readly();
}

DownloadImage *DownloadImage::defaultCenter()
{
    if (!g_sharedMade) {
        g_sharedMade = true;
        g_shared = new DownloadImage;
    }
    return g_shared;
}

void DownloadImage::ExistClear()
{
    // Set even when no instance was ever made, so a later defaultCenter answers null instead of
    // making one.
    g_sharedMade = true;
    if (!g_shared)
        return;
    DownloadImage *shared = g_shared;
    // Emptied before the delete, so nothing running during destruction can get the dying instance
    // from defaultCenter.
    g_shared = nullptr;
    shared->setMDelegate(nullptr);
    delete shared;
}

void DownloadImage::installHooks()
{
    connect(networkQueue(), &HttpQueue::requestFailed, this, &DownloadImage::requestFailed);
    connect(networkQueue(), &HttpQueue::requestFinished, this, &DownloadImage::requestFinished);
}

void DownloadImage::addOption(HttpRequest *request)
{
    addOptionNORun(request);
    go();
}

void DownloadImage::addOptionNORun(HttpRequest *request)
{
    networkQueue()->addRequest(request);
}

void DownloadImage::requestFailed(HttpRequest *request)
{
    if (m_mDelegate)
        m_mDelegate->WOptionResult(request, QByteArray(), request->error());
}

void DownloadImage::requestFinished(HttpRequest *request)
{
    if (m_mDelegate)
        m_mDelegate->WOptionResult(request, NeedResponseData(request), Error());
}
