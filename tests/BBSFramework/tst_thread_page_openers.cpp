// Whatever a post's body opens or confuses (quotes in every place, runs of "=", bad attribute names,
// comments never closed and every way a comment ends, declarations, processing instructions, end
// tags with attributes, CDATA, every element read as text opened, self-closed and closed, svg and
// math, NUL, entities, tables, forms), it reaches no further than its own post: on pages in the
// forum's shape (comments inside rows, comment lists under posts, ad holders between rows, deleted
// floors), with such a body at the start of the owner's post, the first, a middle or the last reply,
// on whole pages and on pages cut short in their last post, every other post reads exactly as on the
// same page without that body (name, id, time, floor, reply id, body), none is added, the owner's
// post is unchanged, and the body's own post keeps its name, ids and time.
//
// Bodies and pages come from a seeded generator. The suite runs 3000 cases; to run more, or from
// another seed:
//     MOLAN_OPENERS_CASES=200000 MOLAN_OPENERS_SEED=7 build/sanitize/tests/BBSFramework/tst_thread_page_openers
// A failing case prints its seed, the body and where it stood.
#include "MolanTest.h"

#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSParserCenter.h"
#include "forum/parsers/morlanContentParser.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "services/Settings.h"
#include "SampleThreadPage.h"

#include <QRandomGenerator>

