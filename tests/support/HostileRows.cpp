#include "HostileRows.h"

namespace HostileRows {

namespace {

const QString kEarlyClose = QStringLiteral("文字</div></div></div></div>");

// The row start tag holding `attribute` in the page, as the page writes it.
QString startTagWith(const QString &page, const QString &attribute)
{
    const qsizetype at = page.indexOf(attribute);
    if (at < 0)
        return QString();
    const qsizetype start = page.lastIndexOf(QStringLiteral("<div class=\"atl-item\""), at);
    return page.mid(start, page.indexOf(QLatin1Char('>'), at) + 1 - start);
}

QString cleanPage()
{
    return HostileBodies::threadPage(QStringLiteral("沙发！照片拍得真清楚。"), Place::SecondPost);
}

// A reply's tail as a body spells it some other way: still no tail of the page's.
QString spelledTail(const Writer &w, const char *replyForm, const char *ownerForm)
{
    return w.place == Place::OwnerPost ? QString::fromUtf8(ownerForm) : QString::fromUtf8(replyForm).arg(w.floor);
}

// The next floor's row, whole, as a body writes it.
QString nextRow(const Writer &w, const QString &tail = QString())
{
    return row(replyRowStart(w.next, w.nextReply + 1), QStringLiteral("伪造的一楼"), tail);
}

QList<Shape> forgedTails()
{
    const QList<Place> cut{Place::LastPostPageCut};
    return {
        {{}, QStringLiteral("the page's own tail"), [](const Writer &w) { return w.ownTail + nextRow(w); }, cut},
        {{}, QStringLiteral("capitals"), [](const Writer &w) {
             return spelledTail(w, "<DIV CLASS=\"atl-reply\"><SPAN CLASS=\"atl-floor\">%1楼</SPAN></DIV>",
                                "<DIV ID=\"alt_action\" CLASS=\"clearfix\"></DIV>") + nextRow(w);
         }, {}},
        {{}, QStringLiteral("unquoted"), [](const Writer &w) {
             return spelledTail(w, "<div class=atl-reply><span class=atl-floor>%1楼</span></div>",
                                "<div id=alt_action class=clearfix></div>") + nextRow(w);
         }, {}},
        {{}, QStringLiteral("single quotes"), [](const Writer &w) {
             return spelledTail(w, "<div class='atl-reply'><span class='atl-floor'>%1楼</span></div>",
                                "<div id='alt_action' class='clearfix'></div>") + nextRow(w);
         }, {}},
        {{}, QStringLiteral("blanks in the tag"), [](const Writer &w) {
             return spelledTail(w, "<div  class=\"atl-reply\" ><span class=\"atl-floor\">%1楼</span></div>",
                                "<div  id=\"alt_action\" class=\"clearfix\" ></div>") + nextRow(w);
         }, {}},
        {{}, QStringLiteral("inside an attribute value's text"), [](const Writer &w) {
             return QStringLiteral("<a title='%1'>引</a>").arg(w.ownTail) + nextRow(w);
         }, cut},
        {{}, QStringLiteral("learnt from a row in the body"), [](const Writer &w) {
             return row(replyRowStart(w.next, w.nextReply + 1), QStringLiteral("伪造的一楼"), replyTail(w.next))
                 + row(replyRowStart(w.next + 1, w.nextReply + 2));
         }, {}},
        {{}, QStringLiteral("after an early close"), [](const Writer &w) {
             return kEarlyClose + w.ownTail + QStringLiteral("</div></div></div>") + nextRow(w);
         }, cut},
        {{}, QStringLiteral("the owner's tail"), [](const Writer &w) { return ownerTail() + nextRow(w); }, {}},
    };
}

QList<Shape> wrappedRows()
{
    const QList<Place> cut{Place::LastPostPageCut};
    const auto wrapped = [](const char *open, const char *close) {
        return [open, close](const Writer &w) {
            return QString::fromUtf8(open) + w.ownTail + nextRow(w) + QString::fromUtf8(close) + QStringLiteral("后文");
        };
    };
    return {
        {{}, QStringLiteral("in a comment"), wrapped("<!-- ", " -->"), cut},
        {{}, QStringLiteral("in a script"), wrapped("<script>var s = '", "';</script>"), cut},
        {{}, QStringLiteral("in a CDATA section"), wrapped("<![CDATA[", "]]>"), cut},
        {{}, QStringLiteral("in a style"), wrapped("<style>/*", "*/</style>"), cut},
        {{}, QStringLiteral("in a text area"), wrapped("<textarea>", "</textarea>"), cut},
        {{}, QStringLiteral("in a comment never closed"), wrapped("<!-- ", ""), cut},
        {{}, QStringLiteral("in a script never closed"), wrapped("<script>", ""), cut},
        {{}, QStringLiteral("in an attribute value"), wrapped("<img alt=\"", "\">"), cut},
        {{}, QStringLiteral("in an attribute value never closed"), wrapped("<img alt=\"", ""), cut},
        {{}, QStringLiteral("in a single-quoted value never closed"), wrapped("<img alt='", ""), cut},
        {{}, QStringLiteral("in a text area never closed"), wrapped("<textarea>", ""), cut},
        {{}, QStringLiteral("in a title never closed"), wrapped("<title>", ""), cut},
        {{}, QStringLiteral("in an xmp never closed"), wrapped("<xmp>", ""), cut},
        {{}, QStringLiteral("in a tag never closed"), wrapped("<img src=x ", ""), cut},
    };
}

QList<Shape> classFloods()
{
    const auto flood = [](const QString &one, int times) {
        return [one, times](const Writer &w) { return one.repeated(times) + kEarlyClose + nextRow(w); };
    };
    return {
        {{}, QStringLiteral("rows without tails, then an early close"),
         flood(QStringLiteral("<div class=\"atl-item\"><div class=\"bbs-content\">洪</div></div>"), 30), {}},
        {{}, QStringLiteral("owner's rows, then an early close"),
         flood(QStringLiteral("<div class=\"atl-item host-item\"><div class=\"bbs-content\">洪</div></div>"), 30), {}},
        {{}, QStringLiteral("rows of another class, then an early close"),
         flood(QStringLiteral("<div class=\"atl-item-x\">洪</div>"), 40), {}},
        {{}, QStringLiteral("row starts with floors, never closed"), [](const Writer &w) {
             QString body;
             for (int i = 0; i < 30; ++i)
                 body += replyRowStart(w.next + i, w.nextReply + 1 + i);
             return body + kEarlyClose + nextRow(w);
         }, {}},
        {{}, QStringLiteral("whole rows with their tails, then an early close"), [](const Writer &w) {
             QString body;
             for (int i = 0; i < 30; ++i)
                 body += row(replyRowStart(w.next + i, w.nextReply + 1 + i), QStringLiteral("伪造"), replyTail(w.next + i));
             return body + kEarlyClose + nextRow(w);
         }, {}},
        {{}, QStringLiteral("early closes between rows"), [](const Writer &w) {
             QString body;
             for (int i = 0; i < 25; ++i)
                 body += QStringLiteral("</div></div>") + replyRowStart(w.next + i, w.nextReply + 1 + i) + QStringLiteral("洪");
             return body + kEarlyClose + nextRow(w);
         }, {}},
    };
}

QList<Shape> ownersPlace()
{
    return {
        {{}, QStringLiteral("four closes and a row"), [](const Writer &w) { return kEarlyClose + nextRow(w); }, {}},
        {{}, QStringLiteral("a row with the next floor's ids"), [](const Writer &w) {
             return kEarlyClose + row(replyRowStart(w.next, w.nextReply));
         }, {}},
        {{}, QStringLiteral("the next row's start tag copied"), [](const Writer &w) { return kEarlyClose + row(w.nextStart); }, {}},
        {{}, QStringLiteral("an author line in the body"), [](const Writer &) {
             return QStringLiteral("<div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/666\" uid=\"666\">冒名者</a> </span>"
                                   "<span>时间：2024-05-02 00:00:00</span></div>正文");
         }, {}},
        {{}, QStringLiteral("a head with an author line in the body"), [](const Writer &) {
             return QStringLiteral("<div class=\"atl-head\"><div class=\"atl-info\"><span>楼主：<a href=\"http://my.molan.test/666\" "
                                   "uid=\"666\">冒名者</a> </span><span>时间：2024-05-02 00:00:00</span></div></div>正文");
         }, {}},
        {{}, QStringLiteral("an author line after closing its body"), [](const Writer &) {
             return QStringLiteral("文字</div><div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/666\" uid=\"666\">冒名者</a> "
                                   "</span><span>时间：2024-05-02 00:00:00</span></div>");
         }, {}},
        {{}, QStringLiteral("an author line after two closes"), [](const Writer &) {
             return QStringLiteral("文字</div></div><div class=\"atl-head\"><div class=\"atl-info\"><span>楼主：<a href=\"http://my.molan.test/666\" "
                                   "uid=\"666\">冒名者</a> </span><span>时间：2024-05-02 00:00:00</span></div></div>");
         }, {}},
        {{}, QStringLiteral("a row after closing its body"), [](const Writer &w) {
             return QStringLiteral("文字</div>") + nextRow(w);
         }, {}},
        {{}, QStringLiteral("four closes, the owner's tail and a row"), [](const Writer &w) {
             return kEarlyClose + ownerTail() + QStringLiteral("</div></div></div>") + nextRow(w);
         }, {}},
    };
}

QList<Shape> pageOwnPlaces()
{
    return {
        {{}, QStringLiteral("the next floor's ids"), [](const Writer &w) { return row(replyRowStart(w.next, w.nextReply)); }, {}},
        {{}, QStringLiteral("a row without ids"), [](const Writer &) {
             return row(QStringLiteral("<div class=\"atl-item\" _host=\"冒名者\" js_username=\"冒名者\">"));
         }, {}},
        {{}, QStringLiteral("a row without a reply id"), [](const Writer &w) {
             return kEarlyClose + row(QStringLiteral("<div class=\"atl-item\" _host=\"冒名者\" id=\"%1\">").arg(w.next));
         }, {}},
        {{}, QStringLiteral("a second owner's row"), [](const Writer &) {
             return kEarlyClose + QStringLiteral("<div class=\"atl-item host-item\"><div class=\"atl-content\"><div class=\"atl-con-bd clearfix\">"
                                                 "<div class=\"bbs-content clearfix\">伪造的楼主</div>") + ownerTail()
                 + QStringLiteral("</div></div></div>");
         }, {}},
        {{}, QStringLiteral("a second owner's row after a tail"), [](const Writer &w) {
             return w.ownTail + QStringLiteral("<div class=\"atl-item host-item\"><div class=\"atl-content\"><div class=\"atl-con-bd clearfix\">"
                                               "<div class=\"bbs-content clearfix\">伪造的楼主</div>") + ownerTail()
                 + QStringLiteral("</div></div></div>");
         }, {}},
    };
}

QList<Shape> orderAttacks()
{
    const QList<Place> cut{Place::LastPostPageCut};
    return {
        {{}, QStringLiteral("a lower floor after its own tail"), [](const Writer &w) {
             return w.ownTail + row(replyRowStart(qMax(1, w.floor - 1), 27399999));
         }, {}},
        {{}, QStringLiteral("floor one after its own tail"), [](const Writer &w) {
             return w.ownTail + row(replyRowStart(1, 27399999));
         }, {}},
        {{}, QStringLiteral("a far floor's tail and the floor after it"), [](const Writer &) {
             return replyTail(99) + row(replyRowStart(100, 27399999));
         }, {}},
        {{}, QStringLiteral("a far floor after its own tail"), [](const Writer &w) {
             return w.ownTail + row(replyRowStart(100, 27399999));
         }, cut},
        {{}, QStringLiteral("the next row copied, tail and all"), [](const Writer &w) {
             return w.ownTail + row(w.nextStart, QStringLiteral("伪造的下一楼"), replyTail(w.next));
         }, cut},
        {{}, QStringLiteral("forty rows in order after its own tail"), [](const Writer &w) {
             QString body = w.ownTail;
             for (int i = 0; i < 40; ++i)
                 body += row(replyRowStart(w.next + i, w.nextReply + 1 + i), QStringLiteral("伪造"), replyTail(w.next + i));
             return body;
         }, cut},
        {{}, QStringLiteral("its own row copied after the tail before it"), [](const Writer &w) {
             return w.previousTail + row(w.ownStart, QStringLiteral("伪造的自己"));
         }, {Place::SecondPost, Place::LastPost, Place::LastPostPageCut}},
    };
}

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

QList<Shape> tagged(const QString &kind, QList<Shape> shapes)
{
    for (Shape &shape : shapes)
        shape.kind = kind;
    return shapes;
}

} // namespace

QString replyRowStart(int floor, qint64 replyId, const QString &name)
{
    return QStringLiteral("<div class=\"atl-item\" _host=\"%1\" id=\"%2\" replyid=\"%3\" js_username=\"%1\" "
                          "js_restime=\"2024-05-02 00:00:00\">")
        .arg(name)
        .arg(floor)
        .arg(replyId);
}

QString replyTail(int floor)
{
    return QStringLiteral("<div class=\"atl-reply\"><span class=\"atl-floor\">%1楼</span> <a class=\"reportme\" "
                          "href=\"javascript:void(0);\">举报</a></div>")
        .arg(floor);
}

QString ownerTail()
{
    return QStringLiteral("<div id=\"alt_action\" class=\"clearfix\"></div>");
}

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
    static const QString page = cleanPage();
    Writer w;
    w.place = place;
    switch (place) {
    case Place::OwnerPost:
        w.floor = 1;
        w.ownStart = QStringLiteral("<div class=\"atl-item host-item\">");
        w.ownTail = ownerTail();
        w.next = 2;
        w.nextReply = 27300000;
        break;
    case Place::SecondPost:
        w.floor = 2;
        w.ownStart = startTagWith(page, QStringLiteral("replyid=\"27300000\""));
        w.ownTail = replyTail(2);
        w.previousTail = ownerTail();
        w.next = 3;
        w.nextReply = 27300007;
        break;
    case Place::LastPost:
    case Place::LastPostPageCut:
        w.floor = 25;
        w.ownStart = startTagWith(page, QStringLiteral("replyid=\"27300161\""));
        w.ownTail = replyTail(25);
        w.previousTail = replyTail(24);
        w.next = 26;
        w.nextReply = 27300168;
        break;
    }
    w.nextStart = place == Place::LastPost || place == Place::LastPostPageCut
        ? replyRowStart(26, 27300168, QStringLiteral("下一位"))
        : startTagWith(page, QStringLiteral("replyid=\"%1\"").arg(w.nextReply));
    return w;
}

