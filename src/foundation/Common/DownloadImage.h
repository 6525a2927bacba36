#pragma once

#include "foundation/Common/RequestQueueHolder.h"

class DownloadImageDelegate;

// A queue of ready-made HTTP requests whose results go to one delegate (held without ownership:
// its owner clears it), on the main thread. The shared instance serves the reader's picture
// saving and mailing; other users make their own. A failed request is reported once and the
// others go on.
class DownloadImage : public RequestQueueHolder {
    Q_OBJECT
public:
    explicit DownloadImage(QObject *parent = nullptr);

    // The shared instance: made on first use, and gone for good after ExistClear (null then).
    static DownloadImage *defaultCenter();
    static void ExistClear();

    // Takes the request as it is (no time-out, header or user info of its own) and owns it.
    void addOption(HttpRequest *request);
    void addOptionNORun(HttpRequest *request);

    DownloadImageDelegate *mDelegate() const { return m_mDelegate; }
    void setMDelegate(DownloadImageDelegate *delegate) { m_mDelegate = delegate; }

protected:
    void installHooks() override;

private:
    void requestFailed(HttpRequest *request);
    void requestFinished(HttpRequest *request);

    DownloadImageDelegate *m_mDelegate = nullptr;
};
