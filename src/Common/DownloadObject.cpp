#include "DownloadObject.h"

DownloadObject::DownloadObject(QObject *parent)
    : QObject(parent)
    , m_pipeline(*this)
{
    endUserReflushEvent();
}

DownloadObject::~DownloadObject()
{
    // While this object is still whole, so a running request's cancel reaches it.
    m_pipeline.releaseRequest();
}
