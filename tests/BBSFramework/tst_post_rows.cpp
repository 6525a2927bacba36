// Which row starts of a thread page are the page's own, read from the page's order alone, on
// small pages written in the forum's spelling: every shape of row a body may write (next floors,
// lower and far floors, copies, long runs of rows, the owner's tail) against the rows the page
// wrote, on whole pages and on pages cut short; and the start tags' attributes read as libxml2
// reads them.
#include "MolanTest.h"

#include "forum/html/HTMLParser.h"
#include "forum/parsers/PostRowLayout.h"
#include "forum/parsers/PostRowTag.h"

#include <QRandomGenerator>

namespace {

const PostRowFacts kFacts{u"<div class=\"atl-item", u"atl-item",  u"atl-item host-item",
                          u"id",                    u"replyid",   u"<div class=\"atl-reply\"><span class=\"atl-floor\">",
                          u"楼",                     u"<div id=\"alt_action\" class=\"clearfix\">"};

// A page from words: "O" the owner's row, "R5" a reply's row of floor 5, "T5" the tail naming
// floor 5, "TO" the owner's tail, "X" a row start without ids, "E" the page's end; a word may
// carry a label after ":" ("R3:forged") so that two alike rows can be told apart; any other
// word is text of a body. Answers the page and the label of each row start by its offset.
struct Page {
    QString text;
    QHash<qsizetype, QString> labels;
};

Page pageOf(const QString &words)
{
    Page page;
    page.text = QStringLiteral("<html><head><title>帖</title></head><body><div class=\"atl-main\">\n");
    for (const QString &word : words.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString kind = word.section(QLatin1Char(':'), 0, 0);
        const qsizetype at = page.text.size();
        if (kind == QLatin1String("O")) {
            page.text += QStringLiteral("<div class=\"atl-item host-item\"><div class=\"bbs-content\">");
            page.labels.insert(at, word);
        } else if (kind == QLatin1String("X")) {
            page.text += QStringLiteral("<div class=\"atl-item\"><div class=\"bbs-content\">");
            page.labels.insert(at, word);
        } else if (kind.startsWith(QLatin1Char('R'))) {
            page.text += QStringLiteral("<div class=\"atl-item\" _host=\"某\" id=\"%1\" replyid=\"%2\" js_username=\"某\">"
                                        "<div class=\"bbs-content\">")
                             .arg(kind.mid(1))
                             .arg(27300000 + kind.mid(1).toInt());
            page.labels.insert(at, word);
        } else if (kind == QLatin1String("TO")) {
            page.text += QStringLiteral("</div><div id=\"alt_action\" class=\"clearfix\"></div></div>\n");
        } else if (kind.startsWith(QLatin1Char('T'))) {
            page.text += QStringLiteral("</div><div class=\"atl-reply\"><span class=\"atl-floor\">%1楼</span></div></div>\n")
                             .arg(kind.mid(1));
        } else if (kind == QLatin1String("E")) {
            page.text += QStringLiteral("</div><div class=\"atl-pages\"></div></body></html>\n");
        } else {
            page.text += word + QLatin1Char(' ');
        }
    }
    return page;
}

QString rowsOf(const Page &page)
{
    const std::optional<QList<qsizetype>> rows = PostRowLayout::ownRows(page.text, kFacts);
    if (!rows)
        return QStringLiteral("(the tree tells)");
    QStringList labels;
    for (const qsizetype row : *rows)
        labels << page.labels.value(row, QStringLiteral("?%1").arg(row));
    return labels.join(QLatin1Char(' '));
}

} // namespace

class TestPostRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("rows");
        // The page as the forum writes it.
        QTest::newRow("first page") << "O 正文 TO R2 回复 T2 R3 回复 T3 E" << "O R2 R3";
        QTest::newRow("a later page") << "R26 回复 T26 R27 回复 T27 E" << "R26 R27";
        QTest::newRow("the owner alone") << "O 正文 TO E" << "O";
        QTest::newRow("floors deleted between") << "O TO R2 T2 R7 T7 R9 T9 E" << "O R2 R7 R9";
        QTest::newRow("no tail below the owner's post") << "O 正文 R2 回复 T2 R3 T3 E" << "O R2 R3";
        // Cut short: the last row has no tail yet, or its start tag is not whole.
        QTest::newRow("cut in the last body") << "O TO R2 T2 R3 半截" << "O R2 R3";
        QTest::newRow("cut after a tail") << "O TO R2 T2 R3 T3" << "O R2 R3";
        QTest::newRow("cut in the first reply") << "O TO R2 半截" << "O R2";
        QTest::newRow("cut with no tail below the owner's post") << "O 正文 R2 半截" << "O R2";

        // Rows a body writes with the tail before them.
        QTest::newRow("the next floor") << "O TO R2 T2 R3:forged T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("the next floor and on") << "O TO R2 T2 R3:forged T3 R4:forged T2 R3 T3 R4 T4 E" << "O R2 R3 R4";
        QTest::newRow("a lower floor") << "O TO R2 T2 R3 T3 R2:forged T3 R4 T4 E" << "O R2 R3 R4";
        QTest::newRow("a far floor") << "O TO R2 T40 R41:forged T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("the owner's tail in a reply") << "O TO R2 TO R3:forged T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("the owner's tail and a second owner") << "O TO R2 TO O:forged T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("in the owner's post") << "O TO R2:forged T2 R3:forged TO R2 T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("in the owner's post, no tail below it") << "O R2:forged 正文 R2 T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("in the last post") << "O TO R2 T2 R3 T3 R4:forged T4 R5:forged T3 E" << "O R2 R3";
        // Rows without a tail right before them, without ids, of another class.
        QTest::newRow("no tail before it") << "O TO R2 R3:forged T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("another row between") << "O TO R2 T2 X R3:forged T2 R3 T3 E" << "O R2 R3";
        QTest::newRow("rows without ids") << "O TO R2 X X X T2 R3 X T3 E" << "O R2 R3";
        // Runs of rows in order, longer than the page.
        QTest::newRow("a long run in floor 2")
            << "O TO R2 T2 R3:f T3 R4:f T4 R5:f T5 R6:f T6 R7:f T7 R8:f T8 R9:f T2 R3 T3 R4 T4 E" << "O R2 R3 R4";
        QTest::newRow("a long run in floor 2, page cut")
            << "O TO R2 T2 R3:f T3 R4:f T4 R5:f T5 R6:f T6 R7:f T7 R8:f T8 R9:f T2 R3 T3 R4 半截" << "O R2 R3 R4";
        QTest::newRow("the owner's tail in the last post, page cut") << "O TO R2 T2 R3 T3 R4 TO R2:forged 半截" << "O R2 R3 R4";
        // What the page cannot tell: these read as the body wants.
        QTest::newRow("a copy of its own row (renames it)") << "O TO R2 T2 R3 T2 R3:copy T3 E" << "O R2 R3:copy";
        QTest::newRow("a lower floor, then back up to its own (renames it)")
            << "O TO R2 T2 R3 T3 R2:forged T2 R3:forged T3 R4 T4 E" << "O R2 R3:forged R4";
        // Rows claiming the floors from an earlier tail up to its own: a page where the earlier
        // post wrote the later rows ahead reads alike, byte for byte, and the later rows win.
        QTest::newRow("copies of the rows before it (stand in their place)")
            << "O TO R2 T2 R3 T3 R4 T2 R3:copy T3 R4:copy T4 E" << "O R2 R3:copy R4:copy";
        QTest::newRow("copies from the owner's tail on (stand in their place)")
            << "O TO R2 T2 R3 T3 R4 TO R2:copy T2 R3:copy T3 R4:copy T4 E" << "O R2:copy R3:copy R4:copy";
        QTest::newRow("a run beside deleted floors (stands in for floor 5)")
            << "O TO R2 T2 R3:f T3 R4:f T4 R5:f T2 R5 T5 R6 T6 E" << "O R2 R3:f R4:f R5:f R6";
        QTest::newRow("the last post's rows, page cut (stand as posts)") << "O TO R2 T2 R3 T3 R4:forged 半截"
                                                                         << "O R2 R3 R4:forged";
        QTest::newRow("the last post's rows after an earlier floor's tail, page cut (stand in place)")
            << "O TO R2 T2 R3 T3 R4 T2 R3:forged 半截" << "O R2 R3:forged";
        QTest::newRow("no tail below the owner's post, which writes a row and its tail (stands as a post)")
            << "O R1:forged T1 R2 T2 R3 T3 E" << "O R1:forged R2 R3";

        // Pages not laid out as the forum's: the tree tells.
        QTest::newRow("no tail, no floor") << "X 一 X 二 X 三 E" << "(the tree tells)";
        QTest::newRow("no row at all") << "正文 E" << "(the tree tells)";
    }
    void rows()
    {
        QFETCH(QString, words);
        QFETCH(QString, rows);
        QCOMPARE(rowsOf(pageOf(words)), rows);
    }

    // Bodies made of the page's own pieces in any order (rows of any floor, tails of any floor,
    // the owner's tail, rows without ids, a second owner, text), in any post of a whole page or of
    // a page cut in its last post: every row after the writer's stays the page's own, and a body
    // holding no tail changes nothing. (With a tail, a body may write the rows from that tail's
    // floor up to its own, which the page cannot tell from its own: see the rows above.)
    void randomBodiesKeepTheRowsAfterThem()
    {
        QRandomGenerator random(66);
        const int floors = 8;
        for (int round = 0; round < 400; ++round) {
            const int writer = random.bounded(1, floors + 1);  // 1: the owner's post
            const bool cut = random.bounded(2) == 1 && writer < floors;
            QStringList body;
            bool tail = false;
            for (int piece = random.bounded(1, 14); piece > 0; --piece) {
                const int floor = random.bounded(1, floors + 5);
                switch (random.bounded(6)) {
                case 0:
                    body << QStringLiteral("R%1:forged").arg(floor);
                    break;
                case 1:
                    body << QStringLiteral("T%1").arg(floor);
                    tail = true;
                    break;
                case 2:
                    body << QStringLiteral("TO");
                    tail = true;
                    break;
                case 3:
                    body << QStringLiteral("X:forged");
                    break;
                case 4:
                    body << QStringLiteral("O:forged");
                    break;
                default:
                    body << QStringLiteral("文字");
                }
            }
            QStringList words{QStringLiteral("O")};
            QStringList rows{QStringLiteral("O")};
            if (writer == 1)
                words << body;
            words << QStringLiteral("TO");
            for (int floor = 2; floor <= floors; ++floor) {
                words << QStringLiteral("R%1").arg(floor);
                rows << QStringLiteral("R%1").arg(floor);
                if (floor == writer)
                    words << body;
                if (!(cut && floor == floors))
                    words << QStringLiteral("T%1").arg(floor);
            }
            words << (cut ? QStringLiteral("半截") : QStringLiteral("E"));
            const QString page = words.join(QLatin1Char(' '));
            const QStringList read = rowsOf(pageOf(page)).split(QLatin1Char(' '));
            const QStringList after = rows.mid(writer);
            QVERIFY2(read.size() >= after.size() && read.mid(read.size() - after.size()) == after,
                     qPrintable(page + QStringLiteral(" → ") + read.join(QLatin1Char(' '))));
            if (!tail)
                QVERIFY2(read == rows, qPrintable(page + QStringLiteral(" → ") + read.join(QLatin1Char(' '))));
            // Whatever the body wrote, the rows read climb the floors, the owner's first.
            int floor = 0;
            for (const QString &row : read) {
                const int next = row.startsWith(QLatin1Char('O')) ? 1 : row.section(QLatin1Char(':'), 0, 0).mid(1).toInt();
                QVERIFY2(next > floor, qPrintable(page + QStringLiteral(" → ") + read.join(QLatin1Char(' '))));
                floor = next;
            }
        }
    }

    // A body holding very many row starts that never close: still read, and the rows stay the
    // page's own.
    void manyUnclosedRowStarts()
    {
        const QString flood = QStringLiteral("<div class=\"atl-item\" id=\"3\" replyid=\"9\" title=\"").repeated(64000);
        Page page = pageOf(QStringLiteral("O TO R2 T2 R3 T3 E"));
        const qsizetype body = page.text.indexOf(QStringLiteral("<div class=\"bbs-content\">"), page.text.indexOf(QStringLiteral("id=\"2\"")))
            + QStringLiteral("<div class=\"bbs-content\">").size();
        page.text.insert(body, flood);
        QHash<qsizetype, QString> moved;
        for (auto it = page.labels.cbegin(); it != page.labels.cend(); ++it)
            moved.insert(it.key() > body ? it.key() + flood.size() : it.key(), it.value());
        page.labels = moved;
        QCOMPARE(rowsOf(page), QStringLiteral("O R2 R3"));
    }

    // The attributes a row start holds, as libxml2 reads the same tag.
    void attributesAsLibxml2Reads_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::newRow("plain") << "<div class=\"atl-item\" id=\"3\" replyid=\"9\">";
        QTest::newRow("names in capitals") << "<div class=\"atl-item\" ID=\"3\" ReplyId=\"9\">";
        QTest::newRow("the first of two wins") << "<div class=\"atl-item\" id=\"3\" id=\"4\" replyid=\"9\" replyid=\"8\">";
        QTest::newRow("unquoted") << "<div class=\"atl-item\" id=3 replyid=9>";
        QTest::newRow("single quotes and blanks") << "<div class=\"atl-item\"\n\tid = '3'  replyid\t=\t'9' >";
        QTest::newRow("a quote holding the others") << "<div class=\"atl-item\" title=\"a id=5 b\" id=\"3\" replyid=\"9\">";
        QTest::newRow("a quote holding > and <") << "<div class=\"atl-item\" title='<b>' id=\"3\" replyid=\"9\">";
        QTest::newRow("a name with no value") << "<div class=\"atl-item\" id replyid=\"9\">";
        QTest::newRow("stray characters") << "<div class=\"atl-item\" \"x\" 'y' =z id=\"3\" replyid=\"9\">";
        QTest::newRow("glued to the value before") << "<div class=\"atl-item\"id=\"3\"replyid=\"9\">";
        QTest::newRow("names of other characters") << "<div class=\"atl-item\" _id=\"1\" x:id=\"2\" id.x=\"3\" id=\"4\" replyid=\"9\">";
        QTest::newRow("an empty tag end") << "<div class=\"atl-item\" id=\"3\"/ replyid=\"9\">";
        QTest::newRow("ended by />") << "<div class=\"atl-item\" id=\"3\"/><i replyid=\"9\">";
        QTest::newRow("unquoted ended by >") << "<div class=\"atl-item\" id=3>x replyid=9";
    }
    void attributesAsLibxml2Reads()
    {
        QFETCH(QString, tag);
        const auto document = HTMLParser::initWithString(QStringLiteral("<html><body>%1正文</div></body></html>").arg(tag));
        const HTMLNode row = document->body().nodeForXPath(QStringLiteral("//div"));
        QVERIFY(!row.isNull());
        for (const QString name : {QStringLiteral("class"), QStringLiteral("id"), QStringLiteral("replyid")}) {
            PostRowTag reader(tag, 4, tag.size());
            QString value;  // null when the tag has no such attribute, empty when it has no value
            while (reader.next()) {
                if (reader.isNamed(name)) {
                    value = reader.value().toString();
                    break;
                }
            }
            QCOMPARE(value, row.getAttributeNamed(name));
        }
    }
};

MOLAN_TEST_MAIN(TestPostRows)
#include "tst_post_rows.moc"
