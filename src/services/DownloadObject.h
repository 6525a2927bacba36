#pragma once

#include "services/PageFetchClient.h"

#include <QObject>

// A page request for code that is not a screen (the search scopes): one HTTP request at a time,
// shaped through the page-fetch hooks and reported through the same callbacks. Subclasses
// override the hooks of PageFetchHooks.
class DownloadObject : public QObject, public PageFetchClient {
    Q_OBJECT
public:
    explicit DownloadObject(QObject *parent = nullptr);
    ~DownloadObject() override;

    // Always a GET request.
    HttpRequest *requestFrom(const QUrl &url) override { return PageFetchPipeline::getRequest(url); }
};
