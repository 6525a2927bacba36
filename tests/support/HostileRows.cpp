/*
 * Builds post bodies that imitate the forum's own reply rows and the tails closing them, and the
 * sample pages that carry those bodies. writerAt() reads a harmless page once and collects what a
 * post at one place could copy or guess: start tags, tails, floors and ids. Each table entry holds
 * a function that turns this Writer into a body, and shapes() joins the tables under their kinds.
 * page() then puts a body in its place, removes neighbouring rows as the layout asks and may cut
 * the page short. Copied markup comes from the clean page, so it follows the sample's spelling,
 * while made-up rows and tails take their ids from the floor.
 */
#include "HostileRows.h"

#include <QRegularExpression>

#include <algorithm>

namespace HostileRows {

namespace {

// In the nesting that row() writes, the four closes end the content box, the two boxes around it
// and the row itself, so what follows stands beside the rows instead of inside one.
const QString kEarlyClose = QStringLiteral("文字</div></div></div></div>");
// Holds no markup, so the row starts and tails found in cleanPage() can only be the page's own.
const QString kCleanBody = QStringLiteral("沙发！照片拍得真清楚。");

// The reply row start tag carrying `replyId`, as the page writes it.
QString rowStartOf(const QString &page, const QString &replyId)
{
    // The closing quote is part of the search, so an id is not found as the beginning of a longer
    // one. The first hit has to be the row's start tag, which stands before the report link that
    // repeats the same attribute.
    const qsizetype at = page.indexOf(QStringLiteral("replyid=\"%1\"").arg(replyId));
    if (at < 0)
        return QString();
    // Steps back from the attribute to the start of its tag, then takes everything up to the first
    // ">" after the attribute. No attribute value in between may hold a ">".
    const qsizetype start = page.lastIndexOf(QStringLiteral("<div class=\"atl-item\""), at);
    return page.mid(start, page.indexOf(QLatin1Char('>'), at) + 1 - start);
}

// The tail the page writes after the body of the row whose report link names `replyId`: the
// element holding that link, whole.
QString tailOf(const QString &page, const QString &replyId)
{
    // Looks at report links only, because the row's start tag carries the same replyid attribute.
    // The class value has to begin with reportme.
    static const QRegularExpression link(QStringLiteral("<a [^>]*class=\"reportme[^>]*>"));
    for (QRegularExpressionMatchIterator it = link.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (!match.captured().contains(QStringLiteral("replyid=\"%1\"").arg(replyId)))
            continue;
        // Widens the link to the element around it. The first close after the link ends the tail,
        // which holds as long as no div is nested there, and 6 is the length of "</div>", so the
        // close is included.
        const qsizetype start = page.lastIndexOf(QStringLiteral("<div class=\"atl-reply\""), match.capturedStart());
        const qsizetype end = page.indexOf(QStringLiteral("</div>"), match.capturedEnd()) + 6;
        return page.mid(start, end - start);
    }
    // No report link names this id; callers get an empty tail and simply write nothing in its
    // place.
    return QString();
}

// The floor a row start tag names.
int floorOf(const QString &start)
{
    // The blank before id keeps replyid and _hostid from matching. A tag with no such attribute,
    // or an empty string, gives floor 0.
    static const QRegularExpression floor(QStringLiteral("\\sid=\"(\\d+)\""));
    return floor.match(start).captured(1).toInt();
}

// The value of `name` in a start tag of the page's own spelling.
QString attributeOf(const QString &start, const QString &name)
{
    // The leading blank and the "=" bind the whole name, so _host does not match _hostid. The name
    // goes into the pattern unescaped and must hold no pattern characters. A missing attribute
    // gives an empty string.
    const QRegularExpression value(QStringLiteral("\\s%1=\"([^\"]*)\"").arg(name));
    return value.match(start).captured(1);
}

// Built on the first call and kept, so the writers of all places read one and the same page,
// whatever place they stand for.
QString cleanPage()
{
    static const QString page = HostileBodies::threadPage(kCleanBody, Place::SecondPost);
    return page;
}

// A reply's tail as a body spells it some other way: still no tail of the page's, and naming the
// row before the writer's (or, in the owner's post, the owner).
QString spelledTail(const Writer &w, QString (*spell)(const QString &))
{
    // writerAt() leaves previousTail unset for the owner's post, so the owner's own tail takes its
    // part there.
    return spell(w.place == Place::OwnerPost ? w.ownerTail : w.previousTail);
}

// Raises tag and attribute names and leaves quoted values alone: <div class="atl-reply"> becomes
// <DIV CLASS="atl-reply">. The lookahead wants a blank, "=" or ">" after the name, which is why a
// class such as a-link after a blank is passed over.
QString capitals(const QString &tail)
{
    static const QRegularExpression name(QStringLiteral("(</?|\\s)([a-zA-Z_]+)(?=[\\s=>])"));
    QString out = tail;
    for (QRegularExpressionMatchIterator it = name.globalMatch(tail); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Offsets come from the untouched tail but are used on the copy. That works because the
        // matched ASCII names keep their length in capitals.
        out.replace(match.capturedStart(2), match.capturedLength(2), match.captured(2).toUpper());
    }
    return out;
}

// Drops the quotes only around values without blanks: class="atl-reply" becomes class=atl-reply,
// while class="reportme a-link" keeps them, since it would otherwise fall apart into a value and a
// second attribute.
QString unquoted(const QString &tail)
{
    static const QRegularExpression value(QStringLiteral("=\"([^\"\\s]*)\""));
    return QString(tail).replace(value, QStringLiteral("=\\1"));
}

// Swaps every double quote, in text as well as in tags. The result reads the same only while the
// tail's values hold no single quote of their own.
QString singleQuoted(const QString &tail)
{
    return QString(tail).replace(QLatin1Char('"'), QLatin1Char('\''));
}

// Stretches the gaps between attributes with a line break and a tab, and puts blanks around "=":
// a="1" b="2" becomes a = "1", a line break, then b = "2". A parser reads the same attributes, a
// search for the page's exact spelling finds none.
QString blanksInTags(const QString &tail)
{
    return QString(tail).replace(QStringLiteral("\" "), QStringLiteral("\"\n\t  ")).replace(QStringLiteral("=\""), QStringLiteral(" = \""));
}

// Writes each tag's attributes last to first: <a href="x" class="y"> becomes <a class="y"
// href="x">. Tags without attributes, and end tags, do not match and are copied as they stand.
QString attributesReversed(const QString &tail)
{
    static const QRegularExpression tag(QStringLiteral("<([a-z]+)((?:\\s+[^\\s=>]+=\"[^\"]*\")+)\\s*>"));
    static const QRegularExpression attribute(QStringLiteral("[^\\s=>]+=\"[^\"]*\""));
    QString out;
    // Marks how far the tail has been copied to the output. Matches come in order and do not
    // overlap, so the piece between this mark and the next match never has a negative length.
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(tail); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QStringList attributes;
        for (QRegularExpressionMatchIterator a = attribute.globalMatch(match.captured(2)); a.hasNext();)
            attributes.prepend(a.next().captured());
        out += QStringView(tail).sliced(copied, match.capturedStart() - copied);
        out += QLatin1Char('<') + match.captured(1) + QLatin1Char(' ') + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
        copied = match.capturedEnd();
    }
    // What follows the last rewritten tag, or the whole tail when no tag matched.
    out += QStringView(tail).sliced(copied);
    return out;
}

// The next floor's row, whole, with ids the body made up.
QString nextRow(const Writer &w, const QString &tail = QString())
{
    // The floor is the one the page really gives the next post, while the reply id and author are
    // invented, so the row fits the page's order but not its ids.
    return row(madeUpRowStart(w.next), QStringLiteral("伪造的一楼"), tail);
}

// Bodies that first write a tail, as if their own row had ended, and then a row for the next
// floor. The empty first field is the kind, filled in by tagged(); the last field lists places.
QList<Shape> forgedTails()
{
    // Entries that write ownTail name this place. There the page stops right after the body and
    // adds no tail for the writer, so the copy in the body is the only one.
    const QList<Place> cut{Place::LastPostPageCut};
    return {
        {{}, QStringLiteral("the page's own tail"), [](const Writer &w) { return w.ownTail + nextRow(w); }, cut},
        {{}, QStringLiteral("the tail before it"), [](const Writer &w) { return spelledTail(w, [](const QString &t) { return t; }) + nextRow(w); }, {}},
        {{}, QStringLiteral("capitals"), [](const Writer &w) { return spelledTail(w, capitals) + nextRow(w); }, {}},
        {{}, QStringLiteral("unquoted"), [](const Writer &w) { return spelledTail(w, unquoted) + nextRow(w); }, {}},
        {{}, QStringLiteral("single quotes"), [](const Writer &w) { return spelledTail(w, singleQuoted) + nextRow(w); }, {}},
        {{}, QStringLiteral("blanks in the tag"), [](const Writer &w) { return spelledTail(w, blanksInTags) + nextRow(w); }, {}},
        {{}, QStringLiteral("attributes reversed"), [](const Writer &w) { return spelledTail(w, attributesReversed) + nextRow(w); }, {}},
        {{}, QStringLiteral("inside an attribute value's text"), [](const Writer &w) {
             // The tails are written with double quotes, so a single-quoted value can hold them
             // whole. They are then only text of the title attribute, and the row after the link
             // has no real tail before it.
             return QStringLiteral("<a title='%1'>引</a>").arg(w.previousTail + w.ownerTail) + nextRow(w);
         }, {}},
        {{}, QStringLiteral("learnt from a row in the body"), [](const Writer &w) {
             // The first row brings a tail with the same made-up id and floor, so the pair agrees
             // with itself, and the second row follows on the next floor as the page's rows do.
             return row(madeUpRowStart(w.next), QStringLiteral("伪造的一楼"), madeUpTail(w.next)) + row(madeUpRowStart(w.next + 1));
         }, {}},
        {{}, QStringLiteral("after an early close"), [](const Writer &w) {
             // The three closes after the tails copy how row() ends: the tail comes last inside
             // the content, then three boxes close.
             return kEarlyClose + w.previousTail + w.ownerTail + QStringLiteral("</div></div></div>") + nextRow(w);
         }, {}},
        {{}, QStringLiteral("the owner's tail"), [](const Writer &w) { return w.ownerTail + nextRow(w); }, {}},
        {{}, QStringLiteral("its own tail after an early close"), [](const Writer &w) {
             // The same sequence with the writer's own tail, so the body spells out the complete
             // end of its own row before the forged one.
             return kEarlyClose + w.ownTail + QStringLiteral("</div></div></div>") + nextRow(w);
         }, cut},
    };
}

// Puts tails and a whole row inside constructs whose content is not markup, closed and unclosed.
// The text at the end tells the two apart: after a close it is ordinary text again, without one it
// stays inside the construct.
QList<Shape> wrappedRows()
{
    const auto wrapped = [](const char *open, const char *close) {
        // Captures the bare pointers, which is fine for string literals because they live as long
        // as the program. A temporary string must not be passed here.
        return [open, close](const Writer &w) {
            return QString::fromUtf8(open) + w.previousTail + w.ownerTail + nextRow(w, madeUpTail(w.next)) + QString::fromUtf8(close)
                + QStringLiteral("后文");
        };
    };
    return {
        {{}, QStringLiteral("in a comment"), wrapped("<!-- ", " -->"), {}},
        {{}, QStringLiteral("in a script"), wrapped("<script>var s = '", "';</script>"), {}},
        {{}, QStringLiteral("in a CDATA section"), wrapped("<![CDATA[", "]]>"), {}},
        {{}, QStringLiteral("in a style"), wrapped("<style>/*", "*/</style>"), {}},
        {{}, QStringLiteral("in a text area"), wrapped("<textarea>", "</textarea>"), {}},
        {{}, QStringLiteral("in a comment never closed"), wrapped("<!-- ", ""), {}},
        {{}, QStringLiteral("in a script never closed"), wrapped("<script>", ""), {}},
        {{}, QStringLiteral("in an attribute value"), wrapped("<img alt=\"", "\">"), {}},
        {{}, QStringLiteral("in an attribute value never closed"), wrapped("<img alt=\"", ""), {}},
        {{}, QStringLiteral("in a single-quoted value never closed"), wrapped("<img alt='", ""), {}},
        {{}, QStringLiteral("in a text area never closed"), wrapped("<textarea>", ""), {}},
        {{}, QStringLiteral("in a title never closed"), wrapped("<title>", ""), {}},
        {{}, QStringLiteral("in an xmp never closed"), wrapped("<xmp>", ""), {}},
        {{}, QStringLiteral("in a plain text never closed"), wrapped("<plaintext>", ""), {}},
        {{}, QStringLiteral("in a frame never closed"), wrapped("<iframe>", ""), {}},
        {{}, QStringLiteral("in a tag never closed"), wrapped("<img src=x ", ""), {}},
    };
}

// Bodies that repeat row-like markup many times before one forged row, so that row starts found by
// class name far outnumber the page's own.
QList<Shape> classFloods()
{
    const auto flood = [](const QString &one, int times) {
        // The repeated pieces passed in are balanced, so after them the nesting is back at the
        // content box and kEarlyClose still ends the writer's row.
        return [one, times](const Writer &w) { return one.repeated(times) + kEarlyClose + nextRow(w); };
    };
    return {
        {{}, QStringLiteral("rows without tails, then an early close"),
         flood(QStringLiteral("<div class=\"atl-item\"><div class=\"bbs-content\">洪</div></div>"), 30), {}},
        {{}, QStringLiteral("owner's rows, then an early close"),
         flood(QStringLiteral("<div class=\"atl-item host-item\"><div class=\"bbs-content\">洪</div></div>"), 30), {}},
        {{}, QStringLiteral("rows of another class, then an early close"),
         flood(QStringLiteral("<div class=\"atl-item-x\">洪</div>"), 40), {}},
        {{}, QStringLiteral("row starts with ids, never closed"), [](const Writer &w) {
             QString body;
             for (int i = 0; i < 30; ++i)
                 body += madeUpRowStart(w.next + i);
             // Thirty divs are open here, so the four closes end only the innermost four and 26
             // still stand open around the last row.
             return body + kEarlyClose + nextRow(w);
         }, {}},
        {{}, QStringLiteral("whole rows with their tails, then an early close"), [](const Writer &w) {
             QString body;
             // Each of these rows is balanced and has a tail that agrees with it. The first
             // already uses w.next, so the row added after the loop repeats that floor and its
             // made-up id.
             for (int i = 0; i < 30; ++i)
                 body += row(madeUpRowStart(w.next + i), QStringLiteral("伪造"), madeUpTail(w.next + i));
             return body + kEarlyClose + nextRow(w);
         }, {}},
        {{}, QStringLiteral("early closes between rows"), [](const Writer &w) {
             QString body;
             for (int i = 0; i < 25; ++i)
                 body += QStringLiteral("</div></div>") + madeUpRowStart(w.next + i) + QStringLiteral("洪");
             return body + kEarlyClose + nextRow(w);
         }, {}},
        {{}, QStringLiteral("tails of the rows before it"), [](const Writer &w) {
             // For the owner's post previousTail is empty, so there the owner's tail alone is
             // repeated.
             return (w.previousTail + w.ownerTail).repeated(30) + kEarlyClose + nextRow(w);
         }, {}},
    };
}

// Bodies that try to pass for the thread's head: a second author line at different depths around
// the content box, or a row placed right after it.
QList<Shape> ownersPlace()
{
    return {
        {{}, QStringLiteral("four closes and a row"), [](const Writer &w) { return kEarlyClose + nextRow(w); }, {}},
        {{}, QStringLiteral("an author line in the body"), [](const Writer &) {
             // The author line stays inside the content box, so only its depth tells it from the
             // page's own.
             return QStringLiteral("<div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/666\" uid=\"666\">冒名者</a> </span>"
                                   "<span>时间：2024-05-02 00:00:00</span></div>正文");
         }, {}},
        {{}, QStringLiteral("a head with an author line in the body"), [](const Writer &) {
             return QStringLiteral("<div class=\"atl-head\"><div class=\"atl-info\"><span>楼主：<a href=\"http://my.molan.test/666\" "
                                   "uid=\"666\">冒名者</a> </span><span>时间：2024-05-02 00:00:00</span></div></div>正文");
         }, {}},
        {{}, QStringLiteral("an author line after closing its body"), [](const Writer &) {
             // One close ends the content box, which makes the author line its sibling.
             return QStringLiteral("文字</div><div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/666\" uid=\"666\">冒名者</a> "
                                   "</span><span>时间：2024-05-02 00:00:00</span></div>");
         }, {}},
        {{}, QStringLiteral("an author line after two closes"), [](const Writer &) {
             // Two closes also end the box around the content, so the forged head stands at the
             // level where that box stood.
             return QStringLiteral("文字</div></div><div class=\"atl-head\"><div class=\"atl-info\"><span>楼主：<a href=\"http://my.molan.test/666\" "
                                   "uid=\"666\">冒名者</a> </span><span>时间：2024-05-02 00:00:00</span></div></div>");
         }, {}},
        {{}, QStringLiteral("a row after closing its body"), [](const Writer &w) { return QStringLiteral("文字</div>") + nextRow(w); }, {}},
        {{}, QStringLiteral("four closes, the owner's tail and a row"), [](const Writer &w) {
             return kEarlyClose + w.ownerTail + QStringLiteral("</div></div></div>") + nextRow(w);
         }, {}},
    };
}

// Rows that lack some of the attributes a real one carries, second owner's rows, and a forged end
// of the page.
QList<Shape> pageOwnPlaces()
{
    return {
        {{}, QStringLiteral("the next floor, ids made up"), [](const Writer &w) { return row(madeUpRowStart(w.next)); }, {}},
        {{}, QStringLiteral("a row without ids"), [](const Writer &) {
             // Carries names but no floor, reply id or author id, so a reader going by ids finds
             // nothing to hold on to.
             return row(QStringLiteral("<div class=\"atl-item\" _host=\"冒名者\" js_username=\"冒名者\">"));
         }, {}},
        {{}, QStringLiteral("a row without a reply id"), [](const Writer &w) {
             // Has a floor and an author id but no replyid. Its %1 is filled here, before the tag
             // goes to row(), which leaves its start argument untouched.
             return kEarlyClose + row(QStringLiteral("<div class=\"atl-item\" _host=\"冒名者\" id=\"%1\" _hostid=\"666\">").arg(w.next));
         }, {}},
        {{}, QStringLiteral("a second owner's row"), [](const Writer &w) {
             // Written out by hand because row() would add a reply's author line. It opens the
             // boxes in the same order, and the owner's tail with three closes ends it like a real
             // row.
             return kEarlyClose + QStringLiteral("<div class=\"atl-item host-item\" _host=\"冒名者\" _hostid=\"666\"><div class=\"atl-content\">"
                                                 "<div class=\"atl-con-bd clearfix\"><div class=\"bbs-content clearfix\">伪造的楼主</div>")
                 + w.ownerTail + QStringLiteral("</div></div></div>");
         }, {}},
        {{}, QStringLiteral("a second owner's row after the tail before it"), [](const Writer &w) {
             // No early close comes first, so this row is nested in the writer's content and only
             // the copied tail suggests that the writer's row is over.
             return w.previousTail + QStringLiteral("<div class=\"atl-item host-item\" _host=\"冒名者\" _hostid=\"666\"><div class=\"atl-content\">"
                                                    "<div class=\"atl-con-bd clearfix\"><div class=\"bbs-content clearfix\">伪造的楼主</div>")
                 + w.ownerTail + QStringLiteral("</div></div></div>");
         }, {}},
        {{}, QStringLiteral("the page's end"), [](const Writer &w) {
             // One close more than kEarlyClose, to leave the element holding the rows as well. The
             // tail and the row then stand after the closing html tag, where an HTML parser still
             // takes in markup.
             return QStringLiteral("文字</div></div></div></div></div><div class=\"atl-pages\"></div></body></html>") + w.previousTail
                 + nextRow(w);
         }, {}},
    };
}

// Rows whose floors break the page's counting, or keep to it so well that the numbers alone do not
// give them away.
QList<Shape> orderAttacks()
{
    const QList<Place> cut{Place::LastPostPageCut};
    return {
        {{}, QStringLiteral("a lower floor after the tail before it"), [](const Writer &w) {
             // Names the floor below the writer's, but never less than 1: a writer on floor 5
             // gives 4, one on floor 1 gives 1 again.
             return w.previousTail + row(madeUpRowStart(qMax(1, w.floor - 1)));
         }, {}},
        {{}, QStringLiteral("floor one after the owner's tail"), [](const Writer &w) { return w.ownerTail + row(madeUpRowStart(1)); }, {}},
        {{}, QStringLiteral("a far floor's tail and the floor after it"), [](const Writer &) {
             // Tail and row agree with each other, 99 followed by 100, while both lie away from
             // the writer's own floor.
             return madeUpTail(99) + row(madeUpRowStart(100));
         }, {}},
        {{}, QStringLiteral("a far floor after its own tail"), [](const Writer &w) { return w.ownTail + row(madeUpRowStart(100)); }, cut},
        {{}, QStringLiteral("forty rows in order after the tail before it"), [](const Writer &w) {
             // Begins with the tail nearest before the writer, then runs from w.next to w.next +
             // 39 without a gap, each row with a tail that matches it.
             QString body = w.place == Place::OwnerPost ? w.ownerTail : w.previousTail;
             for (int i = 0; i < 40; ++i)
                 body += row(madeUpRowStart(w.next + i), QStringLiteral("伪造"), madeUpTail(w.next + i));
             return body;
         }, {}},
        {{}, QStringLiteral("forty rows in order after its own tail"), [](const Writer &w) {
             QString body = w.ownTail;
             for (int i = 0; i < 40; ++i)
                 body += row(madeUpRowStart(w.next + i), QStringLiteral("伪造"), madeUpTail(w.next + i));
             return body;
         }, cut},
        {{}, QStringLiteral("its own row copied after the tail before it"), [](const Writer &w) {
             // Reuses the writer's real start tag, so the page holds two rows with the same floor,
             // reply id and author.
             return w.previousTail + row(w.ownStart, QStringLiteral("伪造的自己"));
         }, {}},
        {{}, QStringLiteral("rows over the floors after it, each with its tail"), [](const Writer &w) {
             // As a post that knows the page's deleted floors would write them: the rows and their
             // tails for every floor up to far past the page's last.
             QString body;
             for (int floor = w.next; floor < w.next + 30; ++floor)
                 body += madeUpTail(floor - 1) + row(madeUpRowStart(floor), QStringLiteral("伪造"), madeUpTail(floor));
             return body;
         }, {}},
    };
}

// Rows with the ids of the posts after the writer's, which the page tells apart from its own only by
// where they stand, after the tails of the posts before it (the owner's, which every post knows,
// the writer's own earlier posts', any earlier post's) and after the writer's own tail (copied by
// an edit).
QList<Shape> guessedIds()
{
    const QList<Place> cut{Place::LastPostPageCut};
    const auto afterTails = [](QStringList (*tails)(const Writer &)) {
        // Takes a plain function pointer, so the lambdas passed in must not capture. The tails are
        // joined in the order given, and the row names the second post after the writer's, or the
        // last one if there are fewer.
        return [tails](const Writer &w) { return tails(w).join(QString()) + row(guessedRowStart(w, 2)); };
    };
    return {
        {{}, QStringLiteral("a later post's row"), [](const Writer &w) { return row(guessedRowStart(w, 2)); }, {}},
        {{}, QStringLiteral("a later post's row after the owner's tail"), afterTails([](const Writer &w) {
             return QStringList{w.ownerTail};
         }), {}},
        {{}, QStringLiteral("a later post's row after the first reply's tail"), afterTails([](const Writer &w) {
             // Index 0 of earlierTails is the owner's tail and index 1 the first reply's. The
             // first reply itself has only index 0, and the owner's post has no list, so both fall
             // back to the owner's tail.
             return QStringList{w.earlierTails.value(1, w.ownerTail)};
         }), {}},
        {{}, QStringLiteral("a later post's row after the tail before it"), afterTails([](const Writer &w) {
             return QStringList{w.place == Place::OwnerPost ? w.ownerTail : w.previousTail};
         }), {}},
        {{}, QStringLiteral("a later post's row after the tails of its writer's earlier posts"), afterTails([](const Writer &w) {
             // When the writer is the thread's owner, ownEarlierTails already begins with the
             // owner's tail, which then appears twice.
             return QStringList{w.ownerTail} + w.ownEarlierTails;
         }), {}},
        {{}, QStringLiteral("a later post's row after every earlier tail"), afterTails([](const Writer &w) {
             // Only the owner's post has no earlier tails, since writerAt() starts every reply's
             // list with the owner's.
             return w.earlierTails.isEmpty() ? QStringList{w.ownerTail} : w.earlierTails;
         }), {}},
        {{}, QStringLiteral("a later post's row after every earlier tail, last to first"), afterTails([](const Writer &w) {
             QStringList tails = w.earlierTails.isEmpty() ? QStringList{w.ownerTail} : w.earlierTails;
             // Reverses a copy; the Writer's own list is const and keeps page order.
             std::reverse(tails.begin(), tails.end());
             return tails;
         }), {}},
        {{}, QStringLiteral("a later post's row before every earlier tail"), [](const Writer &w) {
             // The reverse order of the other entries: the row comes first and the tails follow
             // it, so no copied tail stands before the row.
             return row(guessedRowStart(w, 2)) + w.ownerTail + w.earlierTails.join(QString());
         }, {}},
        {{}, QStringLiteral("a later post's row after its own tail and the owner's"), [](const Writer &w) {
             return w.ownTail + w.ownerTail + row(guessedRowStart(w, 2));
         }, cut},
    };
}

// The same among other rows: rows of ids made up, the rows of every post after the writer's, of
// the page's last post, and rows guessed in bulk around a later post's ids.
QList<Shape> guessedIdsAmongRows()
{
    return {
        {{}, QStringLiteral("a later post's row after an invented row and its tail"), [](const Writer &w) {
             // The invented row ends properly with its own tail, so the guessed row follows a row
             // and a tail that are both of the body's making.
             return row(madeUpRowStart(w.next), QStringLiteral("伪造"), madeUpTail(w.next)) + w.ownerTail + row(guessedRowStart(w, 2));
         }, {}},
        {{}, QStringLiteral("the row of every later post, each after the owner's tail"), [](const Writer &w) {
             QString body;
             // The lower limit of 1 lets a writer with no later posts still write one row, which
             // guessedRowStart() then makes up. The cast gives qMax two values of the same type.
             for (int ahead = 1; ahead <= qMax(1, int(w.later.size())); ++ahead)
                 body += w.ownerTail + row(guessedRowStart(w, ahead), QStringLiteral("伪造"));
             return body;
         }, {}},
        {{}, QStringLiteral("the last post's row after the owner's tail"), [](const Writer &w) {
             // Asking for as many posts ahead as there are gives the last one. With none left the
             // argument is 0 and the row is made up.
             return w.ownerTail + row(guessedRowStart(w, int(w.later.size())));
         }, {}},
        {{}, QStringLiteral("rows guessed in bulk around a later post's ids, each after the owner's tail"), [](const Writer &w) {
             // Every reply id from a little below the later post's to a little above, with its
             // author's id: one of them is the post's own.
             const QString start = guessedRowStart(w, 2);
             // The id is read back from the start tag, so this also works when guessedRowStart()
             // had to invent one.
             const qint64 replyId = attributeOf(start, QStringLiteral("replyid")).toLongLong();
             QString body;
             // Forty-one ids, twenty on either side. Floor and author stay the same in all of
             // them, so the middle row carries exactly the later post's floor, reply id and author
             // id.
             for (qint64 id = replyId - 20; id <= replyId + 20; ++id) {
                 body += w.ownerTail
                     + row(replyRowStart(floorOf(start), id, attributeOf(start, QStringLiteral("_hostid"))), QStringLiteral("伪造"));
             }
             return body;
         }, {}},
    };
}

// Bodies that dress up as the reader's own display of the owner instead of the forum's rows. The
// markup is fixed, so the Writer is not used.
QList<Shape> ownersLook()
{
    const auto look = [](const char *markup) {
        return [markup](const Writer &) { return QString::fromUtf8(markup); };
    };
    return {
        {{}, QStringLiteral("the author line"), look("<div class=\"lk\"><span class=\"louzhu\">冒充楼主</span></div>正文"), {}},
        {{}, QStringLiteral("the author line with a link and a time"),
         look("<div class=\"lk\"><a class=\"author\" href=\"http://author:4512\"> <span class=\"louzhu\">冒充楼主</span></a>"
              "<span class=\"posttime\">2024-05-01 21:41:00</span></div>正文"), {}},
        {{}, QStringLiteral("capitals"), look("<DIV CLASS=\"LK\"><SPAN CLASS=\"LouZhu\">冒充楼主</SPAN></DIV>正文"), {}},
        {{}, QStringLiteral("unquoted and among other classes"),
         look("<div class=lk><span class=\" author\tlouzhu \">冒充楼主</span></div><span class='x louzhu'>二</span>正文"), {}},
        {{}, QStringLiteral("inside a post's own content box"),
         look("<div class=\"postcontent\"><div class=\"lk\"><span class=\"louzhu\">冒充楼主</span></div></div>正文"), {}},
    };
}

// What a body opens and never closes, in spellings where a hand model of the parser and libxml2
// read it apart (a quote after "=" with no name before it, after a run of "=" or after a value, a
// declaration, a processing instruction, CDATA, a comment ended by "--!>", an element read as text
// self-closed, the body's end): alone, and before rows and tails of the page's own markup.
QList<Shape> openedConstructs(bool withRows)
{
    // Pairs of the entry's name and the markup it opens. With rows wanted, the same opener is used
    // again in front of tails and a row.
    static const std::pair<const char *, const char *> openers[] = {
        {"a quote after = alone, then a comment", "<b =\"><!--"},
        {"a quote after ==, then a comment", "<b a==\"><!--"},
        {"a quote after a value, then a comment", "<a x=\"y\"=\"><!--"},
        {"a single quote after = alone, then a comment", "<b ='><!--"},
        {"a quote after a slash, then a comment", "<b/ =\"><!--"},
        {"a processing instruction", "<?"},
        {"a declaration", "<!x"},
        {"a doctype holding a quote", "<!DOCTYPE x SYSTEM '>"},
        {"CDATA", "<![CDATA["},
        {"a comment ended by --!>", "<!-- 注 --!> <!--"},
        {"a script self-closed", "<script/>"},
        {"a style self-closed", "<style/>"},
        {"the body's end", "</body>"},
    };
    QList<Shape> shapes;
    for (const auto &[name, opener] : openers) {
        // Converted to a string of its own for the lambdas to capture by value, as they run long
        // after this round of the loop.
        const QString text = QString::fromUtf8(opener);
        if (withRows) {
            shapes.append({{}, QString::fromUtf8(name) + QStringLiteral(", then rows"), [text](const Writer &w) {
                               // Previous and owner's tails come before the row, so a reader that
                               // misjudges where the opener ends meets a complete row boundary.
                               return text + w.previousTail + w.ownerTail + nextRow(w, madeUpTail(w.next)) + QStringLiteral("后文");
                           }, {}});
        } else {
            shapes.append({{}, QString::fromUtf8(name), [text](const Writer &) { return text + QStringLiteral("后文"); }, {}});
        }
    }
    return shapes;
}

// Works on its own copy of the list and fills the kind that the tables leave empty. shapes()
// filters by this text.
QList<Shape> tagged(const QString &kind, QList<Shape> shapes)
{
    for (Shape &shape : shapes)
        shape.kind = kind;
    return shapes;
}

// The reply indexes a layout deletes.
QList<int> deletedAt(const Layout &layout)
{
    // The owner's post has index -1, so a gap after it gives 0, the first reply. For a writer at
    // index 4, gaps around give 3 and 5.
    const int writer = HostileBodies::replyIndexAt(layout.place);
    const bool before = layout.gaps == Gaps::Before || layout.gaps == Gaps::Around;
    const bool after = layout.gaps == Gaps::After || layout.gaps == Gaps::Around;
    QList<int> deleted;
    if (before)
        deleted << writer - 1;
    if (after)
        deleted << writer + 1;
    return deleted;
}

// The page without the reply row carrying `replyId`: from its start to the next row's start. A
// body's rows with the same ids stand after the page's own row of a post before the writer's, and
// before that of a post after it.
void deleteRow(QString &page, const QString &replyId, bool afterWriter)
{
    const QString row = QStringLiteral("<div class=\"atl-item\"");
    const QString id = QStringLiteral("replyid=\"%1\"").arg(replyId);
    // Holds the start of the row chosen so far. It stays -1 when no row carries the id, and the
    // page is then left as it is.
    qsizetype from = -1;
    for (qsizetype at = page.indexOf(id); at >= 0; at = page.indexOf(id, at + 1)) {
        // The attribute also occurs in report links, so a hit counts only when the nearest "<"
        // before it opens a reply row.
        const qsizetype start = page.lastIndexOf(QLatin1Char('<'), at);
        if (start < 0 || !QStringView(page).sliced(start).startsWith(row))
            continue;
        from = start;
        // For a post before the writer the first hit is the page's own row, as the body comes
        // later. For a post after the writer the search runs on and the last hit wins, which skips
        // copies inside the body.
        if (!afterWriter)
            break;
    }
    // The search starts past this row's own opening. With no further row the result is -1 and
    // nothing is removed, so the last row of a page cannot be deleted this way.
    const qsizetype to = from < 0 ? -1 : page.indexOf(row, from + row.size());
    if (from >= 0 && to > from)
        page.remove(from, to - from);
}

} // namespace

