#include "forum/parsers/PostRowLayout.h"

#include "forum/html/HTMLSourceText.h"
#include "forum/html/HTMLTagReader.h"
#include "forum/html/HTMLTagSyntax.h"

#include <QHash>

#include <algorithm>
#include <queue>

namespace {

using HTMLTagSyntax::isBlank;

bool isBlank(QChar c)
{
    return isBlank(c.unicode());
}

QStringView trimmed(QStringView text)
{
    qsizetype from = 0, to = text.size();
    while (from < to && isBlank(text.at(from)))
        ++from;
    while (to > from && isBlank(text.at(to - 1)))
        --to;
    return text.sliced(from, to - from);
}

// Whether the blank-separated class list holds `token`.
bool hasToken(QStringView classes, QStringView token)
{
    qsizetype at = 0;
    while (at < classes.size()) {
        while (at < classes.size() && isBlank(classes.at(at)))
            ++at;
        qsizetype end = at;
        while (end < classes.size() && !isBlank(classes.at(end)))
            ++end;
        if (end > at && classes.sliced(at, end - at) == token)
            return true;
        at = end;
    }
    return false;
}

// A reply id as the site writes it: decimal digits and nothing else; -1 for anything else.
qint64 replyIdOf(QStringView text)
{
    text = trimmed(text);
    if (text.isEmpty() || text.size() > 18)
        return -1;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// What names a row: its reply's id (0 for the owner's post) and its author's id.
struct RowKey {
    qint64 reply = -1;
    QStringView author;

    bool isValid() const { return reply >= 0 && !author.isEmpty(); }
    friend bool operator==(const RowKey &a, const RowKey &b) { return a.reply == b.reply && a.author == b.author; }
};

size_t qHash(const RowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.reply, key.author);
}

// A tag the scan found, in page order.
struct Mark {
    enum Kind : quint8 {
        OwnerRow,
        ReplyRow,
        OtherRow,  // of the rows' class without a reply's ids (an ad's slot, say): no row
        Tail,
    };
    qsizetype at = 0;  // its "<"
    Kind kind = Tail;
    RowKey key;
};

// Every row start and every tail of the page: each tag is read once, and no further than the next
// "<" (the page writes its rows' and tails' attributes without one), so that a tag that never
// closes costs no more than what lies before the next.
QList<Mark> marksOf(QStringView page, const PostRowFacts &facts)
{
    QList<Mark> marks;
    const qsizetype size = page.size();
    qsizetype next = page.indexOf(QLatin1Char('<'));
    while (next >= 0) {
        const qsizetype at = next;
        next = page.indexOf(QLatin1Char('<'), at + 1);
        if (at + 1 >= size || !HTMLTagSyntax::startsTagName(page.at(at + 1).unicode()))
            continue;
        HTMLTagReader tag(page, HTMLTagReader::nameEnd(page, at), next < 0 ? size : next);
        QStringView classes, rowReply, rowAuthor, tailReply, tailAuthor;
        bool haveClass = false, haveRowReply = false, haveRowAuthor = false, haveTailReply = false,
             haveTailAuthor = false;
        // libxml2 keeps the first of two attributes of one name.
        const auto take = [&tag](QStringView name, QStringView &value, bool &have) {
            if (!have && tag.name().size() == name.size() && tag.isNamed(name))
                value = tag.value(), have = true;
        };
        while (tag.next()) {
            take(u"class", classes, haveClass);
            take(facts.rowReplyId, rowReply, haveRowReply);
            take(facts.rowAuthorId, rowAuthor, haveRowAuthor);
            take(facts.tailReplyId, tailReply, haveTailReply);
            take(facts.tailAuthorId, tailAuthor, haveTailAuthor);
        }
        if (!haveClass)
            continue;
        Mark mark{at};
        if (hasToken(classes, facts.rowClass)) {
            if (hasToken(classes, facts.ownerClass)) {
                mark.kind = Mark::OwnerRow;
                mark.key = {0, trimmed(rowAuthor)};
            } else {
                mark.key = {replyIdOf(rowReply), trimmed(rowAuthor)};
                mark.kind = mark.key.isValid() && mark.key.reply > 0 ? Mark::ReplyRow : Mark::OtherRow;
            }
        } else if (hasToken(classes, facts.tailClass)) {
            mark.kind = Mark::Tail;
            mark.key = {replyIdOf(tailReply), trimmed(tailAuthor)};
            if (!mark.key.isValid())
                continue;
        } else {
            continue;
        }
        marks.append(mark);
    }
    return marks;
}

class Rows {
public:
    Rows(const QList<Mark> &marks) : m_marks(marks)
    {
        for (qsizetype i = 0; i < marks.size(); ++i) {
            const Mark &mark = marks.at(i);
            if (mark.kind == Mark::Tail) {
                m_tails.append(i);
                m_tailsNaming[mark.key].append(i);
                continue;
            }
            if (mark.kind == Mark::OtherRow)
                continue;
            if (m_first < 0)
                m_first = i;
            if (mark.kind == Mark::ReplyRow)
                m_replyRows.append(i);
            if (!mark.key.isValid())
                continue;
            if (!m_firstCarrying.contains(mark.key))
                m_firstCarrying.insert(mark.key, i);
            else if (!m_secondCarrying.contains(mark.key))
                m_secondCarrying.insert(mark.key, i);
        }
    }

