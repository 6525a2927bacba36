/*
 * Reads loosely typed values and cuts texts by pattern or mark; a missing result is mostly a null
 * text.
 */
#include "screens/VLWeather/WeatherText.h"

#include "platform/IcuRegex.h"
#include "foundation/EXLib/UIKit-EX/VariantKind.h"

#include <QHash>

namespace WeatherText {

QString capture(const QString &text, const QString &pattern, int group)
{
    // Empty text never matches, even with a pattern such as "a*".
    if (text.isEmpty())
        return QString();
    static QHash<QString, IcuRegex> compiled;
    auto found = compiled.find(pattern);
    if (found == compiled.end())
        found = compiled.insert(pattern, IcuRegex(pattern));
    const IcuRegex::Match match = found->match(text);
    return match.hasMatch ? match.captured(group) : QString();
}

QString text(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (VariantKind::isNumber(value))
        return VariantKind::numberText(value);
    return QString();
}

QString before(const QString &text, const QString &mark)
{
    // Without the mark the whole text comes back.
    return text.split(mark).value(0);
}

QString after(const QString &text, const QString &mark)
{
    // "a-b-c" split at "-" gives "b", not "b-c".
    const QStringList parts = text.split(mark);
    return parts.size() > 1 ? parts.at(1) : QString();
}

} // namespace WeatherText