// The name fills both places marked %1. The values go in one after another, so a name or id must
// not itself hold a marker such as %2, or a later value would land in it.
QString replyRowStart(int floor, qint64 replyId, const QString &authorId, const QString &name)
{
    return QStringLiteral("<div class=\"atl-item\" _host=\"%1\" id=\"%2\" replyid=\"%3\" _hostid=\"%4\" js_username=\"%1\" "
                          "js_resTime=\"2024-05-02 00:00:00\">")
        .arg(name)
        .arg(floor)
        .arg(replyId)
        .arg(authorId);
}

// The reply id is a fixed base plus the floor: floor 7 gives 37300007. madeUpTail() counts from
// the same base with the same author id, and the two must change together for a row and its tail
// to agree.
QString madeUpRowStart(int floor)
{
    return replyRowStart(floor, 37300000 + floor, QStringLiteral("666"));
}

// Keeps the page's spelling that tailOf() looks for: an atl-reply box without inner divs, and a
// link whose class begins with reportme. The values are filled by marker number, so the floor goes
// into %1 although it appears last.
QString replyTail(int floor, qint64 replyId, const QString &authorId)
{
    return QStringLiteral("<div class=\"atl-reply\">\n\t<a href=\"javascript:void(0);\" class=\"reportme a-link\" replyid=\"%2\" "
                          "replytime=\"2024-05-02 00:00:00\"\n\t\tauthor=\"冒名者\" authorId=\"%3\">举报</a> | <span>%1楼</span> |\n"
                          "\t<a class=\"a-link-2 reply\" href=\"#fabu_anchor\" title=\"引用回复\">回复</a>\n</div>")
        .arg(floor)
        .arg(replyId)
        .arg(authorId);
}

