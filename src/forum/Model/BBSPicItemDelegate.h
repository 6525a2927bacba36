#pragma once

#include <QtGlobal>

class BBSPicItem;

// Hears how a BBSPicItem's picture fetch ended, on the main thread. Both are optional.
class BBSPicItemDelegate {
public:
    virtual ~BBSPicItemDelegate() = default;
    virtual void photoDidFinishLoading(BBSPicItem *item) { Q_UNUSED(item); }
    virtual void photoDidFailToLoad(BBSPicItem *item) { Q_UNUSED(item); }
};
