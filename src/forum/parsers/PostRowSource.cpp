#include "forum/parsers/PostRowSource.h"

#include "forum/html/HTMLRawText.h"

#include <algorithm>
#include <vector>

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

// Where a text next occurs from a position on. The scan asks from positions that only grow, so
// an answer still ahead of the position is the answer again: the page is searched once per text.
// With `wholeName`, the text is a tag's start ("</script") and counts only where the name ends
// after it, as a browser reads an end tag ("</scripts" ends nothing).
class NextOccurrence {
public:
    NextOccurrence(QStringView page, QStringView text, bool wholeName = false)
        : m_page(page), m_text(text), m_wholeName(wholeName)
    {
    }

    // The first occurrence at or after `from`; the page's size when there is none.
    qsizetype from(qsizetype from)
    {
        while (m_found < from) {
            const qsizetype found = m_text.size() == 1 ? m_page.indexOf(m_text.front(), from)
                                                       : m_page.indexOf(m_text, from, Qt::CaseInsensitive);
            m_found = found < 0 ? m_page.size() : found;
            const qsizetype after = m_found + m_text.size();
            if (m_wholeName && found >= 0 && after < m_page.size() && isNameChar(m_page.at(after)))
                from = m_found + 1;
        }
        return m_found;
    }

private:
    QStringView m_page;
    QStringView m_text;
    bool m_wholeName;
    qsizetype m_found = -1;
};

// The end of each element the HTML parser reads as text, and where it next stands.
struct RawTextEnd {
    QString name;
    QString endTag;    // "</name"
    bool endsAtEndTag;
};

const std::vector<RawTextEnd> &rawTextEnds()
{
    static const std::vector<RawTextEnd> ends = [] {
        std::vector<RawTextEnd> list;
        for (const HTMLRawText::Element &element : HTMLRawText::elements()) {
            const QString name = QString::fromLatin1(element.name);
            list.push_back({name, QStringLiteral("</") + name, element.endsAtEndTag});
        }
        return list;
    }();
    return ends;
}

class Scanner {
public:
    Scanner(const QString &page, const QList<qsizetype> &rows)
        : m_page(page), m_rows(rows), m_commentEnd(page, u"-->"), m_tagEnd(page, u">")
    {
        for (const RawTextEnd &end : rawTextEnds())
            m_rawEnds.emplace_back(page, end.endTag, true);
    }

    // The repairs, in page order.
    QList<Edit> edits()
    {
        if (m_rows.size() < 2)
            return m_edits;
        // Before the first row the page is the site's own; after the last one no construct can
        // run into a row.
        const qsizetype last = m_rows.last();
        const char16_t *text = QStringView(m_page).utf16();
        const qsizetype size = m_page.size();
        qsizetype at = m_rows.first();
        while (at >= 0 && at <= last) {
            while (at < size && text[at] != u'<')
                ++at;
            at = step(at < size ? at : -1);
        }
        return m_edits;
    }

private:
    // Whether one of the rows starts after `from` and before `to`.
    bool rowBetween(qsizetype from, qsizetype to) const
    {
        const auto row = std::upper_bound(m_rows.cbegin(), m_rows.cend(), from);
        return row != m_rows.cend() && *row < to;
    }

    bool isRow(qsizetype at) const { return std::binary_search(m_rows.cbegin(), m_rows.cend(), at); }

    // The construct opened at `at` would run into a later row: its "<" becomes text and the
    // scan goes on after it.
    qsizetype asText(qsizetype at)
    {
        m_edits.append({at, 1, QStringLiteral("&lt;")});
        return at + 1;
    }

    QChar at(qsizetype i) const { return i < m_page.size() ? m_page.at(i) : QChar(); }

