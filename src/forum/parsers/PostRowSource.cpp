#include "forum/parsers/PostRowSource.h"

#include <QList>

#include <algorithm>

namespace {

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ':' || u == '-'
        || u == '_' || u == '.';
}

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

// One change to the source: `text` put at `at`, in place of `replaced` characters.
struct Edit {
    qsizetype at;
    qsizetype replaced;
    QString text;
};

class Scanner {
public:
    Scanner(const QString &page, QStringView rowStart) : m_page(page)
    {
        for (qsizetype at = page.indexOf(rowStart); at >= 0; at = page.indexOf(rowStart, at + 1))
            m_rows.append(at);
    }

    QString repaired()
    {
        if (m_rows.size() < 2)
            return m_page;
        qsizetype at = 0;
        while (at >= 0 && at < m_page.size())
            at = step(m_page.indexOf(QLatin1Char('<'), at));
        if (m_edits.isEmpty())
            return m_page;
        QString out;
        out.reserve(m_page.size() + 16 * m_edits.size());
        qsizetype copied = 0;
        for (const Edit &edit : std::as_const(m_edits)) {
            out.append(QStringView(m_page).sliced(copied, edit.at - copied));
            out.append(edit.text);
            copied = edit.at + edit.replaced;
        }
        out.append(QStringView(m_page).sliced(copied));
        return out;
    }

private:
    // The first row start after `from` and before `to`, or -1.
    qsizetype rowBetween(qsizetype from, qsizetype to) const
    {
        const auto row = std::upper_bound(m_rows.cbegin(), m_rows.cend(), from);
        return row != m_rows.cend() && *row < to ? *row : -1;
    }

    // The construct opened at `at` would run into a later row: its "<" becomes text and the
    // scan goes on after it.
    qsizetype asText(qsizetype at)
    {
        m_edits.append({at, 1, QStringLiteral("&lt;")});
        return at + 1;
    }

    // Reads what starts at the "<" at `at`; answers where reading goes on.
    qsizetype step(qsizetype at)
    {
        if (at < 0)
            return -1;
        const QStringView rest = QStringView(m_page).sliced(at);
        const auto endOf = [&](QStringView closer, qsizetype from) {
            const qsizetype end = m_page.indexOf(closer, from, Qt::CaseInsensitive);
            return end < 0 ? m_page.size() : end;
        };
        if (rest.startsWith(u"<!--")) {
            const qsizetype end = endOf(u"-->", at + 4);
            return rowBetween(at, end) >= 0 ? asText(at) : end + 3;
        }
        if (rest.size() < 2)
            return -1;
        const QChar second = rest.at(1);
        if (second == QLatin1Char('!') || second == QLatin1Char('?')
            || (second == QLatin1Char('/') && rest.size() > 2 && isLetter(rest.at(2)))) {
            // Declarations, processing instructions and end tags: libxml2 reads up to the next ">".
            const qsizetype end = endOf(u">", at + 2);
            return rowBetween(at, end) >= 0 ? asText(at) : end + 1;
        }
        if (!isLetter(second))
            return at + 1;
        return startTag(at);
    }

    qsizetype startTag(qsizetype at)
    {
        qsizetype i = at + 1;
        while (i < m_page.size() && isNameChar(m_page.at(i)))
            ++i;
        const QStringView name = QStringView(m_page).sliced(at + 1, i - at - 1);
        QChar quote;
        for (; i < m_page.size(); ++i) {
            const QChar c = m_page.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else if (c == QLatin1Char('<') && std::binary_search(m_rows.cbegin(), m_rows.cend(), i))
                    return endTagBefore(i, quote);
                continue;
            }
            if (c == QLatin1Char('>'))
                break;
            if (c == QLatin1Char('<') && std::binary_search(m_rows.cbegin(), m_rows.cend(), i))
                return endTagBefore(i, quote);
            if ((c == QLatin1Char('"') || c == QLatin1Char('\'')) && isValueStart(i))
                quote = c;
        }
        if (i >= m_page.size())
            return -1;
        // libxml2 reads a script or style as raw text up to its end tag.
        for (const QStringView raw : {QStringView(u"script"), QStringView(u"style")}) {
            if (name.compare(raw, Qt::CaseInsensitive) != 0)
                continue;
            const QString closer = QStringLiteral("</") + raw.toString();
            qsizetype end = m_page.indexOf(closer, i + 1, Qt::CaseInsensitive);
            if (end < 0)
                end = m_page.size();
            return rowBetween(at, end) >= 0 ? asText(at) : end;
        }
        return i + 1;
    }

    // A quote at `at` opens a value when it follows "=" (blanks between).
    bool isValueStart(qsizetype at) const
    {
        qsizetype j = at - 1;
        while (j > 0 && isBlank(m_page.at(j)))
            --j;
        return j > 0 && m_page.at(j) == QLatin1Char('=');
    }

    // The tag still open at the row start `row` ends just before it.
    qsizetype endTagBefore(qsizetype row, QChar quote)
    {
        m_edits.append({row, 0, (quote.isNull() ? QString() : QString(quote)) + QLatin1Char('>')});
        return row;
    }

    const QString &m_page;
    QList<qsizetype> m_rows;
    QList<Edit> m_edits;
};

} // namespace

QString PostRowSource::repaired(const QString &page, QStringView rowStart)
{
    return Scanner(page, rowStart).repaired();
}
