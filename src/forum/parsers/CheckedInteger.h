#pragma once

#include <QStringView>

// Integers read from untrusted rule texts: like a loose leading-integer read (white space, an
// optional sign, the digits that follow; no digits is 0), but a number outside 64 bits is
// reported instead of being clamped, so rule arithmetic never works on a made-up value.
namespace CheckedInteger {

qint64 leadingInteger(QStringView text, bool *fits);

} // namespace CheckedInteger
