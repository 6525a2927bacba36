#pragma once

#include <QString>
#include <QVariant>

// Small text readers shared by the weather readers.
namespace WeatherText {

// Capture `group` of the first match of the ICU pattern in the text; null when nothing matches.
// Patterns are compiled once and kept (main thread only).
QString capture(const QString &text, const QString &pattern, int group = 1);
// A loosely typed value as text: a text as it is, a number in decimal, a flag as 1 or 0; null
// for anything else or nothing.
QString text(const QVariant &value);
// The text split at every occurrence of the mark: the first and second part ("before" and
// "after" the mark); the second is null when the mark does not occur.
QString before(const QString &text, const QString &mark);
QString after(const QString &text, const QString &mark);

} // namespace WeatherText