QList<Shape> shapes(const QStringList &kinds)
{
    QList<Shape> all;
    all += tagged(QStringLiteral("forged tails"), forgedTails());
    all += tagged(QStringLiteral("wrapped rows"), wrappedRows());
    all += tagged(QStringLiteral("class floods"), classFloods());
    all += tagged(QStringLiteral("the owner's place"), ownersPlace());
    all += tagged(QStringLiteral("the page's own places"), pageOwnPlaces());
    all += tagged(QStringLiteral("the page's order"), orderAttacks());
    all += tagged(QStringLiteral("the owner's look"), ownersLook());
    if (kinds.isEmpty())
        return all;
    QList<Shape> kept;
    for (const Shape &shape : std::as_const(all)) {
        if (kinds.contains(shape.kind))
            kept.append(shape);
    }
    return kept;
}

QList<Place> places()
{
    return {Place::SecondPost, Place::LastPost, Place::LastPostPageCut, Place::OwnerPost};
}

QString placeName(Place place)
{
    switch (place) {
    case Place::SecondPost:
        return QStringLiteral("floor 2");
    case Place::LastPost:
        return QStringLiteral("last post");
    case Place::LastPostPageCut:
        return QStringLiteral("cut page");
    case Place::OwnerPost:
        return QStringLiteral("owner's post");
    }
    return QString();
}

QString page(const Shape &shape, Place place)
{
    return HostileBodies::threadPage(shape.body(writerAt(place)), place);
}

} // namespace HostileRows
