/*
 * Steps through the attributes of one start tag without copying: names and values are views into
 * the page, so the page's text must outlive them. Between calls the position rests on a non-blank
 * or on the end of the reading, and next goes on from there, skipping what cannot be an attribute
 * until it has read one. The name and value are meaningful only after next has answered true.
 */
#include "forum/html/HTMLTagReader.h"

#include "forum/html/HTMLTagSyntax.h"

using HTMLTagSyntax::isBlank;

HTMLTagReader::HTMLTagReader(QStringView page, qsizetype from, qsizetype end)
    : m_page(page), m_at(from), m_end(qMin(end, page.size()))
{
    skipBlanks();
}

// Starts after the "<": for a div tag at offset 0 it answers 4.
qsizetype HTMLTagReader::nameEnd(QStringView page, qsizetype at)
{
    qsizetype end = at + 1;
    while (end < page.size() && HTMLTagSyntax::isNameChar(page.at(end).unicode()))
        ++end;
    return end;
}

void HTMLTagReader::skipBlanks()
{
    while (m_at < m_end && isBlank(at(m_at).unicode()))
        ++m_at;
}

bool HTMLTagReader::isNamed(QStringView lowerName) const
{
    return m_name.compare(lowerName, Qt::CaseInsensitive) == 0;
}

bool HTMLTagReader::next()
{
    while (m_at < m_end) {
        const char16_t c = at(m_at).unicode();
        // The position stays on the tag's end, so further calls answer false again.
        if (c == '>' || (c == '/' && m_at + 1 < m_end && at(m_at + 1) == QLatin1Char('>')))
            return false;
        if (!HTMLTagSyntax::startsAttributeName(c)) {
            // Not an attribute: skipped up to the next blank or the tag's end.
            while (m_at < m_end && !isBlank(at(m_at).unicode()) && at(m_at) != QLatin1Char('>')
                   && !(at(m_at) == QLatin1Char('/') && m_at + 1 < m_end && at(m_at + 1) == QLatin1Char('>')))
                ++m_at;
            skipBlanks();
            continue;
        }
        const qsizetype nameStart = m_at;
        while (m_at < m_end && HTMLTagSyntax::isNameChar(at(m_at).unicode()))
            ++m_at;
        m_name = m_page.sliced(nameStart, m_at - nameStart);
        // Cleared so that an attribute without "=" does not show the previous one's value.
        m_value = QStringView();
        skipBlanks();
        if (m_at < m_end && at(m_at) == QLatin1Char('=')) {
            ++m_at;
            skipBlanks();
            const QChar quote = m_at < m_end ? at(m_at) : QChar();
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                const qsizetype close = m_page.first(m_end).indexOf(quote, m_at + 1);
                if (close < 0) {
                    // The value runs on past where reading stops: what it holds is unknown.
                    m_at = m_end;
                    return false;
                }
                m_value = m_page.sliced(m_at + 1, close - m_at - 1);
                m_at = close + 1;
            } else {
                // A slash is part of an unquoted value, even right before ">": a/b/ is read whole.
                const qsizetype valueStart = m_at;
                while (m_at < m_end && !isBlank(at(m_at).unicode()) && at(m_at) != QLatin1Char('>'))
                    ++m_at;
                m_value = m_page.sliced(valueStart, m_at - valueStart);
            }
        }
        skipBlanks();
        return true;
    }
    return false;
}
