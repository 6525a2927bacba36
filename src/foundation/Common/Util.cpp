/*
 * Converts between raw bytes or server text and Qt values, without keeping state. Input that can't
 * be read gives an empty optional or a null date, so callers must test the answer before using it.
 */
#include "foundation/Common/Util.h"

#include "foundation/EXLib/UIKit-EX/IcuDateFormatter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

QString Util::TempFlag()
{
    return QStringLiteral("℃");
}

std::optional<QVariantMap> Util::parseJsonData(const QByteArray &data)
{
    if (data.isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        qWarning().noquote() << "JSON DATA FAILED!\n";
        return std::nullopt;
    }
    if (!document.isObject())
        return std::nullopt;
    return document.object().toVariantMap();
}

QString Util::base64forData(const QByteArray &data)
{
    return QString::fromLatin1(data.toBase64());
}

QDateTime Util::dateFromRFC1123String(const QString &text)
{
    // The weekday and the seconds are optional in what servers send; the pattern follows the text.
    const QString weekday = text.contains(QLatin1Char(',')) ? QStringLiteral("EEE, ") : QString();
    // Two colons mean hours, minutes and seconds: "08:49:37" adds ":ss", "08:49" does not. The
    // fixed POSIX locale below keeps month and weekday names English on any system.
    const QString seconds = text.count(QLatin1Char(':')) == 2 ? QStringLiteral(":ss") : QString();
    const QString pattern = weekday + QStringLiteral("dd MMM yyyy HH:mm") + seconds + QStringLiteral(" z");
    return IcuDateFormatter::withPattern(pattern, "en_US_POSIX").parse(text);
}

bool Util::availabilityTemp(float degrees)
{
    // Both bounds are excluded, and NaN fails both comparisons.
    return degrees > -120.0f && degrees < 120.0f;
}