namespace {

// Everything that opens, ends or confuses a construct of the HTML tokenizer.
QStringList openers()
{
    QStringList list{
        // Quotes in every place, "=" runs, bad attribute names.
        "\"", "'", "=\"", "='", "<b =\">", "<b a==\">", "<a x=\"y\"=\">", "<b ='>", "<b/ =\">", "<b \"x\" '", "<b title=\"",
        "<b title='", "<img alt=", "<i =====\"", "<b 1x=\"", "<b -a='", "<b @=\"", "<div ~x=\"y\" ", "<b a=\"\"\"", "<b a='\"'\"",
        "<b a=`", "==", "<b\t=\n\"", "<a href='", "<div class=\"atl-item\" title='",
        // Comments and their ends.
        "<!--", "<!-- x -->", "-->", "--!>", "--->", "<!-->", "<!--->", "<!-- a --!>", "<!---->", "--", "<!-- <!-- -->", "<!--x--",
        "- ->", "<! --",
        // Declarations, CDATA, processing instructions.
        "<!", "<!x", "<!DOCTYPE x SYSTEM '>", "<!DOCTYPE html PUBLIC \"", "<!ELEMENT", "<![CDATA[", "]]>", "<![CDATA[x]]>", "<?",
        "<?xml version=\"1.0\"?>", "<?php echo '>", "?>", "<!x'", "<!\"",
        // End tags.
        "</x attr>", "</x title='>", "</x title=\"", "</", "</b", "</div>", "</div></div></div>", "</body>", "</html>", "</BODY >",
        "</p>", "</a>", "</ 'x>", "</3>",
        // Page pieces.
        "<body>", "<html>", "<head>", "<body onload='", "<base href='", "<meta content='",
        // svg and math.
        "<svg>", "<svg><style>", "<math>", "<svg><![CDATA[", "</svg>", "<foreignObject>", "<math><mi>", "<svg><title>",
        // Entities.
        "&lt;", "&amp;", "&#0;", "&#x3c;!--", "&nbsp", "&", "&#", "&lt!--", "&quot;",
        // Tables and forms.
        "<table>", "<tr>", "<td>", "</table>", "<table><tr><td>", "<caption>", "</td>", "<form>", "<form action=x>",
        "<input value='", "<select>", "<option>", "</form>", "<button>", "<textarea ", "<li>", "<ul>", "<dl><dt>",
        // Text and plain markup.
        "文字", " ", "\n", ">", "<", "<<", "<b>", "<p>", "<div>", "<span class=\"", "<br/>", "<img src=x>",
    };
    for (const char *name : {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes", "noscript",
                             "plaintext"}) {
        const QString n = QString::fromLatin1(name);
        list << QStringLiteral("<%1>").arg(n) << QStringLiteral("<%1/>").arg(n) << QStringLiteral("</%1>").arg(n)
             << QStringLiteral("<%1 ").arg(n) << QStringLiteral("<%1>").arg(n.toUpper()) << QStringLiteral("<%1 x='").arg(n)
             << QStringLiteral("<%1&x>").arg(n) << QStringLiteral("</%1 >").arg(n);
    }
    list << QString(QChar(0)) << QStringLiteral("a%1<!--").arg(QChar(0));
    return list;
}

// Where the body stands.
enum class Place { Owner, First, Middle, Last };
const Place kPlaces[] = {Place::Owner, Place::First, Place::Middle, Place::Last};

const char *placeName(Place place)
{
    switch (place) {
    case Place::Owner:
        return "the owner's post";
    case Place::First:
        return "the first reply";
    case Place::Middle:
        return "a middle reply";
    case Place::Last:
        return "the last reply";
    }
    return "";
}

// What a post reads as.
struct Read {
    QString name, uid, date, floor, replyId, body;
    friend bool operator==(const Read &, const Read &) = default;
};

QString describe(const Read &read)
{
    return QStringLiteral("%1/%2/%3/%4/%5: %6").arg(read.name, read.uid, read.date, read.floor, read.replyId, read.body.left(200));
}

Read readOf(const std::shared_ptr<BBSPost> &post)
{
    if (!post)
        return {QStringLiteral("(none)")};
    return {post->rpUserName(), post->rpUserID(), post->rpDateString(), post->mFloor(), post->mReplyID(), post->mContentString()};
}

struct PageRead {
    QList<Read> replies;
    Read owner;
};

// A page in the forum's shape, drawn from the seed: 3 to 8 replies with floors deleted between
// them, comment lists under some, the client named in some tails, and the forum's comments inside
// every row (before its tail and after it) besides those of the ad holders.
struct ThreadShape {
    SampleThreadPage page;
    QString lastText;  // where a page cut short ends: inside the last reply's body, after this
};

ThreadShape shapeOf(QRandomGenerator &random)
{
    ThreadShape shape;
    SampleThreadPage &page = shape.page;
    page.board = QStringLiteral("travel");
    page.threadId = 4512400;
    page.totalPages = 1 + random.bounded(3);
    page.title = QStringLiteral("五一骑行");
    page.owner = {QStringLiteral("山间听雨"), QStringLiteral("4512"), QStringLiteral("2024-05-01 05:31:26"),
                  QStringLiteral("<p>楼主的正文</p><img original=\"http://img.molan.test/a.jpg\">")};
    const int replies = 3 + random.bounded(6);
    int floor = 0;
    qint64 replyId = 27300000;
    for (int i = 0; i < replies; ++i) {
        SampleThreadPost post;
        floor += 1 + (random.bounded(4) == 0 ? random.bounded(3) : 0);
        replyId += 1 + random.bounded(500);
        post.floor = floor;
        post.replyId = replyId;
        const bool byOwner = random.bounded(6) == 0;
        post.userName = byOwner ? page.owner.userName : QStringLiteral("网友%1").arg(i);
        post.userId = byOwner ? page.owner.userId : QString::number(8000 + i * 13);
        post.date = QStringLiteral("2024-05-02 1%1:%2:00").arg(i % 10).arg(10 + i);
        post.bodyHtml = QStringLiteral("第%1楼的正文<br>说得好").arg(floor);
        if (random.bounded(3) == 0)
            post.client = QStringLiteral("墨岚论坛Android客户端");
        for (int c = random.bounded(3); c > 0; --c)
            post.comments.append({replyId * 10 + c, QStringLiteral("评论者"), QStringLiteral("9001"), QStringLiteral("2024-05-03 08:00"),
                                  QStringLiteral("评论 <!-- 文字 --> \"引号' 内容")});
        page.replies.append(post);
    }
    shape.lastText = QStringLiteral("第%1楼的正文").arg(floor);
    return shape;
}

// The page's markup with `body` at the start of the body at `place`; cut short inside the last
// reply's body when `cut`.
QString pageText(const ThreadShape &shape, const QString &body, Place place, bool cut)
{
    SampleThreadPage page = shape.page;
    SampleThreadPost *post = place == Place::Owner ? &page.owner
        : place == Place::First                    ? &page.replies.first()
        : place == Place::Last                     ? &page.replies.last()
                                                   : &page.replies[page.replies.size() / 2];
    post->bodyHtml.prepend(body);
    QString text = page.html();
    // The forum writes comments inside its rows too.
    text.replace(QStringLiteral("\t\t\t<div class=\"atl-reply\">"), QStringLiteral("\t\t\t<!-- 操作 -->\n\t\t\t<div class=\"atl-reply\">"));
    text.replace(QStringLiteral("<div class=\"atl-con-ft clearfix\"></div>"),
                 QStringLiteral("<!-- /atl-con-bd --><div class=\"atl-con-ft clearfix\"></div><!-- /atl-content -->"));
    if (cut)
        text.truncate(text.lastIndexOf(shape.lastText) + shape.lastText.size());
    return text;
}

} // namespace

