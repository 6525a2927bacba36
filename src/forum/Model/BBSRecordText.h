#pragma once

#include <QString>

// How the board records compare their identifying texts.
namespace BBSRecordText {

// Two texts identify the same record only when they are equal and not empty: boards made with
// an empty index or link are not all one board, and absent texts are never equal.
inline bool identifies(const QString &text, const QString &other)
{
    return !text.isEmpty() && text == other;
}

// Equal texts; two absent texts are never equal.
inline bool equalTexts(const QString &text, const QString &other)
{
    return !text.isNull() && !other.isNull() && text == other;
}

} // namespace BBSRecordText
