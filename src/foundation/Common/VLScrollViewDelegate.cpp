/*
 * Neutral defaults for a page source: a count of zero, a null page and two notifications that do
 * nothing, so each override is optional.
 */
#include "foundation/Common/VLScrollViewDelegate.h"

qint64 VLScrollViewDelegate::pageCountsAtVLScrollView(VLCustomScrollView *)
{
    return 0;
}

VLScrollPageViewProtocol *VLScrollViewDelegate::pageViewForVLScrollView(VLCustomScrollView *)
{
    return nullptr;
}

void VLScrollViewDelegate::VLScrollView(VLCustomScrollView *, VLScrollPageViewProtocol *, quint64)
{
}

void VLScrollViewDelegate::VLScrollViewDidShowPageForIndex(VLCustomScrollView *, quint64)
{
}
