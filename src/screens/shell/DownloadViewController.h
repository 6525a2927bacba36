#pragma once

#include "services/PageFetchClient.h"
#include "screens/shell/VLProgressViewController.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class HttpRequest;

// The base of every screen that loads a page from a server: one request at a time, shaped through
// the page-fetch hooks (PageFetchHooks) and driven by the one page-fetch pipeline, which request
// objects (DownloadObject) share. Subclasses override hooks and hear requestFinished /
// requestFailed. Releasing the screen releases its request first: no callback reaches a screen
// that is going away.
class DownloadViewController : public VLProgressViewController, public PageFetchClient {
    Q_OBJECT
public:
    explicit DownloadViewController(QObject *parent = nullptr);
    explicit DownloadViewController(const QString &nibName, QObject *parent = nullptr);
    ~DownloadViewController() override;

    // ---- hooks of a screen (the rest are PageFetchHooks')
    // Build a form POST instead of a GET.
    virtual bool isPOSTRequest() { return false; }
    // A GET for the URL, or the form POST when isPOSTRequest answers true.
    HttpRequest *requestFrom(const QUrl &url) override;

    // The Referer of the form POST: the forum's own address.
    static QByteArray formPostReferer();
};
