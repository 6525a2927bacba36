#pragma once

#include <QIcon>
#include <QString>

// The picture of a button of the reader's bottom bar, from its resource file, with a faded form
// for the disabled button: the style's own disabled form lightens the picture, which on the
// night bar makes a disabled button brighter than the enabled ones.
namespace BarButtonPicture {

// The share of the picture's opacity a disabled button keeps.
constexpr qreal kDisabledOpacity = 0.3;

QIcon icon(const QString &file);

} // namespace BarButtonPicture