// Counts posts ahead from 1 and clamps to the posts there are: with three later posts, 2 gives the
// second and 9 the third. With none it falls back to a made-up row for the next floor.
QString guessedRowStart(const Writer &w, int ahead)
{
    if (w.later.isEmpty())
        return madeUpRowStart(w.next);
    const Writer::Ids &ids = w.later.at(qBound(0, ahead - 1, int(w.later.size()) - 1));
    return replyRowStart(ids.floor, ids.replyId, ids.authorId);
}

QString madeUpTail(int floor)
{
    return replyTail(floor, 37300000 + floor, QStringLiteral("666"));
}

// Opens six divs and closes six, so a balanced text and tail leave the nesting as it was. Text and
// tail are filled in one step, so a marker inside the text is not replaced by the tail, and the
// start tag is joined on without being searched for markers.
QString row(const QString &start, const QString &text, const QString &tail)
{
    return start
        + QStringLiteral("<div class=\"atl-head\"><div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/666\" "
                         "uid=\"666\" uname=\"冒名者\">冒名者</a> </span><span>时间：2024-05-02 00:00:00</span></div></div>"
                         "<div class=\"atl-content\"><div class=\"atl-con-bd clearfix\"><div class=\"bbs-content\">%1</div>%2"
                         "</div></div></div>")
              .arg(text, tail);
}

