#pragma once

#include "platform/Error.h"

#include <QByteArray>

class HttpRequest;

// The receiver of DownloadImage's results, called on the main thread.
class DownloadImageDelegate {
public:
    virtual ~DownloadImageDelegate() = default;
    // (request, body, no error) on success, (request, null data, error) on failure. The request's
    // user info is the caller's own; the request goes away after the call.
    virtual void WOptionResult(HttpRequest *request, const QByteArray &result, const Error &error) = 0;
};