    bool hasTails() const { return !m_tails.isEmpty(); }
    bool hasRows() const { return m_first >= 0; }

    // A whole page: back from the last tail that names a row before it, then each time to the row
    // named by the last tail before the row taken. `lastTail` is the mark of the tail it starts
    // from: the page's own last.
    //
    // Once the walk has taken a row whose ids a later row carries too, before the tail that named
    // it (a row a body wrote with a later post's ids, or a post that wrote a row with its own), it
    // may stand inside a body, and so may every row taken after it, along with the tails before
    // them. A body lies before its own post's tail, which names the post's row, the first to carry
    // its ids: so from then on a row that a tail after the walk's row names before it is never
    // passed over, and the walk leaves a body only through the row of the post that wrote it,
    // whatever the tails in that body name.
    QList<qsizetype> backward(qsizetype *lastTail) const
    {
        qsizetype tail = m_tails.size() - 1;
        qsizetype row = -1;
        for (; tail >= 0 && row < 0; --tail)
            row = named(m_tails.at(tail));
        if (row < 0)
            return {};
        *lastTail = m_tails.at(tail + 1);
        bool maybeInBody = carriedAgainBefore(row, *lastTail);
        // The rows named by the tails after the walk's row, the latest on top; fed only once the
        // walk may stand in a body, from the last tail down.
        std::priority_queue<qsizetype> namedAfter;
        qsizetype unfed = tail;
        QList<qsizetype> rows{row};
        bool tailBefore = false;
        for (;;) {
            // The last tail before the row: the one the page wrote after the row before it.
            while (tail >= 0 && m_tails.at(tail) > row)
                --tail;
            tailBefore = tail >= 0;
            qsizetype before = tailBefore ? named(m_tails.at(tail)) : -1;
            if (maybeInBody) {
                for (; unfed >= 0 && m_tails.at(unfed) > row; --unfed) {
                    const qsizetype earlier = named(m_tails.at(unfed));
                    if (earlier >= 0)
                        namedAfter.push(earlier);
                }
                while (!namedAfter.empty() && namedAfter.top() >= row)
                    namedAfter.pop();
                if (!namedAfter.empty())
                    before = std::max(before, namedAfter.top());
            } else if (before >= 0) {
                maybeInBody = carriedAgainBefore(before, m_tails.at(tail));
            }
            if (before < 0)
                break;
            row = before;
            rows.append(row);
        }
        // A page that writes no tail below its owner's post: the owner's row is still the first.
        if (row != m_first && !tailBefore && m_marks.at(m_first).kind == Mark::OwnerRow)
            rows.append(m_first);
        std::reverse(rows.begin(), rows.end());
        return rows.first() == m_first ? rows : QList<qsizetype>();
    }