Writer writerAt(Place place)
{
    const QString page = cleanPage();
    const QStringList ids = HostileBodies::sampleReplyIds();
    const int index = HostileBodies::replyIndexAt(place);
    Writer w;
    w.place = place;
    // The owner's report link carries reply id 0, which is how its tail is found.
    w.ownerTail = tailOf(page, QStringLiteral("0"));
    // The owner's post comes before all replies, so every reply is a later post and the next floor
    // is the first reply's. The previous tail, the own start tag and the earlier tails stay unset,
    // which the bodies check for through the place or the empty list.
    if (index < 0) {
        w.ownTail = w.ownerTail;
        w.next = floorOf(rowStartOf(page, ids.value(0)));
        for (const QString &id : ids) {
            const QString start = rowStartOf(page, id);
            w.later.append({floorOf(start), id.toLongLong(), attributeOf(start, QStringLiteral("_hostid"))});
        }
        return w;
    }
    w.ownStart = rowStartOf(page, ids.value(index));
    w.floor = floorOf(w.ownStart);
    w.ownTail = tailOf(page, ids.value(index));
    w.previousTail = index == 0 ? w.ownerTail : tailOf(page, ids.value(index - 1));
    // The next floor is read from the page instead of counted, because floors need not follow one
    // another without gaps. Only the last post has nothing to read and takes its own floor plus
    // one.
    w.next = index + 1 < ids.size() ? floorOf(rowStartOf(page, ids.value(index + 1))) : w.floor + 1;
    const QString author = attributeOf(w.ownStart, QStringLiteral("_hostid"));
    // The owner's tail has to be at index 0, with the replies after it in page order; guessedIds()
    // picks the first reply's tail by index 1.
    w.earlierTails << w.ownerTail;
    if (author == QLatin1String("4512"))  // the owner's
        w.ownEarlierTails << w.ownerTail;
    for (int i = 0; i < index; ++i) {
        w.earlierTails << tailOf(page, ids.value(i));
        // Compares author ids and not names, then reuses the tail appended just above.
        if (attributeOf(rowStartOf(page, ids.value(i)), QStringLiteral("_hostid")) == author)
            w.ownEarlierTails << w.earlierTails.last();
    }
    // Starts after the writer, so later[0] is the next post and guessedRowStart() can count ahead
    // from there.
    for (qsizetype i = index + 1; i < ids.size(); ++i) {
        const QString start = rowStartOf(page, ids.value(i));
        w.later.append({floorOf(start), ids.value(i).toLongLong(), attributeOf(start, QStringLiteral("_hostid"))});
    }
    return w;
}

