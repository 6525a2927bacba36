#pragma once

#include <QImage>
#include <QString>

// Pictures pass through premultiplied pixels on their way into a pixmap, an icon or a paint: each
// colour channel is kept multiplied by the pixel's alpha. Where the alpha is partial, turning such
// a pixel back into a plain colour rounds, and machines round differently (a pixel that a file
// holds as (74, 74, 74) at alpha 170 comes back from a pixmap as (74, 74, 74) on one CPU and as
// (73, 73, 73) on another). So a test compares such a picture with its source here: both read as
// the premultiplied pixels they stand for, with one step of rounding allowed where the alpha is
// partial and none anywhere else. (At a low alpha one premultiplied step spans several plain ones:
// a pixmap keeps no finer colour there.)
namespace PictureMatch {

// The picture as premultiplied ARGB32 pixels. A picture that is premultiplied already (as a
// pixmap's picture is) is taken as it is; any other is premultiplied here with exact rounding
// (round(c · a / 255)), so that the reading is the same on every machine.
QImage premultiplied(const QImage &picture);

// Where `actual` differs from `expected` by more than premultiplied rounding allows, in words for
// a failure message ("size …", "at (x, y): … and N more"); empty when they match:
//   - the same size;
//   - at every pixel the same alpha;
//   - where the alpha is 255, the same colour;
//   - where the alpha is partial, each premultiplied channel within one step;
//   - where the alpha is 0, any colour (none is seen there).
QString difference(const QImage &actual, const QImage &expected);

// Whether the two match as difference() says.
bool same(const QImage &actual, const QImage &expected);

// The picture in plain ARGB32 with the colour of each partly transparent pixel moved one step, up
// and down in turn: as a machine that rounds the other way gives it back from a pixmap. For a test
// to show that its comparison holds on such a machine too.
QImage roundedTheOtherWay(const QImage &picture);

} // namespace PictureMatch
