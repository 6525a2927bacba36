#pragma once

#include <QPixmap>
#include <QSize>

// Pictures that stretch as a platform's stretchable image does: the column right after the left
// cap and the row right after the top cap are repeated to fill; the corners and edges keep their
// size.
namespace UIImage_Stretchable {

// The picture at `size`; a null picture for a null one or an empty size. Caps beyond the
// picture are clamped to it.
QPixmap stretched(const QPixmap &picture, int leftCapWidth, int topCapHeight, const QSize &size);

} // namespace UIImage_Stretchable
