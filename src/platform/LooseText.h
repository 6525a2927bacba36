#pragma once

#include <QStringView>

// Single characters and flags read from loosely typed text (stored settings, server data, markup),
// the same way wherever they come from.
namespace LooseText {

// The value of a hexadecimal digit, -1 for any other character.
int hexDigitValue(QChar c);
// YES for a text starting (after white space, a sign and zeros) with Y, y, T, t or a digit 1-9.
bool boolValue(QStringView text);

} // namespace LooseText
