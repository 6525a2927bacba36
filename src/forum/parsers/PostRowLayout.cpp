#include "forum/parsers/PostRowLayout.h"

#include <QHash>

#include <algorithm>

namespace {

bool isLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

bool isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return isLetter(c) || (u >= '0' && u <= '9') || u == ':' || u == '-' || u == '_' || u == '.';
}

bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == '\f';
}

// A start tag, or a div's end tag.
struct Tag {
    bool close = false;
    bool div = false;   // a div start tag that opens one ("<div/>" does not, for libxml2)
    bool row = false;
    bool body = false;
    qsizetype at = 0;
    // Name, id and class of a start tag: what a row's tail is known by.
    QStringView name;
    QStringView id;
    QStringView classes;

    bool sameKind(const Tag &other) const
    {
        return name.compare(other.name, Qt::CaseInsensitive) == 0 && id == other.id && classes == other.classes;
    }
};

class TagReader {
public:
    TagReader(const QString &page, QStringView rowStart, QStringView bodyStart)
        : m_page(page), m_rowStart(rowStart), m_bodyStart(bodyStart), m_end(page.size())
    {
    }

    QList<Tag> tags()
    {
        readUpTo(0, m_page.size());
        return m_tags;
    }

private:
    // Reads the tags from `from` on, none reaching past `end`.
    void readUpTo(qsizetype from, qsizetype end)
    {
        const qsizetype outer = m_end;
        m_end = end;
        for (qsizetype at = scope().indexOf(QLatin1Char('<'), from); at >= 0 && at < m_end;) {
            const qsizetype next = step(at);
            at = next < m_end ? scope().indexOf(QLatin1Char('<'), next) : -1;
        }
        m_end = outer;
    }

    QStringView scope() const { return QStringView(m_page).first(m_end); }

    qsizetype after(QStringView closer, qsizetype from) const
    {
        const qsizetype end = scope().indexOf(closer, from, Qt::CaseInsensitive);
        return end < 0 ? m_end : end + closer.size();
    }

    qsizetype nameEnd(qsizetype from) const
    {
        while (from < m_end && isNameChar(m_page.at(from)))
            ++from;
        return from;
    }

    qsizetype step(qsizetype at)
    {
        const QStringView rest = scope().sliced(at);
        if (rest.startsWith(u"<!--"))
            return after(u"-->", at + 4);
        if (rest.size() < 3)
            return m_end;
        if (rest.at(1) == QLatin1Char('!') || rest.at(1) == QLatin1Char('?'))
            return after(u">", at + 2);
        if (rest.at(1) == QLatin1Char('/') && isLetter(rest.at(2))) {
            const qsizetype end = nameEnd(at + 2);
            if (QStringView(m_page).sliced(at + 2, end - at - 2).compare(u"div", Qt::CaseInsensitive) == 0)
                m_tags.append({.close = true, .at = at});
            return after(u">", end);
        }
        return isLetter(rest.at(1)) ? startTag(at) : at + 1;
    }

    qsizetype startTag(qsizetype at)
    {
        const qsizetype size = m_end;
        const qsizetype end = nameEnd(at + 1);
        const QStringView name = QStringView(m_page).sliced(at + 1, end - at - 1);
        QStringView id;
        QStringView classes;
        bool empty = false;
        qsizetype i = end;
        while (i < size && m_page.at(i) != QLatin1Char('>')) {
            const QChar c = m_page.at(i);
            if (isBlank(c) || c == QLatin1Char('/')) {
                empty = c == QLatin1Char('/') && i + 1 < size && m_page.at(i + 1) == QLatin1Char('>');
                ++i;
                continue;
            }
            const qsizetype nameStart = i;
            while (i < size && !isBlank(m_page.at(i)) && m_page.at(i) != QLatin1Char('=') && m_page.at(i) != QLatin1Char('>'))
                ++i;
            const QStringView attribute = QStringView(m_page).sliced(nameStart, i - nameStart);
            while (i < size && isBlank(m_page.at(i)))
                ++i;
            if (i >= size || m_page.at(i) != QLatin1Char('='))
                continue;
            ++i;
            while (i < size && isBlank(m_page.at(i)))
                ++i;
            qsizetype valueStart = i;
            qsizetype valueEnd = i;
            if (i < size && (m_page.at(i) == QLatin1Char('"') || m_page.at(i) == QLatin1Char('\''))) {
                const qsizetype close = scope().indexOf(m_page.at(i), i + 1);
                valueStart = i + 1;
                valueEnd = close < 0 ? size : close;
                i = close < 0 ? size : close + 1;
            } else {
                while (i < size && !isBlank(m_page.at(i)) && m_page.at(i) != QLatin1Char('>'))
                    ++i;
                valueEnd = i;
            }
            if (attribute.compare(u"id", Qt::CaseInsensitive) == 0)
                id = QStringView(m_page).sliced(valueStart, valueEnd - valueStart);
            else if (attribute.compare(u"class", Qt::CaseInsensitive) == 0)
                classes = QStringView(m_page).sliced(valueStart, valueEnd - valueStart).trimmed();
        }
        const QStringView tag = QStringView(m_page).sliced(at);
        m_tags.append({.div = name.compare(u"div", Qt::CaseInsensitive) == 0 && !empty,
                       .row = tag.startsWith(m_rowStart),
                       .body = tag.startsWith(m_bodyStart),
                       .at = at,
                       .name = name,
                       .id = id,
                       .classes = classes});
        // A value that never closed runs on over what the page wrote after it (the end of the
        // body, the row's tail): that markup still tells where the body ended. Read once, at the
        // top level, and never past the tag.
        if (!m_inTag && i > end) {
            m_inTag = true;
            readUpTo(end, i);
            m_inTag = false;
        }
        // libxml2 reads a script or a style as raw text up to its end tag.
        for (const QStringView raw : {QStringView(u"script"), QStringView(u"style")}) {
            if (name.compare(raw, Qt::CaseInsensitive) == 0)
                return after(QStringLiteral("</") + raw.toString(), i);
        }
        return i + 1;
    }

