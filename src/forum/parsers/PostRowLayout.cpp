#include "forum/parsers/PostRowLayout.h"

#include "forum/parsers/PostRowTag.h"

#include <QHash>

#include <algorithm>

namespace {

// What the scan finds, in page order.
struct Mark {
    enum Kind : quint8 {
        Reply,      // a row start holding a reply's floor and id
        Owner,      // a row start of the owner's class
        OtherStart, // any other row start
        ReplyTail,
        OwnerTail,
    };
    qsizetype at = 0;
    Kind kind = OtherStart;
    qint64 floor = 0;  // a reply row's floor, the floor a reply's tail names; 0 for none

    bool isRowStart() const { return kind == Reply || kind == Owner || kind == OtherStart; }
    bool isTail() const { return !isRowStart(); }
};

// A floor as the site writes it: a positive decimal number, nothing else.
qint64 floorOf(QStringView text)
{
    if (text.isEmpty() || text.size() > 15)
        return 0;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// The floor a reply's tail names: the digits right after it, then the floor mark.
qint64 namedFloor(QStringView page, qsizetype from, QStringView floorMark)
{
    qsizetype end = from;
    while (end < page.size() && end - from <= 15 && page.at(end) >= QLatin1Char('0') && page.at(end) <= QLatin1Char('9'))
        ++end;
    return page.sliced(end).startsWith(floorMark) ? floorOf(page.sliced(from, end - from)) : 0;
}

// Whether `text` stands in the page at `at`, compared in place.
bool standsAt(QStringView page, qsizetype at, QStringView text)
{
    if (at + text.size() > page.size())
        return false;
    const char16_t *here = page.utf16() + at;
    const char16_t *wanted = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (here[i] != wanted[i])
            return false;
    }
    return true;
}

class Scan {
public:
    Scan(QStringView page, const PostRowFacts &facts) : m_page(page), m_facts(facts) {}

    QList<Mark> marks()
    {
        // The three texts begin alike ("<div "): the page is searched for what they share.
        qsizetype shared = 0;
        while (shared < m_facts.rowStart.size() && shared < m_facts.replyTail.size()
               && shared < m_facts.ownerTail.size() && m_facts.rowStart.at(shared) == m_facts.replyTail.at(shared)
               && m_facts.rowStart.at(shared) == m_facts.ownerTail.at(shared))
            ++shared;
        const QStringView lead = m_facts.rowStart.first(qMax<qsizetype>(shared, 1));
        const QChar first = lead.front();
        QList<Mark> marks;
        qsizetype pending = -1;  // a row start whose tag is read once the next mark bounds it
        for (qsizetype at = m_page.indexOf(first); at >= 0; at = m_page.indexOf(first, at + 1)) {
            if (!standsAt(m_page, at, lead))
                continue;
            Mark mark{at};
            if (standsAt(m_page, at, m_facts.rowStart)) {
                mark.kind = Mark::OtherStart;
            } else if (standsAt(m_page, at, m_facts.replyTail)) {
                mark.kind = Mark::ReplyTail;
                mark.floor = namedFloor(m_page, at + m_facts.replyTail.size(), m_facts.floorMark);
            } else if (standsAt(m_page, at, m_facts.ownerTail)) {
                mark.kind = Mark::OwnerTail;
            } else {
                continue;
            }
            if (pending >= 0)
                readRowStart(marks[pending], at);
            pending = mark.isRowStart() ? marks.size() : -1;
            marks.append(mark);
        }
        if (pending >= 0)
            readRowStart(marks[pending], m_page.size());
        return marks;
    }

private:
    // What kind of row the start tag at `mark` begins, read no further than `end` (the next
    // mark): each character of the page is read for one tag at most.
    void readRowStart(Mark &mark, qsizetype end) const
    {
        const qsizetype nameEnd = mark.at + m_facts.rowStart.indexOf(QLatin1Char(' '));
        PostRowTag tag(m_page, nameEnd, end);
        QStringView classes, floor, reply;
        bool haveClass = false, haveFloor = false, haveReply = false;
        while (tag.next()) {
            if (!haveClass && tag.isNamed(u"class"))
                classes = tag.value(), haveClass = true;
            else if (!haveFloor && tag.isNamed(m_facts.floorId))
                floor = tag.value(), haveFloor = true;
            else if (!haveReply && tag.isNamed(m_facts.replyId))
                reply = tag.value(), haveReply = true;
        }
        if (classes == m_facts.ownerClass) {
            mark.kind = Mark::Owner;
        } else if (classes == m_facts.rowClass && floorOf(reply) > 0) {
            mark.floor = floorOf(floor);
            mark.kind = mark.floor > 0 ? Mark::Reply : Mark::OtherStart;
        }
    }

