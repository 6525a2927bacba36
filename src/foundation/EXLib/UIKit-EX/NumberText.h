#pragma once

#include <QStringView>

// Numbers read from the start of a text the way loosely typed server data is read: leading white
// space skipped, an optional sign, then as many digits as there are; no number reads as 0.
namespace NumberText {

// The leading integer; past the 64-bit range it stops at the largest or smallest value.
qint64 leadingInteger(QStringView text);
// The leading integer clamped to 32 bits.
int leadingInt(QStringView text);
// The leading decimal number ("1.5e3", ".5"); 0 when none.
double leadingDouble(QStringView text);

} // namespace NumberText