    // Reads what starts at the "<" at `at`; answers where reading goes on.
    qsizetype step(qsizetype at)
    {
        if (at < 0 || at + 1 >= m_page.size())
            return -1;
        const QChar second = m_page.at(at + 1);
        if (second == QLatin1Char('!') && this->at(at + 2) == QLatin1Char('-') && this->at(at + 3) == QLatin1Char('-')) {
            const qsizetype end = m_commentEnd.from(at + 4);
            return rowBetween(at, end) ? asText(at) : end + 3;
        }
        if (second == QLatin1Char('!') || second == QLatin1Char('?')
            || (second == QLatin1Char('/') && isLetter(this->at(at + 2)))) {
            // Declarations, processing instructions and end tags: libxml2 reads up to the next ">".
            const qsizetype end = m_tagEnd.from(at + 2);
            return rowBetween(at, end) ? asText(at) : end + 1;
        }
        if (!isLetter(second))
            return at + 1;
        return startTag(at);
    }

    qsizetype startTag(qsizetype at)
    {
        const qsizetype size = m_page.size();
        const char16_t *text = QStringView(m_page).utf16();
        qsizetype i = at + 1;
        while (i < size && isNameChar(QChar(text[i])))
            ++i;
        const QStringView name = QStringView(m_page).sliced(at + 1, i - at - 1);
        for (; i < size; ++i) {
            const char16_t c = text[i];
            if (c == '>')
                break;
            if (c == '<' && isRow(i))
                return endTagBefore(i, QChar());
            if ((c == '"' || c == '\'') && isValueStart(i)) {
                // The value runs to its own quote, over "<" and ">": cut at a row inside it.
                const qsizetype close = m_page.indexOf(QChar(c), i + 1);
                const qsizetype end = close < 0 ? size : close;
                const auto row = std::upper_bound(m_rows.cbegin(), m_rows.cend(), i);
                if (row != m_rows.cend() && *row < end)
                    return endTagBefore(*row, QChar(c));
                if (close < 0)
                    return -1;
                i = close;
            }
        }
        if (i >= size)
            return -1;
        // The parser reads some elements as text up to their end tag (or to the page's end).
        const std::vector<RawTextEnd> &ends = rawTextEnds();
        for (std::size_t kind = 0; kind < ends.size(); ++kind) {
            if (name.compare(ends[kind].name, Qt::CaseInsensitive) != 0)
                continue;
            const qsizetype end = ends[kind].endsAtEndTag ? m_rawEnds[kind].from(i + 1) : size;
            return rowBetween(at, end) ? asText(at) : end;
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
    const QList<qsizetype> &m_rows;
    NextOccurrence m_commentEnd;
    NextOccurrence m_tagEnd;
    std::vector<NextOccurrence> m_rawEnds;  // in the order of rawTextEnds()
    QList<Edit> m_edits;
};

} // namespace

QString PostRowSource::repaired(const QString &page, const QList<qsizetype> &rows, QStringView mark)
{
    QList<Edit> edits = Scanner(page, rows).edits();
    if (!mark.isEmpty()) {
        // The marks go in among the repairs: a repair at a row's start comes before its mark.
        const QString text = mark.toString();
        QList<Edit> marked;
        marked.reserve(edits.size() + rows.size());
        auto repair = edits.cbegin();
        for (const qsizetype row : rows) {
            // Right after the row's tag name.
            qsizetype nameEnd = row + 1;
            while (nameEnd < page.size() && isNameChar(page.at(nameEnd)))
                ++nameEnd;
            for (; repair != edits.cend() && repair->at <= nameEnd; ++repair)
                marked.append(*repair);
            marked.append({nameEnd, 0, text});
        }
        for (; repair != edits.cend(); ++repair)
            marked.append(*repair);
        edits = std::move(marked);
    }
    if (edits.isEmpty())
        return page;
    qsizetype added = 0;
    for (const Edit &edit : std::as_const(edits))
        added += edit.text.size() - edit.replaced;
    QString out;
    out.reserve(page.size() + added);
    qsizetype copied = 0;
    for (const Edit &edit : std::as_const(edits)) {
        out.append(QStringView(page).sliced(copied, edit.at - copied));
        out.append(edit.text);
        copied = edit.at + edit.replaced;
    }
    out.append(QStringView(page).sliced(copied));
    return out;
}
