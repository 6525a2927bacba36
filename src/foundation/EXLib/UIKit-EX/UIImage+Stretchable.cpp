/*
 * Draws a picture at a new size by cutting it into a three by three grid and scaling only the
 * middle column and row. The source and target grids are computed separately, then each of the
 * nine cells is drawn from one to the other.
 */
#include "foundation/EXLib/UIKit-EX/UIImage+Stretchable.h"

#include <QPainter>

namespace UIImage_Stretchable {

QPixmap stretched(const QPixmap &picture, int leftCapWidth, int topCapHeight, const QSize &size)
{
    if (picture.isNull() || size.isEmpty())
        return QPixmap();
    const int pw = picture.width();
    const int ph = picture.height();
    const int left = qBound(0, leftCapWidth, pw - 1);
    const int top = qBound(0, topCapHeight, ph - 1);
    // With a cap of 0 the whole axis stretches, as the platform does.
    const int stretchW = leftCapWidth > 0 ? 1 : pw;
    const int stretchH = topCapHeight > 0 ? 1 : ph;
    const int right = pw - left - stretchW;
    const int bottom = ph - top - stretchH;

    // A 20-wide picture with a left cap of 9 keeps 10 columns on the right; at width 50 its single
    // middle column fills 31. A target narrower than the caps leaves no middle.
    const int fillW = qMax(0, size.width() - left - right);
    const int fillH = qMax(0, size.height() - top - bottom);
    const int xs[3] = {0, left, left + stretchW};
    const int ws[3] = {left, stretchW, right};
    const int dxs[3] = {0, left, left + fillW};
    const int dws[3] = {left, fillW, right};
    const int ys[3] = {0, top, top + stretchH};
    const int hs[3] = {top, stretchH, bottom};
    const int dys[3] = {0, top, top + fillH};
    const int dhs[3] = {top, fillH, bottom};

    QPixmap result(size);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Skips cells that are empty in the source or target, such as the caps of an axis that
            // stretches whole.
            if (ws[column] <= 0 || hs[row] <= 0 || dws[column] <= 0 || dhs[row] <= 0)
                continue;
            painter.drawPixmap(QRect(dxs[column], dys[row], dws[column], dhs[row]), picture,
                               QRect(xs[column], ys[row], ws[column], hs[row]));
        }
    }
    return result;
}

} // namespace UIImage_Stretchable