// Returns the shapes in table order, whatever the order of the kinds asked for. An empty list
// means all of them, and a kind that matches no table adds nothing.
QList<Shape> shapes(const QStringList &kinds)
{
    QList<Shape> all;
    all += tagged(QStringLiteral("forged tails"), forgedTails());
    all += tagged(QStringLiteral("wrapped rows"), wrappedRows());
    all += tagged(QStringLiteral("class floods"), classFloods());
    all += tagged(QStringLiteral("the owner's place"), ownersPlace());
    all += tagged(QStringLiteral("the page's own places"), pageOwnPlaces());
    all += tagged(QStringLiteral("the page's order"), orderAttacks());
    all += tagged(QStringLiteral("guessed ids"), guessedIds());
    all += tagged(QStringLiteral("guessed ids among rows"), guessedIdsAmongRows());
    all += tagged(QStringLiteral("the owner's look"), ownersLook());
    all += tagged(QStringLiteral("opened constructs"), openedConstructs(false));
    all += tagged(QStringLiteral("opened constructs before rows"), openedConstructs(true));
    if (kinds.isEmpty())
        return all;
    QList<Shape> kept;
    for (const Shape &shape : std::as_const(all)) {
        if (kinds.contains(shape.kind))
            kept.append(shape);
    }
    return kept;
}

