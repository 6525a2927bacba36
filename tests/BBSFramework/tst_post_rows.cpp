// Which row starts of a thread page are the page's own, tied by the ids the page's tails name, on
// small pages written in the forum's shape: every shape of row a body may write (rows and tails of
// other floors, copies of the rows before it, invented ids, the owner's tail, runs of rows over
// deleted floors) against the rows the page wrote, on whole pages and on pages cut short; and the
// start tags' attributes read as libxml2 reads them.
#include "MolanTest.h"

#include "forum/html/HTMLParser.h"
#include "forum/parsers/PostRowLayout.h"
#include "forum/html/HTMLTagReader.h"

#include <QRandomGenerator>

namespace {

const PostRowFacts kFacts{u"atl-item", u"host-item", u"replyid", u"_hostid",
                          u"reportme", u"replyid",   u"authorid", u"html"};

// The ids of floor `floor`'s row: its own ("R5", "R5:copy"), or ids a body made up for a row it
// claims to be floor 5 ("R5:forged"); a body cannot know the ids of the posts after it.
qint64 replyIdOf(int floor, bool own)
{
    return (own ? 27300000 : 37300000) + floor;
}

QString authorIdOf(int floor, bool own)
{
    return own ? QString::number(5000 + floor * 7) : QStringLiteral("666");
}

// A page from words: "O" the owner's row, "R5" the row of floor 5, "T5" the tail naming floor 5's
// row, "TO" the owner's tail, "X" a row of the rows' class without ids (an ad's slot), "C" comments
// under a reply, "E" the page's end. A row or tail may carry a label after ":": "copy" keeps the
// floor's own ids ("R3:copy", a copy of row 3), any other ("R3:forged", "T3:f") stands for ids a body
// made up. Any other word is text of a body. Answers the page and the label of each row start by its
// offset.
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
        const QString label = word.section(QLatin1Char(':'), 1);
        const bool own = label.isEmpty() || label == QLatin1String("copy");
        const qsizetype at = page.text.size();
        if (kind == QLatin1String("O")) {
            page.text += QStringLiteral("<div class=\"atl-item host-item\" _host=\"楼主甲\" _hostid=\"1000\">\n"
                                        "<div class=\"bbs-content\">");
            page.labels.insert(at, word);
        } else if (kind == QLatin1String("X")) {
            page.text += QStringLiteral("<div class=\"atl-item\"><div class=\"bbs-content\">");
            page.labels.insert(at, word);
        } else if (kind == QLatin1String("C")) {
            page.text += QStringLiteral("<div class=\"item-reply-view\"><div class=\"ir-list\"><ul><li id=\"itemreply-9\" "
                                        "_rid=\"9\" _replytime=\"2026-01-01 10:00\" _userid=\"1000\" _username=\"楼主甲\">"
                                        "<span class=\"ir-content\">评论</span></li></ul></div></div>\n");
        } else if (kind.startsWith(QLatin1Char('R'))) {
            const int floor = kind.mid(1).toInt();
            page.text += QStringLiteral("<div class=\"atl-item\" _host=\"某\" id=\"%1\" replyid=\"%2\" _hostid=\"%3\" "
                                        "js_username=\"某\">\n<div class=\"bbs-content\">")
                             .arg(floor)
                             .arg(replyIdOf(floor, own))
                             .arg(authorIdOf(floor, own));
            page.labels.insert(at, word);
        } else if (kind == QLatin1String("TO")) {
            page.text += QStringLiteral("</div>\n<div id=\"alt_action\" class=\"clearfix\"></div>\n<div class=\"atl-reply\" "
                                        "id=\"alt_reply\"><a href=\"javascript:void(0);\" class=\"reportme a-link\" replyid=\"0\" "
                                        "author=\"楼主甲\" authorId=\"1000\">举报</a> | 楼主</div></div>\n");
        } else if (kind.startsWith(QLatin1Char('T'))) {
            const int floor = kind.mid(1).toInt();
            page.text += QStringLiteral("</div>\n<div class=\"atl-reply\"><a href=\"javascript:void(0);\" class=\"reportme a-link\" "
                                        "replyid=\"%1\" author=\"某\" authorId=\"%2\">举报</a> | <span>%3楼</span></div></div>\n")
                             .arg(replyIdOf(floor, own))
                             .arg(authorIdOf(floor, own))
                             .arg(floor);
        } else if (kind == QLatin1String("E")) {
            page.text += QStringLiteral("</div><div class=\"atl-pages\"></div></body>\n</html>\n");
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
        // The page as the forum writes it: floors with gaps where posts were deleted, ad slots of
        // the rows' class between rows, comments under replies.
        QTest::newRow("first page") << "O 正文 TO R1 回复 T1 R2 回复 T2 E" << "O R1 R2";
        QTest::newRow("a later page") << "R26 回复 T26 R27 回复 T27 E" << "R26 R27";
        QTest::newRow("the owner alone") << "O 正文 TO E" << "O";
        QTest::newRow("floors deleted between") << "O TO R1 T1 R3 T3 R7 T7 R9 T9 E" << "O R1 R3 R7 R9";
        QTest::newRow("ad slots and comments") << "O TO X R1 T1 C X R3 T3 C E" << "O R1 R3";
        QTest::newRow("no tail below the owner's post") << "O 正文 R1 回复 T1 R2 T2 E" << "O R1 R2";
        // Cut short: the last row has no tail yet, or its start tag is not whole.
        QTest::newRow("cut in the last body") << "O TO R1 T1 R3 半截" << "O R1 R3";
        QTest::newRow("cut after a tail") << "O TO R1 T1 R2 T2" << "O R1 R2";
        QTest::newRow("cut after an ad slot") << "O TO R1 T1 X" << "O R1";
        QTest::newRow("cut in the first reply") << "O TO R1 半截" << "O R1";
        QTest::newRow("cut with no tail below the owner's post") << "O 正文 R1 T1 R2 半截" << "O R1 R2";

        // Rows and tails a body writes: of floors before it, of deleted floors, of floors that
        // never were, the owner's tail; at the first reply, the middle, the last post, the
        // owner's post, on whole pages and on a page cut in its last post.
        QTest::newRow("the next floor") << "O TO R1 TO R2:f T1 R2 T2 E" << "O R1 R2";
        QTest::newRow("rows over the deleted floors after it")
            << "O TO R1 TO R2:f T2:f R3:f T3:f R4:f T4:f R5:f T1 R6 T6 R9 T9 E" << "O R1 R6 R9";
        QTest::newRow("rows over the deleted floors after it, page cut")
            << "O TO R1 TO R2:f T2:f R3:f T3:f R4:f T4:f R5:f T1 R6 T6 R9 半截" << "O R1 R6 R9";
        QTest::newRow("a copy of the row before it") << "O TO R1 T1 R3 T1 R1:copy T1 R2:f T2:f T3 R7 T7 E" << "O R1 R3 R7";
        QTest::newRow("invented ids") << "O TO R1 T1 R3 T1 R40:f T40:f R41:f T41:f R42:f T3 R7 T7 E" << "O R1 R3 R7";
        QTest::newRow("the owner's tail in a reply") << "O TO R1 TO R2:f T1 R3 T3 E" << "O R1 R3";
        QTest::newRow("the owner's tail and a second owner") << "O TO R1 TO O:forged T1 R2 T2 E" << "O R1 R2";
        QTest::newRow("in the owner's post") << "O R40:f T40:f R41:f TO R1 T1 R2 T2 E" << "O R1 R2";
        QTest::newRow("in the owner's post, its own tail first") << "O TO R2:f T2:f R3:f TO R4 T4 R6 T6 E" << "O R4 R6";
        QTest::newRow("in the owner's post, the owner alone") << "O TO R1:f T1:f R2:f T2:f TO E" << "O";
        QTest::newRow("in the owner's post, no tail below it") << "O R40:f 正文 R1 T1 R2 T2 E" << "O R1 R2";
        QTest::newRow("in the last post") << "O TO R1 T1 R2 T1 R3:f T3:f R4:f T1 T2 E" << "O R1 R2";
        QTest::newRow("in the last post, the page's end too") << "O TO R1 T1 R2 T1 E R9:f T9:f T2 E" << "O R1 R2";
        QTest::newRow("in the last post, page cut") << "O TO R1 T1 R3 T1 R4:f 半截" << "O R1 R3";
        QTest::newRow("the owner's tail in the last post, page cut") << "O TO R1 T1 R3 TO R1:copy T1 R4:f 半截"
                                                                     << "O R1 R3";
        QTest::newRow("invented rows in the last post, page cut")
            << "O TO R1 T1 R3 T1 R40:f T40:f R41:f T41:f R42:f 半截" << "O R1 R3";
        QTest::newRow("rows before a deleted floor, page cut") << "O TO R1 TO R2:f T2:f R3:f T1 R5 T5 R6 半截"
                                                               << "O R1 R5 R6";
        // Rows and tails without ids, and long runs of rows.
        QTest::newRow("no tail before it") << "O TO R1 R2:f T1 R2 T2 E" << "O R1 R2";
        QTest::newRow("rows without ids") << "O TO R1 X X X T1 R2 X T2 E" << "O R1 R2";
        QTest::newRow("a long run in floor 1")
            << "O TO R1 TO R2:f T2:f R3:f T3:f R4:f T4:f R5:f T5:f R6:f T1 R2 T2 R3 T3 E" << "O R1 R2 R3";
        QTest::newRow("a long run in floor 1, page cut")
            << "O TO R1 TO R2:f T2:f R3:f T3:f R4:f T4:f R5:f T5:f R6:f T1 R2 T2 R3 半截" << "O R1 R2 R3";
        // A body that learnt its own reply id: on a whole page it changes nothing.
        QTest::newRow("its own tail and rows after it") << "O TO R1 T1 R2 T2 R3:f T3:f R4:f T2 R5 T5 E" << "O R1 R2 R5";
        QTest::newRow("a copy of its own row") << "O TO R1 T1 R2 T1 R2:copy T2 E" << "O R1 R2";
        QTest::newRow("its own row and tail, then an earlier tail") << "O TO R1 T1 R2 T2 R2:copy T1 R40:f T2 R3 T3 E"
                                                                    << "O R1 R2 R3";

        // A row carrying a later post's own ids (guessed, or copied by an edit) stands in place of
        // the posts after the writer's up to that one, and the writer's post ends where it starts;
        // whatever tails the body writes around it, the posts before the writer's stay as they are.
        QTest::newRow("a later post's ids") << "O TO R1 T1 R2 T2 R3 R5:copy T3 R4 T4 R5 T5 R6 T6 E"
                                            << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after the owner's tail")
            << "O TO R1 T1 R2 T2 R3 TO R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after the first reply's tail")
            << "O TO R1 T1 R2 T2 R3 T1 R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after the tail before it")
            << "O TO R1 T1 R2 T2 R3 T2 R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after every earlier tail")
            << "O TO R1 T1 R2 T2 R3 TO T1 T2 R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after every earlier tail, last to first")
            << "O TO R1 T1 R2 T2 R3 T2 T1 TO R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids before the earlier tails")
            << "O TO R1 T1 R2 T2 R3 R5:copy TO T1 T2 T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after its own tail and the owner's")
            << "O TO R1 T1 R2 T2 R3 T3 TO R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after copies of the earlier rows and their tails")
            << "O TO R1 T1 R2 T2 R3 O:copy TO R1:copy T1 R2:copy T2 R5:copy T3 R4 T4 R5 T5 R6 T6 E"
            << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("a later post's ids after an invented row and its tail")
            << "O TO R1 T1 R2 T2 R3 R40:f T40:f TO R5:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R5:copy R6";
        QTest::newRow("the ids of every later post, each after the owner's tail")
            << "O TO R1 T1 R2 T2 R3 TO R4:copy TO R5:copy TO R6:copy T3 R4 T4 R5 T5 R6 T6 E"
            << "O R1 R2 R3 R4:copy R5:copy R6:copy";
        QTest::newRow("the last post's ids after the owner's tail")
            << "O TO R1 T1 R2 T2 R3 TO R6:copy T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R6:copy";
        QTest::newRow("a later post's ids after the owner's tail, floors deleted")
            << "O TO R1 T1 R4 T4 R9 TO R12:copy T9 R10 T10 R12 T12 R15 T15 E" << "O R1 R4 R9 R12:copy R15";
        QTest::newRow("a later post's ids after the owner's tail, in the first reply")
            << "O TO R1 TO R3:copy T1 R2 T2 R3 T3 R5 T5 E" << "O R1 R3:copy R5";
        QTest::newRow("a later post's ids in two posts, each after the owner's tail")
            << "O TO R1 T1 R2 TO R4:copy T2 R3 T3 R4 T4 R5 TO R7:copy T5 R6 T6 R7 T7 R8 T8 E"
            << "O R1 R2 R4:copy R5 R7:copy R8";
        // On a page cut short no row is found by its ids: the body changes nothing.
        QTest::newRow("a later post's ids after the owner's tail, page cut")
            << "O TO R1 T1 R2 T2 R3 TO R5:copy T3 R4 T4 R5 半截" << "O R1 R2 R3 R4 R5";
        QTest::newRow("the ids of every later post, each after the owner's tail, page cut")
            << "O TO R1 T1 R2 T2 R3 TO R4:copy TO R5:copy T3 R4 T4 R5 T5 R6 半截" << "O R1 R2 R3 R4 R5 R6";

        // What the page cannot tell: these read as the body wants (see the README).
        QTest::newRow("a post carrying a later post's ids (stands in place after it)")
            << "O TO R1 TO R3:copy T1 R2 T2 R3 T3 R5 T5 E" << "O R1 R3:copy R5";
        QTest::newRow("a post carrying a later post's ids, the owner's post writing it (stands in place after it)")
            << "O R3:copy TO R1 T1 R2 T2 R3 T3 R5 T5 E" << "O R3:copy R5";
        QTest::newRow("a post carrying a later post's ids after an invented row its tail names later (stands after it)")
            << "O TO R1 T1 R2 T2 R3 R40:f TO R5:copy T40:f T3 R4 T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R40:f R5:copy R6";
        QTest::newRow("an invented row a later post's tail names, with a guessed row on the page (stands in its post)")
            << "O TO R1 R40:f T1 R2 T2 R3 T40:f TO R5:copy T3 R4 T4 R5 T5 E" << "O R1 R40:f R2 R3 R5:copy";
        QTest::newRow("an invented row a later post's tail names, and no guessed row (stays text)")
            << "O TO R1 R40:f T1 R2 T2 R3 T40:f T3 R4 T4 R5 T5 E" << "O R1 R2 R3 R4 R5";
        QTest::newRow("the owner's post ending itself, page cut (its rows stand)") << "O TO R40:f 正文 TO R1 T1 R2 半截"
                                                                                   << "O R40:f";
        QTest::newRow("a post carrying its own tail, page cut (its rows follow it)")
            << "O TO R1 T1 R2 T2 R40:f T2 R3 半截" << "O R1 R2 R40:f";
        QTest::newRow("a post carrying a later post's ids after an invented row a later post's tail names (stands after it)")
            << "O TO R1 T1 R2 T2 R3 R40:f TO R5:copy T3 R4 T40:f T4 R5 T5 R6 T6 E" << "O R1 R2 R3 R40:f R5:copy R6";
        QTest::newRow("a post carrying a later post's ids after an invented row a tail past that post names (stands after it)")
            << "O TO R1 T1 R2 T2 R3 R40:f TO R5:copy T3 R4 T4 R5 T5 R6 T40:f T6 E" << "O R1 R2 R3 R40:f R5:copy R6";
        QTest::newRow("a post carrying its own tail, page cut, a later post the tail of its row and a row (that one stands)")
            << "O TO R1 T1 R2 T2 R40:f R3 T3 R4 T40:f R41:f T4 R5 半截" << "O R1 R2 R40:f R41:f";
        QTest::newRow("a post carrying its own tail and a later post's row, that post its own tail and a row, page cut (stands)")
            << "O TO R1 T1 R2 T2 R4:copy R3 T3 R4 T4 R41:f T4 R5 半截" << "O R1 R2 R4:copy R41:f";
        // A page cut right after a body that writes the page's end cannot be told from a whole page
        // in which an earlier post wrote its own tail and what follows it (the owner's post always can).
        QTest::newRow("a page cut right after a body ending with the page's end (reads as whole)")
            << "O TO R1 T1 R2 T1 E" << "O R1";
        QTest::newRow("a page cut right after a body writing no tail and the page's end (the post is lost)")
            << "O TO R1 T1 R2 T2 R3 E" << "O R1 R2";
        QTest::newRow("a page cut right after a body writing an earlier tail, a row and the page's end (posts before it lost)")
            << "O TO R1 T1 R2 T2 R3 T1 R40:f T40:f E" << "O R1 R40:f";
        QTest::newRow("a page cut right after a body writing the owner's tail, a row and the page's end (every reply lost)")
            << "O TO R1 T1 R2 T2 R3 TO R40:f T40:f E" << "O R40:f";
        QTest::newRow("a page cut right after a body writing its own tail and the page's end (nothing lost)")
            << "O TO R1 T1 R2 T2 R3 T3 E" << "O R1 R2 R3";
        QTest::newRow("a page cut right after a body writing its own tail, then an earlier one (the posts after that lost)")
            << "O TO R1 T1 R2 T2 R3 T3 T1 E" << "O R1";
        QTest::newRow("a page cut right after a body whose tails lead back to no first row (read as cut short)")
            << "O TO R1 T1 R2 T2 R3 T50:f R40:f T40:f E" << "O R1 R2 R3";
        QTest::newRow("a page cut right after a body carrying its own tail, its tails leading back to no first row (as cut)")
            << "O TO R1 T1 R2 T2 R3 T3 R40:f T50:f R41:f T41:f E" << "O R1 R2 R3 R40:f";
        QTest::newRow("no tail below the owner's post, which writes a row and its tail (stands as a post)")
            << "O R40:f T40:f 正文 R1 T1 R2 T2 E" << "O R40:f R1 R2";

        // Pages not laid out as the forum's: the tree tells.
        QTest::newRow("no tail, no ids") << "X 一 X 二 X 三 E" << "(the tree tells)";
        QTest::newRow("no tail") << "O 一 R1 二 R2 三 E" << "(the tree tells)";
        QTest::newRow("no row at all") << "正文 E" << "(the tree tells)";
    }
    void rows()
    {
        QFETCH(QString, words);
        QFETCH(QString, rows);
        QCOMPARE(rowsOf(pageOf(words)), rows);
    }

    // The forum's shape in other spellings: tag and attribute names in any case, attributes in any
    // order and quoting, blanks inside tags and between them, more classes around the tokens.
    void spellings_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("upper-case names") << "<div class=\"atl-item\"" << "<DIV CLASS=\"atl-item\"";
        QTest::newRow("attribute names mixed") << " replyid=\"" << " ReplyID=\"";
        QTest::newRow("single quotes") << "class=\"reportme a-link\"" << "class='reportme a-link'";
        QTest::newRow("unquoted ids") << "authorId=\"1000\"" << "authorId=1000";
        QTest::newRow("blanks inside tags") << "<div class=\"atl-item\" " << "<div\n\tclass = \"  atl-item  \"\n ";
        QTest::newRow("classes around") << "class=\"atl-item\"" << "class=\"clearfix atl-item x\"";
        QTest::newRow("other tags for the tail") << "<a href" << "<span href";
    }
    void spellings()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        for (const QString &words : {QStringLiteral("O TO R1 T1 R3 T3 E"), QStringLiteral("O TO R1 T1 R3 半截")}) {
            Page page = pageOf(words);
            // The labels keep their order; their offsets move with the text.
            QStringList labels;
            QList<qsizetype> starts(page.labels.keyBegin(), page.labels.keyEnd());
            std::sort(starts.begin(), starts.end());
            for (const qsizetype start : starts)
                labels << page.labels.value(start);
            page.text.replace(from, to);
            const std::optional<QList<qsizetype>> rows = PostRowLayout::ownRows(page.text, kFacts);
            QVERIFY(rows);
            QCOMPARE(rows->size(), labels.size());
        }
    }

    void pageEnds_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("whole");
        QTest::newRow("the end") << "<html><body></body></html>" << true;
        QTest::newRow("blanks after it") << "<html><body></body></html>\r\n\n  " << true;
        QTest::newRow("any case, blanks in the tag") << "<html><body></body></HTML \n>" << true;
        QTest::newRow("cut in the body") << "<html><body><div>正文" << false;
        QTest::newRow("cut in the end tag") << "<html><body></body></ht" << false;
        QTest::newRow("a stray end after it, read as nothing") << "<html><body></html></body>" << true;
        QTest::newRow("a longer name") << "<html><body></body></htmlx>" << false;
        QTest::newRow("text after it") << "<html><body></body></html>x" << false;
        QTest::newRow("empty") << "" << false;
        // What a server writes after its page, as libxml2 reads it: the page is still whole.
        QTest::newRow("a comment after it") << "<html><body></body></html>\n<!-- 生成于 0.12s -->\n" << true;
        QTest::newRow("a script after it") << "<html><body></body></html><script>var t = 1 < 2;</script> " << true;
        QTest::newRow("comments and scripts after it") << "<html><body></body></html><!--a--><script src=x></script><!--b-->" << true;
        QTest::newRow("cut in a comment after it") << "<html><body></body></html><!-- 生成" << false;
        QTest::newRow("cut in a script after it") << "<html><body></body></html><script>var a" << false;
        QTest::newRow("an element after it") << "<html><body></body></html><p>尾</p>" << false;
    }
    void pageEnds()
    {
        QFETCH(QString, page);
        QFETCH(bool, whole);
        QCOMPARE(PostRowLayout::endsWhole(page, u"html"), whole);
    }

    // Bodies made of the page's own pieces in any order (rows and tails of the floors before the
    // writer's, of deleted floors and of floors that never were, the owner's tail, rows without
    // ids, a second owner, comments, the page's end, text), in any post of a page whose floors have
    // gaps, whole or cut short in its last post: the page's rows, and only those, are read.
    // (What a body cannot know it does not write: the ids of the posts after it, or its own.)
    void randomBodiesChangeNoRow()
    {
        QRandomGenerator random(72);
        for (int round = 0; round < 600; ++round) {
            // Floors 1.. with gaps of up to three deleted floors.
            QList<int> floors;
            for (int floor = random.bounded(1, 3); floors.size() < 8; floor += random.bounded(1, 5))
                floors << floor;
            const int writer = random.bounded(floors.size() + 1);  // 0: the owner's post
            const bool cut = random.bounded(2) == 1;
            // Floors the writer may name: those before its own, deleted ones, ones never written.
            QList<int> known;
            for (int floor = 1; floor <= floors.last() + 6; ++floor) {
                const qsizetype index = floors.indexOf(floor);
                if (index < 0 || (writer > 0 && index < writer - 1))
                    known << floor;
            }
            QStringList body;
            for (int piece = random.bounded(1, 16); piece > 0; --piece) {
                const int floor = known.at(random.bounded(known.size()));
                switch (random.bounded(9)) {
                case 0:
                    body << QStringLiteral("R%1:forged").arg(floor);
                    break;
                case 1:
                case 2:
                    body << QStringLiteral("T%1").arg(floor);
                    break;
                case 3:
                    // The owner's tail is known to every post but the owner's own on a cut page.
                    if (!(cut && writer == 0))
                        body << QStringLiteral("TO");
                    break;
                case 4:
                    body << QStringLiteral("X:forged");
                    break;
                case 5:
                    body << QStringLiteral("O:forged");
                    break;
                case 6:
                    body << QStringLiteral("C");
                    break;
                case 7:
                    body << QStringLiteral("E") << QStringLiteral("文字");
                    break;
                default:
                    body << QStringLiteral("文字");
                }
            }
            QStringList words{QStringLiteral("O")};
            QStringList rows{QStringLiteral("O")};
            if (writer == 0)
                words << body;
            words << QStringLiteral("TO");
            for (qsizetype index = 0; index < floors.size(); ++index) {
                const bool last = index == floors.size() - 1;
                words << QStringLiteral("R%1").arg(floors.at(index));
                rows << QStringLiteral("R%1").arg(floors.at(index));
                // A page cut short ends in its last post's body: the writer's, or some text.
                if (index == writer - 1 || (cut && last))
                    words << (index == writer - 1 ? body : QStringList{QStringLiteral("半截")});
                if (!(cut && last))
                    words << QStringLiteral("T%1").arg(floors.at(index));
                if (random.bounded(4) == 0 && !(cut && last))
                    words << QStringLiteral("C");
                if (random.bounded(4) == 0 && !(cut && last))
                    words << QStringLiteral("X");
            }
            if (!cut)
                words << QStringLiteral("E");
            const QString page = words.join(QLatin1Char(' '));
            const QString read = rowsOf(pageOf(page));
            QVERIFY2(read == rows.join(QLatin1Char(' ')), qPrintable(page + QStringLiteral(" → ") + read));
        }
    }

    // One or two posts whose bodies also write what they can only guess or copy by an edit: rows
    // with the ids of the posts after them, and their own tail, among the pieces above, in any order.
    // The posts before each writer's, and the writer's own row, are read as on the page without
    // the bodies. Beyond that, a row with a later post's ids reaches at most the posts after its
    // writer up to that post on a whole page, and a writer's own tail every post after it on a page
    // cut short (see the README); every post no writer reaches is read from its row to the next.
    void guessedIdsKeepThePostsBefore()
    {
        QRandomGenerator random(87);
        for (int round = 0; round < 600; ++round) {
            QList<int> floors;
            for (int floor = random.bounded(1, 3); floors.size() < 8; floor += random.bounded(1, 5))
                floors << floor;
            const bool cut = random.bounded(2) == 1;
            // The page's rows by index: 0 the owner's, i the row of floors[i - 1].
            QStringList own{QStringLiteral("O")};
            for (const int floor : std::as_const(floors))
                own << QStringLiteral("R%1").arg(floor);
            const auto tailOf = [&floors](int index) {
                return index == 0 ? QStringLiteral("TO") : QStringLiteral("T%1").arg(floors.at(index - 1));
            };
            QList<int> writers{int(random.bounded(floors.size() + 1))};
            if (random.bounded(2) == 1) {
                const int second = random.bounded(floors.size() + 1);
                if (!writers.contains(second))
                    writers << second;
            }
            std::sort(writers.begin(), writers.end());
            // Where each writer's reach ends (its index when it reaches nothing), and its body.
            QHash<int, int> reach;
            QHash<int, QStringList> bodies;
            for (const int writer : std::as_const(writers)) {
                QStringList body;
                int reaches = writer;
                for (int piece = random.bounded(1, 14); piece > 0; --piece) {
                    const int before = random.bounded(writer + 1);  // a post up to the writer's
                    const int after = writer + 1 + random.bounded(qMax(1, int(own.size()) - writer - 1));
                    switch (random.bounded(11)) {
                    case 0:
                    case 1:
                        // A later post's ids, guessed.
                        if (after < own.size()) {
                            body << own.at(after) + QStringLiteral(":copy");
                            if (!cut)
                                reaches = qMax(reaches, after);
                        }
                        break;
                    case 2:
                        // Its own tail, copied by an edit.
                        body << tailOf(writer);
                        if (cut)
                            reaches = int(own.size()) - 1;
                        break;
                    case 3:
                    case 4:
                        if (before < writer)
                            body << tailOf(before);
                        break;
                    case 5:
                        if (before < writer)
                            body << own.at(before) + QStringLiteral(":copy");
                        break;
                    case 6: {
                        const int invented = 40 + random.bounded(4);
                        body << QStringLiteral("R%1:f").arg(invented);
                        if (random.bounded(2) == 1)
                            body << QStringLiteral("T%1:f").arg(invented);
                        break;
                    }
                    case 7:
                        body << QStringLiteral("T%1:f").arg(40 + random.bounded(4));
                        break;
                    case 8:
                        body << (random.bounded(2) == 1 ? QStringLiteral("X:f") : QStringLiteral("C"));
                        break;
                    case 9:
                        // The page's end, with more of the body after it.
                        body << QStringLiteral("E") << QStringLiteral("文字");
                        break;
                    default:
                        body << QStringLiteral("文字");
                    }
                }
                reach.insert(writer, reaches);
                bodies.insert(writer, body);
            }
            QStringList words;
            for (int index = 0; index < own.size(); ++index) {
                const bool last = index == own.size() - 1;
                words << own.at(index);
                if (bodies.contains(index))
                    words << bodies.value(index);
                else if (cut && last)
                    words << QStringLiteral("半截");
                if (!(cut && last))
                    words << tailOf(index);
            }
            if (!cut)
                words << QStringLiteral("E");
            const QString page = words.join(QLatin1Char(' '));
            const QStringList read = rowsOf(pageOf(page)).split(QLatin1Char(' '));
            const auto reached = [&](int index) {
                for (auto it = reach.cbegin(); it != reach.cend(); ++it) {
                    if (index > it.key() && index <= it.value())
                        return true;
                }
                return false;
            };
            const QString trace = page + QStringLiteral(" → ") + read.join(QLatin1Char(' '));
            qsizetype at = -1;
            for (int index = 0; index < own.size(); ++index) {
                if (reached(index))
                    continue;
                // In page order, and read alone up to the next row unless its body writes rows.
                const qsizetype found = read.indexOf(own.at(index), at + 1);
                QVERIFY2(found > at, qPrintable(own.at(index) + QStringLiteral(" lost: ") + trace));
                at = found;
                if (writers.contains(index))
                    continue;
                const QString next = index + 1 < own.size() ? own.at(index + 1) : QString();
                QVERIFY2(read.value(found + 1) == next, qPrintable(own.at(index) + QStringLiteral(" runs on: ") + trace));
            }
        }
    }

    // A body holding very many row starts, tails or unclosed tags: still read, and the rows stay the
    // page's own.
    void floodsInABody_data()
    {
        QTest::addColumn<QString>("flood");
        QTest::newRow("unclosed row starts")
            << QStringLiteral("<div class=\"atl-item\" id=\"3\" replyid=\"9\" _hostid=\"1\" title=\"").repeated(64000);
        QTest::newRow("tails") << QStringLiteral("<a class=\"reportme\" replyid=\"27300001\" authorId=\"5007\">").repeated(64000);
        QTest::newRow("rows and tails")
            << QStringLiteral("<div class=\"atl-item\" replyid=\"9\" _hostid=\"1\"><a class=\"reportme\" replyid=\"9\" "
                              "authorid=\"1\">")
                   .repeated(32000);
    }
    void floodsInABody()
    {
        QFETCH(QString, flood);
        for (const QString &words : {QStringLiteral("O TO R1 T1 R3 T3 E"), QStringLiteral("O TO R1 T1 R3 半截")}) {
            Page page = pageOf(words);
            const qsizetype body = page.text.indexOf(QStringLiteral("<div class=\"bbs-content\">"),
                                                     page.text.indexOf(QStringLiteral("id=\"1\"")))
                + QStringLiteral("<div class=\"bbs-content\">").size();
            page.text.insert(body, flood);
            QHash<qsizetype, QString> moved;
            for (auto it = page.labels.cbegin(); it != page.labels.cend(); ++it)
                moved.insert(it.key() > body ? it.key() + flood.size() : it.key(), it.value());
            page.labels = moved;
            QCOMPARE(rowsOf(page), QStringLiteral("O R1 R3"));
        }
    }

    // A body holding very many tails naming the posts before it, or rows and tails of ids it made
    // up, then a later post's row: the rows it writes stand in place of the posts after the
    // writer's up to the one named, and the posts before it stay.
    void floodsBeforeAGuessedRow_data()
    {
        QTest::addColumn<QString>("flood");
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("rows");
        const QString whole = QStringLiteral("O TO R1 T1 R2 %1 R4:copy T2 R3 T3 R4 T4 R5 T5 E");
        const QString cut = QStringLiteral("O TO R1 T1 R2 %1 R4:copy T2 R3 T3 R4 T4 R5 半截");
        const QString earlier = QStringLiteral("TO T1 ").repeated(20000);
        QTest::newRow("earlier tails, whole page") << earlier << whole << "O R1 R2 R4:copy R5";
        QTest::newRow("earlier tails, page cut") << earlier << cut << "O R1 R2 R3 R4 R5";
        // Each made-up row followed by its tail, as the page writes them: they all stand.
        QString invented, standing;
        for (int floor = 40; floor < 10040; ++floor) {
            invented += QStringLiteral("R%1:f T%1:f ").arg(floor);
            standing += QStringLiteral(" R%1:f").arg(floor);
        }
        QTest::newRow("made-up rows, whole page") << invented << whole << "O R1 R2" + standing + " R4:copy R5";
        QTest::newRow("made-up rows, page cut") << invented << cut << "O R1 R2 R3 R4 R5";
    }
    void floodsBeforeAGuessedRow()
    {
        QFETCH(QString, flood);
        QFETCH(QString, words);
        QFETCH(QString, rows);
        QCOMPARE(rowsOf(pageOf(words.arg(flood))), rows);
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
        // A quote after "=" with no name before it, after a run of "=", or after a value: libxml2
        // skips it as a bad attribute up to the next blank, whatever the quote holds.
        QTest::newRow("a quote after = alone") << "<div class=\"atl-item\" =\"x id=5\" id=\"3\" replyid=\"9\">";
        QTest::newRow("a quote after ==") << "<div class=\"atl-item\" a==\"x id=5\" id=\"3\" replyid=\"9\">";
        QTest::newRow("a quote after a value") << "<div class=\"atl-item\" x=\"y\"=\"z id=5\" id=\"3\" replyid=\"9\">";
        QTest::newRow("a quote after a slash") << "<div class=\"atl-item\"/ ='x id=5' id=\"3\" replyid=\"9\">";
    }
    void attributesAsLibxml2Reads()
    {
        QFETCH(QString, tag);
        const auto document = HTMLParser::initWithString(QStringLiteral("<html><body>%1正文</div></body></html>").arg(tag));
        const HTMLNode row = document->body().nodeForXPath(QStringLiteral("//div"));
        QVERIFY(!row.isNull());
        for (const QString name : {QStringLiteral("class"), QStringLiteral("id"), QStringLiteral("replyid")}) {
            HTMLTagReader reader(tag, 4, tag.size());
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
