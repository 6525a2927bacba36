#pragma once

#include "platform/Error.h"

#include <QByteArray>

class ZCDownload;

// The receiver of a ZCDownload's result, called on the main thread.
class ZCDownloadDelegate {
public:
    virtual ~ZCDownloadDelegate() = default;
    // (downloader, body, no error) on success, (downloader, null data, error) on failure.
    virtual void ZCDownload(::ZCDownload *download, const QByteArray &result, const Error &error) = 0;
};