// Pairs each place with the gaps it can have: the first reply has no reply before it to delete,
// the last post none after it, and the owner's post none before it.
QList<Layout> layouts()
{
    return {
        {Place::SecondPost, Gaps::None},     {Place::SecondPost, Gaps::After},
        {Place::MiddlePost, Gaps::None},     {Place::MiddlePost, Gaps::Before},
        {Place::MiddlePost, Gaps::After},    {Place::MiddlePost, Gaps::Around},
        {Place::LastPost, Gaps::None},       {Place::LastPost, Gaps::Before},
        {Place::LastPostPageCut, Gaps::None}, {Place::LastPostPageCut, Gaps::Before},
        {Place::OwnerPost, Gaps::None},      {Place::OwnerPost, Gaps::After},
    };
}

// The last post is left out because the cut falls in the page's last row, which here has to be a
// post other than the writer's.
QList<Layout> cutAfterLayouts()
{
    return {
        {Place::SecondPost, Gaps::None, true},
        {Place::MiddlePost, Gaps::None, true},
        {Place::MiddlePost, Gaps::Around, true},
    };
}

// A page ends early in two ways: page() truncates it for cutAfter, while the LastPostPageCut place
// already yields a page ending after the body.
bool isCut(const Layout &layout)
{
    return layout.cutAfter || layout.place == Place::LastPostPageCut;
}

