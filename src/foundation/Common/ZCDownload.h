#pragma once

#include "foundation/Common/ZCDownloadDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include "platform/HttpRequest.h"

// Fetches one URL (GET, 25 s time-out, never from a cache) and reports the body to its delegate
// (held without ownership: its owner clears it). Starting again drops the request in progress
// without a word; only the current request can report.
class ZCDownload : public QObject {
    Q_OBJECT
public:
    static constexpr double RequestTimeoutSeconds = 25.0;

    // Null for an empty URL.
    static ZCDownload *initWithURL(const QUrl &url, QObject *parent = nullptr);
    ~ZCDownload() override;

    void startDownload();
    void cancel();

    static QByteArray NeedResponseData(HttpRequest *request);

    QUrl mURL() const { return m_mURL; }
    ZCDownloadDelegate *delegate() const { return m_delegate; }
    void setDelegate(ZCDownloadDelegate *delegate) { m_delegate = delegate; }

private:
    ZCDownload(const QUrl &url, QObject *parent);
    void requestFinished(HttpRequest *request);
    void requestFailed(HttpRequest *request);

    QPointer<HttpRequest> m_mConnection;
    QUrl m_mURL;
    ZCDownloadDelegate *m_delegate = nullptr;
};