class TestThreadPageOpeners : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<BBSParserCenter> m_rules;
    std::unique_ptr<BBSParserCenter> m_bare;

    std::unique_ptr<BBSParserCenter> centerWith(QVariantMap rules)
    {
        rules.insert(QStringLiteral("version"), 999999999);
        PropertyList::writeFile(QDir(BBSParserCenter::getLocalCacheFolder()).filePath(QStringLiteral("shell.plist")), rules);
        return std::make_unique<BBSParserCenter>();
    }

    PageRead readPage(const QString &text, bool rules) const
    {
        PageRead read;
        const auto parser = morlanContentParser::initWithHTMLString(text);
        if (!parser)
            return read;
        parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/post-travel-4512400-1.shtml"));
        parser->setParserCenter(rules ? m_rules.get() : m_bare.get());
        for (const auto &post : parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>()))
            read.replies.append(readOf(post));
        read.owner = readOf(parser->getOwner());
        return read;
    }

private Q_SLOTS:
    void initTestCase()
    {
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        Settings::defaultSetting()->setLoadImage(true);
        m_rules = centerWith(PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("shell.plist"))).toMap());
        m_bare = centerWith({});
        QVERIFY(!m_rules->itemsForPath(QStringLiteral("/content/posters")).isEmpty());
    }

    void bodiesReachNoFurtherThanTheirPost()
    {
        const int cases = qEnvironmentVariableIsSet("MOLAN_OPENERS_CASES") ? qEnvironmentVariableIntValue("MOLAN_OPENERS_CASES") : 3000;
        const quint32 seed = qEnvironmentVariableIsSet("MOLAN_OPENERS_SEED") ? quint32(qEnvironmentVariableIntValue("MOLAN_OPENERS_SEED")) : 80;
        const QStringList pieces = openers();
        QRandomGenerator random(seed);
        // Eight placements (four places, whole and cut) of each body; a new page shape every few bodies.
        constexpr int kBodiesPerShape = 5;
        int done = 0;
        for (int shapeIndex = 0; done < cases; ++shapeIndex) {
            const ThreadShape shape = shapeOf(random);
            const bool rules = shapeIndex % 2 == 0;
            QHash<int, PageRead> references;
            for (int b = 0; b < kBodiesPerShape && done < cases; ++b) {
                QString body;
                for (int n = 1 + random.bounded(7); n > 0; --n)
                    body += pieces.at(random.bounded(pieces.size()));
                for (const bool cut : {false, true}) {
                    for (const Place place : kPlaces) {
                        const int key = int(place) * 2 + int(cut);
                        if (!references.contains(key))
                            references.insert(key, readPage(pageText(shape, QString(), place, cut), rules));
                        const PageRead &want = references.value(key);
                        const PageRead got = readPage(pageText(shape, body, place, cut), rules);
                        ++done;
                        const QString where = QStringLiteral("seed %1, shape %2, %3, %4 page, %5; body: %6")
                                                  .arg(seed)
                                                  .arg(shapeIndex)
                                                  .arg(QLatin1String(placeName(place)), QLatin1String(cut ? "cut" : "whole"),
                                                       QLatin1String(rules ? "rule file" : "built-in"),
                                                       QString(body).replace(QChar(0), QStringLiteral("\\0")));
                        QVERIFY2(want.replies.size() == shape.page.replies.size() || cut,
                                 qPrintable(where + QStringLiteral(": the page without it reads %1 posts of %2\n%3")
                                                        .arg(want.replies.size())
                                                        .arg(shape.page.replies.size())
                                                        .arg(pageText(shape, QString(), place, cut))));
                        QVERIFY2(got.replies.size() == want.replies.size(),
                                 qPrintable(where + QStringLiteral(": %1 posts, not %2").arg(got.replies.size()).arg(want.replies.size())));
                        const qsizetype writer = place == Place::Owner ? -1
                            : place == Place::First                    ? 0
                            : place == Place::Last                     ? shape.page.replies.size() - 1
                                                                       : shape.page.replies.size() / 2;
                        for (qsizetype i = 0; i < want.replies.size(); ++i) {
                            Read expected = want.replies.at(i);
                            Read read = got.replies.at(i);
                            if (i == writer)
                                expected.body = read.body;
                            QVERIFY2(read == expected, qPrintable(where + QStringLiteral("\npost %1 reads %2\nnot %3")
                                                                             .arg(i)
                                                                             .arg(describe(read), describe(expected))));
                        }
                        Read owner = got.owner;
                        if (writer < 0)
                            owner.body = want.owner.body;
                        QVERIFY2(owner == want.owner, qPrintable(where + QStringLiteral("\nthe owner reads %1\nnot %2")
                                                                           .arg(describe(got.owner), describe(want.owner))));
                    }
                }
            }
        }
    }
};

MOLAN_TEST_MAIN(TestThreadPageOpeners)
#include "tst_thread_page_openers.moc"