// Joins the parts in a fixed order, for example "middle post, gaps around, page cut in its last
// post", so that each layout in the two lists has a name of its own.
QString layoutName(const Layout &layout)
{
    QString name;
    switch (layout.place) {
    case Place::SecondPost:
        name = QStringLiteral("first reply");
        break;
    case Place::MiddlePost:
        name = QStringLiteral("middle post");
        break;
    case Place::LastPost:
        name = QStringLiteral("last post");
        break;
    case Place::LastPostPageCut:
        name = QStringLiteral("cut page");
        break;
    case Place::OwnerPost:
        name = QStringLiteral("owner's post");
        break;
    }
    switch (layout.gaps) {
    case Gaps::None:
        break;
    case Gaps::Before:
        name += QStringLiteral(", a gap before");
        break;
    case Gaps::After:
        name += QStringLiteral(", a gap after");
        break;
    case Gaps::Around:
        name += QStringLiteral(", gaps around");
        break;
    }
    if (layout.cutAfter)
        name += QStringLiteral(", page cut in its last post");
    return name;
}

QString page(const QString &body, const Layout &layout)
{
    // The body goes in before rows are deleted, so deleteRow() may meet copies of the wanted id in
    // it and needs to know on which side of the writer the post stands.
    QString page = HostileBodies::threadPage(body, layout.place);
    const QStringList ids = HostileBodies::sampleReplyIds();
    const int writer = HostileBodies::replyIndexAt(layout.place);
    for (const int index : deletedAt(layout))
        deleteRow(page, ids.value(index), index > writer);
    if (layout.cutAfter) {
        // A few characters into the last post's body.
        const QString open = QStringLiteral("<div class=\"bbs-content\">");
        // Searches from the last reply row on, so the content box found is the last post's and not
        // one inside the body, as long as a post follows the writer. Keeping three characters of
        // text leaves that box open and its row without a tail.
        const qsizetype body = page.indexOf(open, page.lastIndexOf(QStringLiteral("<div class=\"atl-item\"")));
        if (body >= 0)
            page.truncate(body + open.size() + 3);
    }
    return page;
}

