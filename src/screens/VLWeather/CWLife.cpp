/*
 * Prints a life index as text and archives its three strings, under keys that the encoding and
 * decoding methods must keep identical.
 */
#include "screens/VLWeather/CWLife.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

QString CWLife::description() const
{
    // One arg call fills all markers, so a "%1" inside a value stays literal.
    return QStringLiteral("key:%1 value:%2 notes:%3").arg(m_lKey, m_lValue, m_lNotes);
}

void CWLife::encodeWithCoder(KeyedArchiver &coder) const
{
    coder.encodeObject(m_lKey, QStringLiteral("lKey"));
    coder.encodeObject(m_lValue, QStringLiteral("lValue"));
    coder.encodeObject(m_lNotes, QStringLiteral("lNotes"));
}

void CWLife::initWithCoder(KeyedUnarchiver &coder)
{
    m_lKey = coder.decodeStringForKey(QStringLiteral("lKey"));
    m_lValue = coder.decodeStringForKey(QStringLiteral("lValue"));
    m_lNotes = coder.decodeStringForKey(QStringLiteral("lNotes"));
}
