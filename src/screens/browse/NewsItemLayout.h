#pragma once

#include <QRectF>

// The rectangles of a news row and its height, in points, computed once per item by NewsCell and
// kept on the item (BBSNews::layout). Parts an item lacks keep an empty rectangle.
class NewsItemLayout {
public:
    double height = 0;
    QRectF titleRect;
    QRectF thumbnialRect;
    QRectF sourceRect;
    QRectF pubRect;
    QRectF lineRect;
    QRectF detailRect;
    QRectF imageRect;
    QRectF containerRect;
};