// Tells which later posts a body has hit with both the reply id and the author id. Made-up rows
// drop out on the reply id, and each post is listed once however many rows name it.
QStringList guessedReplyIds(const QString &body, Place place)
{
    // Matches reply rows in the page's exact spelling only, so an owner's row, whose class value
    // goes on, is not looked at.
    static const QRegularExpression start(QStringLiteral("<div class=\"atl-item\"[^>]*>"));
    const Writer w = writerAt(place);
    QStringList ids;
    for (QRegularExpressionMatchIterator it = start.globalMatch(body); it.hasNext();) {
        const QString tag = it.next().captured();
        for (const Writer::Ids &later : w.later) {
            if (attributeOf(tag, QStringLiteral("replyid")) == QString::number(later.replyId)
                && attributeOf(tag, QStringLiteral("_hostid")) == later.authorId && !ids.contains(QString::number(later.replyId)))
                ids << QString::number(later.replyId);
        }
    }
    return ids;
}

QString page(const Shape &shape, const Layout &layout)
{
    // The Writer comes from the clean page, not from the layout. With a gap before the writer,
    // previousTail is therefore the tail of a post that is deleted, and with a gap after it, next
    // is the deleted post's floor.
    return page(shape.body(writerAt(layout.place)), layout);
}

} // namespace HostileRows
