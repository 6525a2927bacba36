#include "services/DownloadObject.h"

DownloadObject::DownloadObject(QObject *parent)
    : QObject(parent)
{
    endUserReflushEvent();
}

DownloadObject::~DownloadObject()
{
    // While this object is still whole, so a running request's cancel reaches it.
    releaseRequest();
}
