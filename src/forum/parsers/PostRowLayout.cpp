#include "forum/parsers/PostRowLayout.h"

#include <QSet>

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
    QString signature;  // name, id and class of a start tag: what a row's tail is known by
};

class TagReader {
public:
    TagReader(const QString &page, QStringView rowStart, QStringView bodyStart)
        : m_page(page), m_rowStart(rowStart), m_bodyStart(bodyStart)
    {
    }

    QList<Tag> tags()
    {
        const qsizetype size = m_page.size();
        for (qsizetype at = m_page.indexOf(QLatin1Char('<')); at >= 0 && at < size;) {
            const qsizetype next = step(at);
            at = next < size ? m_page.indexOf(QLatin1Char('<'), next) : -1;
        }
        return m_tags;
    }

private:
    qsizetype after(QStringView closer, qsizetype from) const
    {
        const qsizetype end = m_page.indexOf(closer, from, Qt::CaseInsensitive);
        return end < 0 ? m_page.size() : end + closer.size();
    }

    qsizetype nameEnd(qsizetype from) const
    {
        while (from < m_page.size() && isNameChar(m_page.at(from)))
            ++from;
        return from;
    }

    qsizetype step(qsizetype at)
    {
        const QStringView rest = QStringView(m_page).sliced(at);
        if (rest.startsWith(u"<!--"))
            return after(u"-->", at + 4);
        if (rest.size() < 3)
            return m_page.size();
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
        const qsizetype size = m_page.size();
        const qsizetype end = nameEnd(at + 1);
        const QString name = m_page.sliced(at + 1, end - at - 1).toLower();
        QString id;
        QString classes;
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
            const QString attribute = m_page.sliced(nameStart, i - nameStart).toLower();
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
                const qsizetype close = m_page.indexOf(m_page.at(i), i + 1);
                valueStart = i + 1;
                valueEnd = close < 0 ? size : close;
                i = close < 0 ? size : close + 1;
            } else {
                while (i < size && !isBlank(m_page.at(i)) && m_page.at(i) != QLatin1Char('>'))
                    ++i;
                valueEnd = i;
            }
            if (attribute == QLatin1String("id"))
                id = m_page.sliced(valueStart, valueEnd - valueStart);
            else if (attribute == QLatin1String("class"))
                classes = m_page.sliced(valueStart, valueEnd - valueStart).simplified();
        }
        const QStringView tag = QStringView(m_page).sliced(at);
        m_tags.append({.div = name == QLatin1String("div") && !empty,
                       .row = tag.startsWith(m_rowStart),
                       .body = tag.startsWith(m_bodyStart),
                       .at = at,
                       .signature = name + QLatin1Char('#') + id + QLatin1Char('.') + classes});
        // A value that never closed runs on over what the page wrote after it (the end of the
        // body, the row's tail): that markup still tells where the body ended.
        for (qsizetype inner = m_page.indexOf(QLatin1Char('<'), end); inner >= 0 && inner < i;) {
            const qsizetype next = step(inner);
            inner = next < i ? m_page.indexOf(QLatin1Char('<'), next) : -1;
        }
        // libxml2 reads a script or a style as raw text up to its end tag.
        if (name == QLatin1String("script") || name == QLatin1String("style"))
            return after(QStringLiteral("</") + name, i);
        return i + 1;
    }

    const QString &m_page;
    QStringView m_rowStart;
    QStringView m_bodyStart;
    QList<Tag> m_tags;
};

enum class Phase { Head, Body, Tail, Done };

// What the page writes after its rows' bodies: the first tag of each row's tail, read row by row
// on its own (so that a body left open does not hide the rows after it), and whether most rows
// have one.
struct Tails {
    QSet<QString> starts;
    bool usual = false;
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
                    ++bare, phase = Phase::Done;
                else if (depth <= 0)
                    phase = Phase::Done;
                continue;
            }
            if (phase == Phase::Tail) {
                tails.starts.insert(tag.signature);
                ++tailed;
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
    // A row ended without its tail: its body closed it early and runs on until the tail shows up.
    bool bodyRunsOn = false;
    for (const Tag &tag : tags) {
        if (tag.close) {
            --depth;
            if (phase == Phase::Body && depth < level) {
                phase = Phase::Tail;
            } else if (phase != Phase::Body && phase != Phase::Done && depth <= rowDepth) {
                bodyRunsOn = phase == Phase::Tail && tails.usual && !tailSeen;
                phase = Phase::Done;
            }
            continue;
        }
        const bool inBody = phase == Phase::Body || bodyRunsOn;
        if (tag.row && tag.div && !inBody) {
            rows.append(tag.at);
            phase = Phase::Head;
            rowDepth = depth;
            tailSeen = false;
        } else if (tag.body && tag.div && phase == Phase::Head) {
            phase = Phase::Body;
            level = depth + 1;
        } else if (tails.usual && tails.starts.contains(tag.signature)) {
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
