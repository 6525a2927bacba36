#pragma once

#include <QVariant>

// Told when an IconDownloader has stored its picture (or found none) in its record.
class IconDownloaderDelegate {
public:
    virtual ~IconDownloaderDelegate() = default;
    virtual void appImageDidLoad(const QVariant &indexPathInTableView) = 0;
};