    // A page cut short: forward from its first row, each row's tail the first after it naming it.
    QList<qsizetype> forward() const
    {
        qsizetype row = m_first;
        QList<qsizetype> rows{row};
        for (;;) {
            qsizetype tail = firstAfter(m_tailsNaming.value(m_marks.at(row).key), row);
            if (tail < 0) {
                // The owner's post of a page that writes no tail below it: the first reply row
                // after it follows, when no tail stands between them.
                const qsizetype next = firstAfter(m_replyRows, row);
                const qsizetype tailAfter = firstAfter(m_tails, row);
                if (row != m_first || m_marks.at(row).kind != Mark::OwnerRow || next < 0
                    || (tailAfter >= 0 && tailAfter < next))
                    break;
                tail = row;
            }
            const qsizetype next = firstAfter(m_replyRows, tail);
            if (next < 0)
                break;
            row = next;
            rows.append(row);
        }
        return rows;
    }

private:
    // The first row in page order carrying the ids the tail names, when it stands before the tail.
    qsizetype named(qsizetype tail) const
    {
        const qsizetype row = m_firstCarrying.value(m_marks.at(tail).key, -1);
        return row >= 0 && row < tail ? row : -1;
    }

    // Whether a row after `row` (the first to carry its ids) carries them too, before `tail`.
    bool carriedAgainBefore(qsizetype row, qsizetype tail) const
    {
        const qsizetype again = m_secondCarrying.value(m_marks.at(row).key, -1);
        return again >= 0 && again < tail;
    }

    // The first of the sorted mark indexes after `after`; -1 when none.
    static qsizetype firstAfter(const QList<qsizetype> &sorted, qsizetype after)
    {
        const auto found = std::upper_bound(sorted.cbegin(), sorted.cend(), after);
        return found == sorted.cend() ? -1 : *found;
    }

    const QList<Mark> &m_marks;
    QList<qsizetype> m_tails;
    QList<qsizetype> m_replyRows;
    QHash<RowKey, QList<qsizetype>> m_tailsNaming;
    QHash<RowKey, qsizetype> m_firstCarrying;
    QHash<RowKey, qsizetype> m_secondCarrying;  // the next row carrying the same ids
    qsizetype m_first = -1;
};

} // namespace

bool PostRowLayout::endsWhole(QStringView page, QStringView element)
{
    const QString endTag = QStringLiteral("</") + element.toString();
    qsizetype from = page.size();
    while (from > 0) {
        const qsizetype at = page.lastIndexOf(endTag, from - 1, Qt::CaseInsensitive);
        if (at < 0)
            return false;
        const qsizetype nameEnd = at + endTag.size();
        if (nameEnd < page.size() && HTMLTagSyntax::isNameChar(page.at(nameEnd).unicode())) {
            from = at;
            continue;
        }
        const qsizetype close = page.indexOf(QLatin1Char('>'), nameEnd);
        return close >= 0 && HTMLSourceText::readsAsPageTrailer(page.sliced(close + 1));
    }
    return false;
}

std::optional<PostRowSlices> PostRowLayout::ownSlices(QStringView page, const PostRowFacts &facts)
{
    const QList<Mark> marks = marksOf(page, facts);
    const Rows rows(marks);
    if (!rows.hasTails() || !rows.hasRows())
        return std::nullopt;
    PostRowSlices slices;
    slices.end = page.size();
    QList<qsizetype> found;
    qsizetype lastTail = -1;
    if (endsWhole(page, facts.pageElement))
        found = rows.backward(&lastTail);
    if (!found.isEmpty()) {
        // The last post ends with its tail's start tag and what that tag holds up to the next tag.
        const qsizetype next = page.indexOf(QLatin1Char('<'), marks.at(lastTail).at + 1);
        slices.end = next < 0 ? page.size() : next;
    } else {
        // A whole page whose tails do not lead back to its first row is read as one cut short.
        found = rows.forward();
    }
    slices.rows.reserve(found.size());
    for (const qsizetype index : std::as_const(found))
        slices.rows.append(marks.at(index).at);
    return slices;
}

std::optional<QList<qsizetype>> PostRowLayout::ownRows(QStringView page, const PostRowFacts &facts)
{
    const std::optional<PostRowSlices> slices = ownSlices(page, facts);
    if (!slices)
        return std::nullopt;
    return slices->rows;
}