    const QString &m_page;
    QStringView m_rowStart;
    QStringView m_bodyStart;
    qsizetype m_end;  // where reading stops
    bool m_inTag = false;
    QList<Tag> m_tags;
};

enum class Phase { Head, Body, Tail, Done };

// What the page writes after its rows' bodies: the first tag of each row's tail, read row by row
// on its own (so that a body left open does not hide the rows after it), and whether most rows
// have one.
struct Tails {
    QList<Tag> starts;
    bool usual = false;
    // Rows of each class (the owner's post may be written in a class of its own, without a tail):
    // how many of them end with a tail and how many without.
    QHash<QString, QPair<qsizetype, qsizetype>> byClass;

    bool startsWith(const Tag &tag) const
    {
        return std::any_of(starts.cbegin(), starts.cend(), [&tag](const Tag &start) { return start.sameKind(tag); });
    }
    // Whether rows of this row's class end with a tail: only then does one that ended without it
    // leave its body open.
    bool usualFor(const Tag &row) const
    {
        const auto counts = byClass.value(row.classes.toString());
        return usual && counts.first > counts.second;
    }
};

Tails tailsOf(const QList<Tag> &tags)
{
    Tails tails;
    qsizetype tailed = 0;
    qsizetype bare = 0;
    for (qsizetype first = 0; first < tags.size(); ++first) {
        if (!tags.at(first).row || !tags.at(first).div)
            continue;
        Phase phase = Phase::Head;
        qsizetype depth = 1;
        qsizetype level = 0;
        for (qsizetype i = first + 1; i < tags.size() && phase != Phase::Done; ++i) {
            const Tag &tag = tags.at(i);
            if (tag.close) {
                --depth;
                if (phase == Phase::Body && depth < level)
                    phase = Phase::Tail;
                else if (depth <= 0 && phase == Phase::Tail)
                    ++bare, ++tails.byClass[tags.at(first).classes.toString()].second, phase = Phase::Done;
                else if (depth <= 0)
                    phase = Phase::Done;
                continue;
            }
            if (phase == Phase::Tail) {
                if (!tails.startsWith(tag))
                    tails.starts.append(tag);
                ++tailed;
                ++tails.byClass[tags.at(first).classes.toString()].first;
                phase = Phase::Done;
                continue;
            }
            if (tag.row && phase == Phase::Head)
                break;
            if (tag.div)
                ++depth;
            if (tag.body && phase == Phase::Head) {
                phase = Phase::Body;
                level = depth;
            }
        }
    }
    tails.usual = tailed > bare;
    return tails;
}

} // namespace

QList<qsizetype> PostRowLayout::ownRows(const QString &page, QStringView rowStart, QStringView bodyStart)
{
    const QList<Tag> tags = TagReader(page, rowStart, bodyStart).tags();
    const Tails tails = tailsOf(tags);
    QList<qsizetype> rows;
    qsizetype depth = 0;
    // The row being read: where it stands, how deep its body's content is, and whether its tail came.
    Phase phase = Phase::Done;
    qsizetype rowDepth = 0;
    qsizetype level = 0;
    bool tailSeen = false;
    bool rowHasTail = false;
    // A row ended without its tail: its body closed it early and runs on until the tail shows up.
    bool bodyRunsOn = false;
    for (const Tag &tag : tags) {
        if (tag.close) {
            --depth;
            if (phase == Phase::Body && depth < level) {
                phase = Phase::Tail;
            } else if (phase != Phase::Body && phase != Phase::Done && depth <= rowDepth) {
                bodyRunsOn = phase == Phase::Tail && rowHasTail && !tailSeen;
                phase = Phase::Done;
            }
            continue;
        }
        // Until its tail has come, a row that the page's rows end with a tail is still its body.
        const bool inBody = phase == Phase::Body || bodyRunsOn || (phase == Phase::Tail && rowHasTail && !tailSeen);
        if (tag.row && tag.div && !inBody) {
            rows.append(tag.at);
            phase = Phase::Head;
            rowDepth = depth;
            tailSeen = false;
            rowHasTail = tails.usualFor(tag);
        } else if (tag.body && tag.div && phase == Phase::Head) {
            phase = Phase::Body;
            level = depth + 1;
        } else if (tails.usual && tails.startsWith(tag)) {
            // The page's own tail of a row: the body before it has ended, whatever it left open.
            if (phase == Phase::Body || phase == Phase::Tail)
                phase = Phase::Tail, tailSeen = true;
            bodyRunsOn = false;
        }
        if (tag.div)
            ++depth;
    }
    return rows;
}
