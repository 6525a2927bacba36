#pragma once

#include <QList>
#include <QObject>

class DownloadImageDelegate;
class HttpQueue;
class HttpRequest;

// A queue of ready-made HTTP requests whose results go to one delegate (held without ownership:
// its owner clears it), on the main thread. The shared instance serves the reader's picture
// saving and mailing; other users make their own. A failed request is reported once and the
// others go on.
class DownloadImage : public QObject {
    Q_OBJECT
public:
    explicit DownloadImage(QObject *parent = nullptr);
    ~DownloadImage() override;

    // The shared instance: made on first use, and gone for good after ExistClear (null then).
    static DownloadImage *defaultCenter();
    static void ExistClear();

    void readly();
    void reset();
    void cancelAllNetWorkRequest();
    QList<HttpRequest *> operations() const;
    uint operationCount() const;
    void waitUntilAllOperationsAreFinished();
    void go();
    void suspended();
    void setSuspended(bool suspended);
    bool isSuspended() const;
    void setMaxQueueCount(uint count);

    // Takes the request as it is (no time-out, header or user info of its own) and owns it.
    void addOption(HttpRequest *request);
    void addOptionNORun(HttpRequest *request);

    static QByteArray NeedResponseData(HttpRequest *request);

    DownloadImageDelegate *mDelegate() const { return m_mDelegate; }
    void setMDelegate(DownloadImageDelegate *delegate) { m_mDelegate = delegate; }

private:
    void requestFailed(HttpRequest *request);
    void requestFinished(HttpRequest *request);

    HttpQueue *m_networkQueue;
    DownloadImageDelegate *m_mDelegate = nullptr;
};