    QStringView m_page;
    const PostRowFacts &m_facts;
};

} // namespace

std::optional<QList<qsizetype>> PostRowLayout::ownRows(QStringView page, const PostRowFacts &facts)
{
    const QList<Mark> marks = Scan(page, facts).marks();
    const bool siteLayout = std::any_of(marks.cbegin(), marks.cend(), [](const Mark &mark) {
        return mark.kind == Mark::Reply || mark.isTail();
    });
    const auto first = std::find_if(marks.cbegin(), marks.cend(), [](const Mark &mark) { return mark.isRowStart(); });
    if (!siteLayout || first == marks.cend())
        return std::nullopt;

    // Each mark's length down its links (0: not a row) and the row it links to.
    const qsizetype start = first - marks.cbegin();
    const bool ownerFirst = first->kind == Mark::Owner;
    QList<qsizetype> length(marks.size(), 0);
    QList<qsizetype> link(marks.size(), -1);
    QHash<qint64, qsizetype> best;  // floor → its best row so far
    length[start] = 1;
    if (first->kind == Mark::Reply)
        best.insert(first->floor, start);
    qsizetype lastTail = -1;
    bool rowStartSinceTail = false;
    qsizetype lastRow = start;
    // The tail the rows end after: the last reply's tail naming a floor, or the owner's tail
    // while no reply's tail came before it (the page writes the owner's tail before any other).
    qsizetype endTail = -1;
    bool replyTailSeen = false;
    for (qsizetype i = start + 1; i < marks.size(); ++i) {
        const Mark &mark = marks.at(i);
        if (mark.isTail()) {
            lastTail = i;
            rowStartSinceTail = false;
            if (mark.kind == Mark::ReplyTail && mark.floor > 0)
                endTail = i;
            else if (mark.kind == Mark::OwnerTail && ownerFirst && !replyTailSeen)
                endTail = i;
            replyTailSeen = replyTailSeen || mark.kind == Mark::ReplyTail;
            continue;
        }
        const bool tailLed = !rowStartSinceTail;
        rowStartSinceTail = true;
        if (mark.kind != Mark::Reply)
            continue;
        qsizetype to = -1;
        if (lastTail < 0) {
            // No tail since the owner's row: the page writes none after the owner's body.
            to = ownerFirst ? start : -1;
        } else if (tailLed) {
            const Mark &tail = marks.at(lastTail);
            if (tail.kind == Mark::OwnerTail)
                to = ownerFirst ? start : -1;
            else if (tail.floor > 0 && mark.floor > tail.floor)
                to = best.value(tail.floor, -1);
        }
        if (to < 0)
            continue;
        length[i] = length.at(to) + 1;
        link[i] = to;
        lastRow = i;
        const auto held = best.find(mark.floor);
        if (held == best.end())
            best.insert(mark.floor, i);
        else if (length.at(i) >= length.at(*held))
            *held = i;
    }

    // Where the rows end: at the row that tail links to, or at the row right after it (the last
    // row of a page cut short, whose tail never came). Without such a tail, at the last row.
    qsizetype end = -1;
    if (endTail >= 0) {
        const Mark &tail = marks.at(endTail);
        const qsizetype after = endTail + 1;
        if (after < marks.size() && length.at(after) > 0)
            end = after;
        else
            end = tail.kind == Mark::OwnerTail ? start : best.value(tail.floor, -1);
    }
    if (end < 0)
        end = lastRow;
    QList<qsizetype> rows;
    for (qsizetype row = end; row >= 0; row = link.at(row))
        rows.append(marks.at(row).at);
    std::reverse(rows.begin(), rows.end());
    return rows;
}
