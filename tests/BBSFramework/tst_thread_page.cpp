// The thread page parser over the sample thread as the sample forum serves it (GBK): posts, the
// owner's post, title, counts, paging and reply fields, page by page, read by the rule file's
// rules and by the built-in queries alike; pages that are no thread page; and the small rules of
// counts, paging and reply fields.
#include "MolanTest.h"

#include "platform/AppPaths.h"
#include "forum/parsers/BBSParserCenter.h"
#include "forum/Model/BBSPost.h"
#include "forum/html/HTMLParser.h"
#include "HostileBodies.h"
#include "platform/HttpRequest.h"
#include "platform/IcuRegex.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "foundation/EXLib/UIKit-EX/VLCharsetConvert.h"
#include "services/VideoSiteStage.h"
#include "forum/Model/morlanBBSLink.h"
#include "forum/parsers/morlanContentParser.h"

#include <QImage>
#include <QJsonDocument>

namespace {

// %1 is the page number, counted from 1. kThread.arg(1) is also the address that the reply fields
// name on later pages.
const QString kThread = QStringLiteral("http://bbs.molan.test/post-travel-4512378-%1.shtml");

// A rule store holding exactly these rules (a version above the shipped file's, so it stays).
std::unique_ptr<BBSParserCenter> centerWith(QVariantMap rules)
{
    // `rules` is a copy, so the version set here does not reach the caller's map. It replaces the
    // version that the shipped rules bring along.
    rules.insert(QStringLiteral("version"), 999999999);
    // The same file is overwritten on each call and read when the store is made. A store therefore
    // has to keep what it read: initTestCase() makes two in a row and checks that they still
    // differ.
    PropertyList::writeFile(QDir(BBSParserCenter::getLocalCacheFolder()).filePath(QStringLiteral("shell.plist")), rules);
    return std::make_unique<BBSParserCenter>();
}

// A file that cannot be read gives an empty map, and the store made from it has no rules.
// initTestCase() notices that when it looks up the posters path.
QVariantMap shippedRules()
{
    return PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("shell.plist"))).toMap();
}

// Blocks for up to 20 seconds. A failed request gives empty bytes and leaves `contentType` as it
// was, so callers that use the header check the bytes first.
QByteArray fetch(const QString &url, QByteArray *contentType = nullptr)
{
    HttpRequest request{QUrl(url)};
    request.setTimeoutSeconds(20);
    if (!request.startSynchronous())
        return QByteArray();
    if (contentType)
        *contentType = request.responseHeader("Content-Type");
    return request.responseData();
}

// A page of posts in the forum's markup: rows of "atl-item" with the given info and body.
QString pageWith(const QString &rows, const QString &head = QString())
{
    // arg() with two strings fills both places in one pass, so a "%1" in a post body stays text.
    // Without a head the page names no owner, which rowsInsideABody() relies on.
    return QStringLiteral("<html><body><div id=\"post_head\" class=\"atl-head\">%1</div>"
                          "<div class=\"atl-main\">%2</div></body></html>")
        .arg(head, rows);
}

// One post as the forum nests it: the info line and the body are both inside "atl-item". `body` is
// markup and is not escaped, so a whole row() can be passed as the body of another.
QString row(const QString &name, const QString &uid, const QString &body)
{
    return QStringLiteral("<div class=\"atl-item\"><div class=\"atl-head\"><div class=\"atl-info\">"
                          "<span>作者：<a uid=\"%2\">%1</a> </span><span>时间：2024-05-01 10:00:00</span></div></div>"
                          "<div class=\"bbs-content\">%3</div></div>")
        .arg(name, uid, body);
}

// What one page gave, gathered so that tests can compare pages without a parser. As it starts out
// it also stands for a page that is no page: no posts, no owner, a null title, zero counts and no
// link.
struct PageRecords {
    QList<std::shared_ptr<BBSPost>> posts;
    std::shared_ptr<BBSPost> owner;
    QString title;
    quint64 views = 0;
    quint64 replies = 0;
    std::shared_ptr<BBSLink> link;
    QVariantMap reply;
};

// Reads a page as the tests need it: address, rule store and video stage are set first, then the
// records are asked for. `center` must outlive the call, as only a pointer is passed. Nil lists
// become empty ones, so a test that cares about nil has to ask the parser itself.
PageRecords readPage(const QByteArray &bytes, const QString &url, BBSParserCenter *center,
                     const QString &declaredCharset = QString())
{
    PageRecords records;
    // An answer that makes no parser leaves the records in their starting state, and the tests of
    // broken pages check just those values.
    const auto parser = morlanContentParser::initWithGBKData(bytes, declaredCharset);
    if (!parser)
        return records;
    parser->setMHtmlUrl(url);
    parser->setParserCenter(center);
    // A new stage for each page, so nothing about videos carries over from one reading to the
    // next.
    parser->setVideoSiteStage(std::make_shared<VideoSiteStage>());
    records.posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
    records.owner = parser->getOwner();
    // The title is the return value, while views and replies are written through the two pointers.
    // If the page has no counts they stay at 0 here; countsAndPaging() uses another start value to
    // see that.
    records.title = parser->getPostsTitleAndPostsReplyInfo(&records.views, &records.replies);
    records.link = parser->getLinkInfo();
    records.reply = parser->getReplyParams().value_or(QVariantMap());
    return records;
}

// The forum's own first page of a thread (tests/data/html/forum-thread.html), as the forum writes
// it: floors with gaps, the 来自 link on some replies, comments under others, ad holders between
// rows, a reply by the owner; and what it holds, post by post.
QString forumThreadPage()
{
    // A missing file gives a null string. forumShapedPage_data() looks for a class name in the
    // page, so that case fails there with a plain cause.
    QFile file(TestEnvironment::dataFile(QStringLiteral("html/forum-thread.html")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// UTF-8 text, turned into QString with fromUtf8 at each use. `text` is only a part of the body and
// is written without blanks, because it is looked for in a body that went through withoutBlanks().
struct ForumReply {
    const char *name;
    const char *uid;
    const char *date;
    const char *floor;
    const char *replyId;
    const char *text;
};

// The second post has floor 3 and the seventh floor 12, so a floor counted from the position of
// the row would be wrong. 晴川阁下 appears twice and the owner 山间听雨 once, which shows that replies are
// neither merged by author nor dropped for being the owner's.
const ForumReply kForumReplies[] = {
    {"晴川阁下", "88231", "2024-05-01 21:40:00", "1", "129380001", "请问停车在哪里方便？"},
    {"西湖边的猫", "90412", "2024-05-01 21:52:13", "3", "129380455", "照片拍得真清楚"},
    {"山间听雨", "4512", "2024-05-01 22:05:40", "7", "129381022", "相机是朋友借的"},
    {"骑行者老周", "77120", "2024-05-02 07:15:02", "8", "129381030", "建议带两条内胎"},
    {"晴川阁下", "88231", "2024-05-02 08:00:00", "9", "129381211", "今天早上去了"},
    {"小满", "100233", "2024-05-02 09:30:45", "11", "129382020", "下周末照着路线走一遍"},
    {"路人甲", "55", "2024-05-02 10:01:10", "12", "129382333", "顶一个"},
};

// Lets a test look for a sentence without knowing how the markup breaks its lines: "北山街 → 断桥"
// becomes "北山街→断桥". The text searched for must be free of blanks as well.
QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// Every start tag with its attributes in the opposite order.
QString attributesReversed(const QString &page)
{
    // Matches only start tags whose attributes all have double-quoted values. Other tags, and
    // those ending in "/>", are copied unchanged with the text between matches.
    static const QRegularExpression tag(QStringLiteral("<([A-Za-z]+)((?:\\s+[^\\s=>]+=\"[^\"]*\")+)(\\s*)>"));
    static const QRegularExpression attribute(QStringLiteral("[^\\s=>]+=\"[^\"]*\""));
    QString out;
    // Index of the first character not yet written to `out`. After each match it moves to the end
    // of that match, so no text is lost or written twice.
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QStringList attributes;
        // Prepending while reading forwards gives the opposite order: <a uid="8" class="x">
        // becomes <a class="x" uid="8">.
        for (QRegularExpressionMatchIterator a = attribute.globalMatch(match.captured(2)); a.hasNext();)
            attributes.prepend(a.next().captured());
        out += QStringView(page).sliced(copied, match.capturedStart() - copied);
        out += QLatin1Char('<') + match.captured(1) + QLatin1Char(' ') + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
        copied = match.capturedEnd();
    }
    // What follows the last match. If nothing matched, `copied` is still 0 and this is the whole
    // page.
    out += QStringView(page).sliced(copied);
    return out;
}

// Tag and attribute names in capitals, values as they are.
QString namesInCapitals(const QString &page)
{
    // Two alternatives: a tag name after "<" or "</" in groups 1 and 2, or an attribute name
    // between a blank and "=" in groups 3 to 5. <a class="x"> becomes <A CLASS="x">, and the value
    // is not touched.
    static const QRegularExpression name(QStringLiteral("(</?)([A-Za-z]+)|(\\s)([A-Za-z_:]+)(=)"));
    QString out;
    qsizetype copied = 0;
    for (QRegularExpressionMatchIterator it = name.globalMatch(page); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(page).sliced(copied, match.capturedStart() - copied);
        // Group 2 is filled only by the first alternative, so it tells which of the two matched.
        // The other groups go back as they were found.
        out += match.hasCaptured(2) && !match.captured(2).isEmpty()
            ? match.captured(1) + match.captured(2).toUpper()
            : match.captured(3) + match.captured(4).toUpper() + match.captured(5);
        copied = match.capturedEnd();
    }
    out += QStringView(page).sliced(copied);
    return out;
}

} // namespace

// initTestCase() fills the members once and the tests only read them. Most tests read a page
// twice, with the shipped rules and with a store that has none, because the built-in queries have
// to give the same records when a rule file lacks a path.
class TestThreadPage : public QObject {
    Q_OBJECT
private:
    // Holds the shipped rules under a raised version number.
    std::unique_ptr<BBSParserCenter> m_rules;
    // Holds no rule but the version, so a parser given this store falls back on its built-in
    // queries.
    std::unique_ptr<BBSParserCenter> m_bare;
    // The served GBK bytes of pages 1 to 3. Page n is at index n - 1.
    QList<QByteArray> m_pages;
    // What the sample thread holds. "pages" is a list with the posts and the owner of each page;
    // title, views, replies and totalPage stand beside it because they are the same on the three
    // pages.
    QVariantMap m_expected;

    // Lends out a store for a table's `rules` column; the class keeps the ownership.
    BBSParserCenter *center(bool rules) const { return rules ? m_rules.get() : m_bare.get(); }

private Q_SLOTS:
    // Qt Test runs this before the other tests and skips them if a check in it fails. A broken
    // setup is therefore reported once, not as many failed pages.
    void initTestCase()
    {
        TestEnvironment::forum();
        // No refresh from the maker's server while the tests read their own rule files.
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
        // Set here so that the outcome does not depend on a stored setting:
        // postBodiesOfTheFixture() looks for picture addresses in the bodies.
        Settings::defaultSetting()->setLoadImage(true);
        m_rules = centerWith(shippedRules());
        m_bare = centerWith({});
        // Without these two checks the tests could read with the same rules twice and still pass.
        // The first store must know the posters path and the second must not.
        QVERIFY(!m_rules->itemsForPath(QStringLiteral("/content/posters")).isEmpty());
        QVERIFY(m_bare->itemsForPath(QStringLiteral("/content/posters")).isEmpty());

        QFile expected(TestEnvironment::dataFile(QStringLiteral("thread/sample-thread-expected.json")));
        QVERIFY(expected.open(QIODevice::ReadOnly));
        m_expected = QJsonDocument::fromJson(expected.readAll()).toVariant().toMap();
        for (int page = 1; page <= 3; ++page) {
            QByteArray type;
            const QByteArray bytes = fetch(kThread.arg(page), &type);
            QVERIFY(!bytes.isEmpty());
            // Served as the forum serves it: GBK bytes, declared so.
            QVERIFY2(type.toLower().contains("gbk"), type.constData());
            // Bytes that are not valid UTF-8 do not survive decoding and encoding again, so the
            // result differs. If it were equal, the page would be plain UTF-8 and the GBK reading
            // would go untested.
            QVERIFY(QString::fromUtf8(bytes).toUtf8() != bytes);
            // The counterpart of the check above: read as GBK, the same bytes give the thread's
            // title.
            QVERIFY(SampleEncoding::fromGbk(bytes).contains(QStringLiteral("五一骑行环西湖")));
            m_pages.append(bytes);
        }
    }

    void fixtureThread_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("rules");
        for (int page = 1; page <= 3; ++page) {
            QTest::addRow("page %d, rule file", page) << page << true;
            QTest::addRow("page %d, built-in", page) << page << false;
        }
    }
    // Holds one page against the expected JSON. Posts and owner are looked up under the page,
    // while title, counts and paging come from the top level.
    void fixtureThread()
    {
        QFETCH(int, page);
        QFETCH(bool, rules);
        const PageRecords records = readPage(m_pages.at(page - 1), kThread.arg(page), center(rules));
        const QVariantMap expected = m_expected.value(QStringLiteral("pages")).toList().at(page - 1).toMap();

        const QVariantList posts = expected.value(QStringLiteral("posts")).toList();
        // Comes before the loop because a failed QCOMPARE returns from the test: below, at(i) is
        // in range for both lists.
        QCOMPARE(records.posts.size(), posts.size());
        for (int i = 0; i < posts.size(); ++i) {
            const QVariantMap want = posts.at(i).toMap();
            QCOMPARE(records.posts.at(i)->rpUserName(), want.value(QStringLiteral("name")).toString());
            QCOMPARE(records.posts.at(i)->rpUserID(), want.value(QStringLiteral("uid")).toString());
            QCOMPARE(records.posts.at(i)->rpDateString(), want.value(QStringLiteral("date")).toString());
            QVERIFY(!records.posts.at(i)->mContentString().isEmpty());
        }
        const QVariantMap owner = expected.value(QStringLiteral("owner")).toMap();
        // Works both ways: a page whose JSON names no owner must not give an owner's post, and one
        // that names an owner must.
        QCOMPARE(bool(records.owner), !owner.isEmpty());
        if (records.owner) {
            QCOMPARE(records.owner->rpUserName(), owner.value(QStringLiteral("name")).toString());
            QCOMPARE(records.owner->rpUserID(), owner.value(QStringLiteral("uid")).toString());
            QCOMPARE(records.owner->rpDateString(), owner.value(QStringLiteral("date")).toString());
            QVERIFY(records.owner->mContentString().contains(QStringLiteral("北山街 → 断桥")));
        }

        QCOMPARE(records.title, m_expected.value(QStringLiteral("title")).toString());
        QCOMPARE(records.views, m_expected.value(QStringLiteral("views")).toULongLong());
        QCOMPARE(records.replies, m_expected.value(QStringLiteral("replies")).toULongLong());
        QVERIFY(records.link);
        QCOMPARE(records.link->currentPage(), page);
        QCOMPARE(records.link->totalPage(), m_expected.value(QStringLiteral("totalPage")).toLongLong());
        // The address of the page is kept only in the forum's own link class, hence the cast from
        // the general one.
        QCOMPARE(std::dynamic_pointer_cast<morlanBBSLink>(records.link)->oldPageURL(), kThread.arg(page));

        // The reply fields describe the thread and not the page. They are the same on the three
        // pages, including the owner's id and name and an address that names page 1.
        QCOMPARE(records.reply.value(QStringLiteral("params.item")).toString(), QStringLiteral("travel"));
        QCOMPARE(records.reply.value(QStringLiteral("params.appBlock")).toString(), QStringLiteral("travel"));
        QCOMPARE(records.reply.value(QStringLiteral("params.artId")).toString(), QStringLiteral("4512378"));
        QCOMPARE(records.reply.value(QStringLiteral("params.postId")).toString(), QStringLiteral("4512378"));
        QCOMPARE(records.reply.value(QStringLiteral("params.preUserId")).toString(), QStringLiteral("4512"));
        QCOMPARE(records.reply.value(QStringLiteral("params.preUserName")).toString(), QStringLiteral("山间听雨"));
        QCOMPARE(records.reply.value(QStringLiteral("params.preTitle")).toString(), records.title);
        // Milliseconds since 1970: 1714512686000 is 2024-05-01 05:31:26 in China's time zone,
        // UTC+8. A reading of the time in another zone would shift this number by whole hours.
        QCOMPARE(records.reply.value(QStringLiteral("params.prePostTime")).toString(), QStringLiteral("1714512686000"));
        QCOMPARE(records.reply.value(QStringLiteral("params.appId")).toString(), QStringLiteral("bbs"));
        QCOMPARE(records.reply.value(QStringLiteral("params.preUrl")).toString(), kThread.arg(1));
        QCOMPARE(records.reply.value(QStringLiteral("params.sourceName")).toString(), QStringLiteral("墨岚论坛"));
        // The content is made anew for each parser, so only the length can be fixed here.
        // replyFieldsWithoutMenu() looks at its form.
        QCOMPARE(records.reply.value(QStringLiteral("params.action")).toString().size(), 82);
        // The five fields that a page without a menu gives too, plus ten about the thread: item,
        // appBlock, artId, postId, preUserId, preUserName, preTitle, prePostTime, appId and
        // preUrl. A field added to the parser has to be counted here.
        QCOMPARE(records.reply.size(), 15);
    }

    // The forum's own page, read post by post in its charsets: every name, id, time, floor, reply
    // id and body, the owner's post, none of the comments, title, counts and paging.
    void forumShapedPage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rules");
        const QString page = forumThreadPage();
        QVERIFY(page.contains(QStringLiteral("item-reply-view")));
        // Changes only the charset that the page declares. How the bytes are encoded is decided
        // below, so the two can be made to agree or not.
        const QString asUtf8 = QString(page).replace(QStringLiteral("charset=gbk"), QStringLiteral("charset=utf-8"));
        for (const bool rules : {true, false}) {
            const char *how = rules ? "rule file" : "built-in";
            QTest::addRow("GBK, %s", how) << SampleEncoding::toGbk(page) << rules;
            QTest::addRow("UTF-8, %s", how) << asUtf8.toUtf8() << rules;
            // Here bytes and declaration disagree: GBK bytes under a meta tag that says utf-8. The
            // expected posts are the same, so the parser may not simply believe the tag.
            QTest::addRow("GBK declaring UTF-8, %s", how) << SampleEncoding::toGbk(asUtf8) << rules;
        }
    }
    void forumShapedPage()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rules);
        const QString url = QStringLiteral("http://bbs.molan.test/post-travel-4512390-1.shtml");
        const PageRecords records = readPage(bytes, url, center(rules));
        // The table has seven replies. The owner's post is not among them, and the comments under
        // some replies must not add to the number.
        QCOMPARE(records.posts.size(), qsizetype(std::size(kForumReplies)));
        for (qsizetype i = 0; i < records.posts.size(); ++i) {
            const ForumReply &want = kForumReplies[i];
            const auto &post = records.posts.at(i);
            const QString at = QStringLiteral("post %1").arg(i);
            QCOMPARE(post->rpUserName(), QString::fromUtf8(want.name));
            QCOMPARE(post->rpUserID(), QString::fromUtf8(want.uid));
            QCOMPARE(post->rpDateString(), QString::fromUtf8(want.date));
            QCOMPARE(post->mFloor(), QString::fromUtf8(want.floor));
            QCOMPARE(post->mReplyID(), QString::fromUtf8(want.replyId));
            // Compared without blanks, so line breaks inside the markup of a body do not matter
            // for the words looked for.
            const QString body = withoutBlanks(post->mContentString());
            QVERIFY2(body.contains(QString::fromUtf8(want.text)), qPrintable(at + QStringLiteral(": ") + body));
            // The tail and the comments below it are no part of the body.
            for (const char *outside : {"举报", "打赏", "评论", "客户端", "停车场", "石子太多"})
                QVERIFY2(!body.contains(QString::fromUtf8(outside)), qPrintable(at + QStringLiteral(": ") + body));
        }
        QVERIFY(records.owner);
        QCOMPARE(records.owner->rpUserName(), QStringLiteral("山间听雨"));
        QCOMPARE(records.owner->rpUserID(), QStringLiteral("4512"));
        QCOMPARE(records.owner->rpDateString(), QStringLiteral("2024-05-01 05:31:26"));
        QVERIFY(withoutBlanks(records.owner->mContentString()).contains(QStringLiteral("路线：北山街→断桥→杨公堤。")));
        // 楼主发言 belongs to the frame around the owner's post and must not end up in its text.
        QVERIFY(!records.owner->mContentString().contains(QStringLiteral("楼主发言")));
        QCOMPARE(records.title, QStringLiteral("【原创】五一骑行环西湖（续）"));
        QCOMPARE(records.views, quint64(2381));
        // The page holds only seven replies and yet 12 is expected, so the number has to come from
        // the page's own count and not from the posts read.
        QCOMPARE(records.replies, quint64(12));
        QCOMPARE(records.link->currentPage(), 1);
        QCOMPARE(records.link->totalPage(), 2);
    }

    // The same page in other spellings reads the same posts: line breaks between tags gone or
    // doubled, attributes in the opposite order, single quotes, names in capitals, CR LF. (A blank
    // between two inline tags is text of the page, which the author line's rule reads.)
    void forumShapedPageInOtherSpellings_data()
    {
        QTest::addColumn<QString>("page");
        const QString page = forumThreadPage();
        // Needs a line break between the two tags. A single blank between tags on one line is not
        // matched, because it is text that the author line's rule reads.
        static const QRegularExpression between(QStringLiteral(">\\s*\\n\\s*<"));
        QTest::newRow("as written") << page;
        QTest::newRow("no line breaks between tags") << QString(page).replace(between, QStringLiteral("><"));
        QTest::newRow("more line breaks between tags") << QString(page).replace(between, QStringLiteral(">\n\t \n<"));
        QTest::newRow("attributes reversed") << attributesReversed(page);
        // Only the quote characters change, so an attribute keeps its value: uid="8" becomes
        // uid='8'.
        QTest::newRow("single quotes") << QString(page).replace(QLatin1Char('"'), QLatin1Char('\''));
        QTest::newRow("names in capitals") << namesInCapitals(page);
        QTest::newRow("CR LF") << QString(page).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        // Two steps: a line break and a tab after a closing quote, then blanks around the equals
        // sign. <a uid="8" class="x"> becomes <a uid = "8", a line break, a tab, then class =
        // "x">.
        QTest::newRow("blanks inside tags") << QString(page).replace(QStringLiteral("\" "), QStringLiteral("\"\n\t "))
                                                   .replace(QStringLiteral("=\""), QStringLiteral(" = \""));
    }
    void forumShapedPageInOtherSpellings()
    {
        QFETCH(QString, page);
        const QString url = QStringLiteral("http://bbs.molan.test/post-travel-4512390-1.shtml");
        for (const bool rules : {true, false}) {
            const PageRecords records = readPage(SampleEncoding::toGbk(page), url, center(rules));
            QStringList read;
            // One string per post, for instance "晴川阁下/88231/1/129380001". The comparison of the
            // lists covers number, order and fields at once, and a failure names the post that
            // differs.
            for (const auto &post : records.posts)
                read << QStringLiteral("%1/%2/%3/%4").arg(post->rpUserName(), post->rpUserID(), post->mFloor(), post->mReplyID());
            QStringList want;
            for (const ForumReply &reply : kForumReplies)
                want << QStringLiteral("%1/%2/%3/%4").arg(QString::fromUtf8(reply.name), QString::fromUtf8(reply.uid),
                                                          QString::fromUtf8(reply.floor), QString::fromUtf8(reply.replyId));
            QCOMPARE(read, want);
            QVERIFY(records.owner);
            QCOMPARE(records.owner->rpUserName(), QStringLiteral("山间听雨"));
        }
    }

    // Goes further than fixtureThread() in one point: the bodies must be equal to the character,
    // while the expected JSON does not hold them. A change to a rule or to a built-in query that
    // alters only one side shows up here.
    void rulesAndBuiltInGiveTheSameRecords()
    {
        for (int page = 1; page <= 3; ++page) {
            const PageRecords byRules = readPage(m_pages.at(page - 1), kThread.arg(page), m_rules.get());
            const PageRecords builtIn = readPage(m_pages.at(page - 1), kThread.arg(page), m_bare.get());
            QCOMPARE(byRules.posts.size(), builtIn.posts.size());
            for (int i = 0; i < byRules.posts.size(); ++i) {
                QCOMPARE(byRules.posts.at(i)->rpUserName(), builtIn.posts.at(i)->rpUserName());
                QCOMPARE(byRules.posts.at(i)->rpUserID(), builtIn.posts.at(i)->rpUserID());
                QCOMPARE(byRules.posts.at(i)->rpDateString(), builtIn.posts.at(i)->rpDateString());
                QCOMPARE(byRules.posts.at(i)->mContentString(), builtIn.posts.at(i)->mContentString());
            }
            QCOMPARE(bool(byRules.owner), bool(builtIn.owner));
            if (byRules.owner)
                QCOMPARE(byRules.owner->mContentString(), builtIn.owner->mContentString());
        }
    }

    // A post of the sample thread's first page written to take the page over: the page still
    // gives its 24 posts by their authors, the owner's post and the paging record, and the
    // hostile post ends where the next one begins.
    void hostileBodyKeepsThePage_data()
    {
        // Only `body` and the rule set vary. The page around the body stays the sample thread's
        // first page, so the expected posts are those of that page.
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("rules");
        for (const HostileBodies::Case &c : HostileBodies::pageTakers()) {
            QTest::addRow("%s, rule file", qPrintable(c.name)) << c.body << true;
            QTest::addRow("%s, built-in", qPrintable(c.name)) << c.body << false;
        }
    }
    void hostileBodyKeepsThePage()
    {
        QFETCH(QString, body);
        QFETCH(bool, rules);
        const PageRecords records = readPage(HostileBodies::threadPageBytes(body, HostileBodies::ContentRoute::BuiltIn),
                                             HostileBodies::threadUrl(), center(rules));
        // at(0) is page 1, the page that the body is written into. Its expected names are used
        // unchanged, because the body may add or remove no post.
        const QVariantMap expected = m_expected.value(QStringLiteral("pages")).toList().at(0).toMap();
        const QVariantList posts = expected.value(QStringLiteral("posts")).toList();
        QCOMPARE(records.posts.size(), posts.size());
        for (int i = 0; i < posts.size(); ++i) {
            QCOMPARE(records.posts.at(i)->rpUserName(), posts.at(i).toMap().value(QStringLiteral("name")).toString());
            QCOMPARE(records.posts.at(i)->rpUserID(), posts.at(i).toMap().value(QStringLiteral("uid")).toString());
        }
        // The marker has to stay in the second post: the one before must not have it. Together
        // with the last post's own words below, this shows that the bodies have not run into each
        // other.
        QVERIFY(!records.posts.at(0)->mContentString().contains(HostileBodies::markerText()));
        QVERIFY(records.posts.at(1)->mContentString().contains(HostileBodies::markerText()));
        QVERIFY(records.posts.last()->mContentString().contains(QStringLiteral("停车在哪里方便")));
        QVERIFY(records.owner);
        QCOMPARE(records.owner->rpUserName(), QStringLiteral("山间听雨"));
        QVERIFY(records.owner->mContentString().contains(QStringLiteral("北山街 → 断桥")));
        QCOMPARE(records.title, m_expected.value(QStringLiteral("title")).toString());
        QCOMPARE(records.link->currentPage(), 1);
        QCOMPARE(records.link->totalPage(), m_expected.value(QStringLiteral("totalPage")).toLongLong());
    }

    // A post row written inside a body, whatever the body leaves open and wherever the page ends,
    // is that body's content: the page gives its own 24 posts by their authors, and only the
    // owner's own posts carry the owner's name. Harmless bodies in the same places keep them too.
    void rowsWrittenInABody_data()
    {
        QTest::addColumn<QString>("body");
        // The place in the page as a number; the test turns it back into HostileBodies::Place.
        QTest::addColumn<int>("place");
        QTest::addColumn<bool>("rules");
        for (const HostileBodies::RowShape &shape : HostileBodies::rowShapes()) {
            QTest::addRow("%s, rule file", qPrintable(shape.name)) << shape.body << int(shape.place) << true;
            QTest::addRow("%s, built-in", qPrintable(shape.name)) << shape.body << int(shape.place) << false;
        }
    }
    void rowsWrittenInABody()
    {
        QFETCH(QString, body);
        QFETCH(int, place);
        QFETCH(bool, rules);
        const auto where = HostileBodies::Place(place);
        const PageRecords records = readPage(SampleEncoding::toGbk(HostileBodies::threadPage(body, where)),
                                             HostileBodies::threadUrl(), center(rules));
        const QVariantList posts =
            m_expected.value(QStringLiteral("pages")).toList().at(0).toMap().value(QStringLiteral("posts")).toList();
        // The names are gathered first and compared as a list. One extra or missing row then shows
        // with its name, which a plain count would hide.
        QStringList expected;
        for (const QVariant &post : posts)
            expected << post.toMap().value(QStringLiteral("name")).toString();
        QStringList read;
        for (const auto &post : records.posts)
            read << post->rpUserName();
        QCOMPARE(read, expected);
        // The index of the one post whose body may hold the forged text 伪造: 0 for
        // Place::SecondPost, otherwise the last. The loop below wants the other bodies free of it
        // and the user ids unchanged.
        const qsizetype hostile = where == HostileBodies::Place::SecondPost ? 0 : records.posts.size() - 1;
        for (qsizetype i = 0; i < records.posts.size(); ++i) {
            QCOMPARE(records.posts.at(i)->rpUserID(), posts.at(i).toMap().value(QStringLiteral("uid")).toString());
            if (i != hostile)
                QVERIFY2(!records.posts.at(i)->mContentString().contains(QStringLiteral("伪造")), qPrintable(read.at(i)));
        }
        QVERIFY(records.posts.at(1)->mContentString().contains(HostileBodies::markerText()));
        QVERIFY(records.owner);
        QCOMPARE(records.owner->rpUserName(), QStringLiteral("山间听雨"));
        QVERIFY(records.owner->mContentString().contains(QStringLiteral("北山街 → 断桥")));
        QCOMPARE(records.link->totalPage(), m_expected.value(QStringLiteral("totalPage")).toLongLong());
    }

    // A row inside another row's body is that body's content, unless the body never ended: then
    // libxml2 nested every later row in it, and they are posts of their own.
    void rowsInsideABody_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("names");
        // A complete row with an author, an id and a body of its own. Read as a post it would add
        // 管理员 to the names, and no case below expects that name.
        const QString forged = row(QStringLiteral("管理员"), QStringLiteral("1"), QStringLiteral("锁定"));
        // The first body is the text 正文 followed by a whole row. Three rows stand in the markup,
        // but only 甲 and 乙 are posts.
        QTest::newRow("a row written in a body")
            << row(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("正文") + forged) + row(QStringLiteral("乙"), QStringLiteral("3"), QStringLiteral("后"))
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        // The same in the last row, where no later row of the page follows to show where the body
        // ended.
        QTest::newRow("a row written in the last body")
            << row(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("前")) + row(QStringLiteral("乙"), QStringLiteral("3"), forged)
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        // Two levels deep: 甲's body holds 丙's row, whose body holds the forged one. A check of the
        // nearest enclosing row alone would not do; what counts is whether a row lies in a body at
        // all.
        QTest::newRow("a row in a row in a body")
            << row(QStringLiteral("甲"), QStringLiteral("2"), row(QStringLiteral("丙"), QStringLiteral("4"), forged))
                   + row(QStringLiteral("乙"), QStringLiteral("3"), QStringLiteral("后"))
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙")};
        // The opposite case. The table cell is left open, so 乙 and 丙 end up inside 甲's body in the
        // tree although they are rows of the page. Leaving out whatever is nested would lose two
        // posts here.
        QTest::newRow("a body that never ended")
            << row(QStringLiteral("甲"), QStringLiteral("2"), QStringLiteral("<table><tr><td>未完")) + row(QStringLiteral("乙"), QStringLiteral("3"), QStringLiteral("后"))
                   + row(QStringLiteral("丙"), QStringLiteral("4"), QStringLiteral("再后"))
            << QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
    }
    void rowsInsideABody()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, names);
        for (const bool rules : {true, false}) {
            // The closing paragraph puts content after the last row, so the last body is not also
            // the end of the page.
            const PageRecords records = readPage(SampleEncoding::toGbk(pageWith(rows + QStringLiteral("<p>页尾</p>"))),
                                                 kThread.arg(1), center(rules));
            QStringList read;
            for (const auto &post : records.posts)
                read << post->rpUserName();
            QCOMPARE(read, names);
            // pageWith() was given no head, and the rows' authors are marked 作者, so no post may be
            // taken for the owner's.
            QVERIFY(!records.owner);
        }
    }

    // The sample thread's GBK bytes, declared wrongly by its meta tag or by the server, read as
    // the honest page reads.
    void mislabelledPages_data()
    {
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("header");
        // Literals in a QString column become QString, so "" is an empty text here. It means that
        // this side makes no false claim.
        QTest::newRow("meta says utf-8") << "utf-8" << "";
        QTest::newRow("meta says big5") << "big5" << "";
        QTest::newRow("meta says ISO-8859-1") << "ISO-8859-1" << "";
        QTest::newRow("server says utf-8") << "" << "utf-8";
        QTest::newRow("both say utf-8") << "utf-8" << "UTF-8";
        QTest::newRow("server says big5, meta ISO-8859-1") << "ISO-8859-1" << "big5";
    }
    void mislabelledPages()
    {
        QFETCH(QString, meta);
        QFETCH(QString, header);
        QUrl url(QStringLiteral("http://bbs.molan.test/mislabelled/post-travel-4512378-1.shtml"));
        // The two query values carry the wrong charsets for the meta tag and for the header. The
        // test checks below that both arrived as asked.
        url.setQuery(QStringLiteral("meta=%1&header=%2").arg(meta, header));
        QByteArray type;
        const QByteArray bytes = fetch(url.toString(), &type);
        QVERIFY(!bytes.isEmpty());
        if (!meta.isEmpty())
            QVERIFY(bytes.contains("charset=" + meta.toLatin1()));
        const QString declared = VLCharsetConvert::charsetFromContentType(QString::fromLatin1(type));
        // The charset keeps the case the server wrote: "UTF-8" is expected back as "UTF-8". A
        // Content-Type without a charset gives an empty string.
        QCOMPARE(declared, header.isEmpty() ? QString() : header);

        // The measure for the others: the page as first fetched, read without a declared charset.
        const PageRecords honest = readPage(m_pages.at(0), kThread.arg(1), m_rules.get());
        const PageRecords read = readPage(bytes, kThread.arg(1), m_rules.get(), declared);
        // Makes sure there is something to compare, as two pages without posts would be equal too.
        QVERIFY(honest.posts.size() > 3);
        QCOMPARE(read.posts.size(), honest.posts.size());
        for (int i = 0; i < honest.posts.size(); ++i) {
            QCOMPARE(read.posts.at(i)->rpUserName(), honest.posts.at(i)->rpUserName());
            QCOMPARE(read.posts.at(i)->rpDateString(), honest.posts.at(i)->rpDateString());
            QCOMPARE(read.posts.at(i)->mContentString(), honest.posts.at(i)->mContentString());
        }
        QVERIFY(read.owner);
        QCOMPARE(read.owner->mContentString(), honest.owner->mContentString());
        QCOMPARE(read.title, m_expected.value(QStringLiteral("title")).toString());
        QCOMPARE(read.views, honest.views);
        QCOMPARE(read.replies, honest.replies);
    }

    // Looks at what the parser makes of the markup in the bodies: pictures, players, scripts,
    // links and quotes. It uses the shipped rules only; rulesAndBuiltInGiveTheSameRecords() ties
    // the built-in queries to the same bodies.
    void postBodiesOfTheFixture()
    {
        const PageRecords first = readPage(m_pages.at(0), kThread.arg(1), m_rules.get());
        const QString owner = first.owner->mContentString();
        // Pictures: the real address from "original"; a picture with only "src" keeps it.
        QVERIFY(owner.contains(QStringLiteral("src=\"http://photo.molan.test/thread/2024/0501/xihu-morning-01.jpg\"")));
        QVERIFY(owner.contains(QStringLiteral("src=\"http://photo.molan.test/thread/2024/0501/baidi-willow.jpg\"")));
        // The address of the waiting picture in "src" has to be replaced. If it were left beside
        // the real one, this check would fail.
        QVERIFY(!owner.contains(QStringLiteral("loading.gif")));
        QVERIFY(owner.contains(QStringLiteral("src=\"http://bbs.molan.test/images/face/12.gif\"")));
        // Goes one step past the text: the address left in the body is fetched and must decode as
        // a picture.
        QVERIFY(!QImage::fromData(fetch(QStringLiteral("http://bbs.molan.test/images/face/12.gif"))).isNull());
        // The player script became a video and went; the mobile site's download link went; the
        // link to another thread stayed.
        QVERIFY(owner.contains(QStringLiteral("<source src=\"http://video.molan.test/ride/xihu-ride.mp4\" type=\"video/mp4\"")));
        QVERIFY(!owner.contains(QStringLiteral("<script")));
        QVERIFY(!owner.contains(QStringLiteral("/web/download")));
        // Set against the removed download link above: taking out links must not reach those that
        // lead to other threads.
        QVERIFY(owner.contains(QStringLiteral("href=\"http://bbs.molan.test/post-travel-3398121-1.shtml\"")));
        // A quote keeps its markup.
        QVERIFY(first.posts.at(4)->mContentString().contains(QStringLiteral("class=\"user-content-quote\"")));
        // The Youku player became a video of its playlist.
        QVERIFY(first.posts.at(10)->mContentString().contains(
            QStringLiteral("<video src=\"http://v.youku.test/player/getRealM3U8/vid/XNjYxMjM0NTY4/type/video.m3u8\"")));
        // The player element has to be replaced, not merely followed by a video.
        QVERIFY(!first.posts.at(10)->mContentString().contains(QStringLiteral("<embed")));

        // Every player of the thread became a video (Tudou's has two parts); the posted video
        // element stays one; no flash object or script is left.
        const QList<int> videosPerPage{5, 3, 2};
        for (int page = 1; page <= 3; ++page) {
            const PageRecords records = readPage(m_pages.at(page - 1), kThread.arg(page), m_rules.get());
            // The owner's post is not in `posts`, so its body has to be added by hand. On a page
            // without an owner the text starts empty.
            QString all = records.owner ? records.owner->mContentString() : QString();
            for (const auto &post : records.posts)
                all += post->mContentString();
            // Counts opening tags over the whole page: 5, 3 and 2. A player with two parts counts
            // twice, so this is the number of videos and not of players.
            QCOMPARE(all.count(QStringLiteral("<video")), videosPerPage.at(page - 1));
            QVERIFY(!all.contains(QStringLiteral("<embed")));
            QVERIFY(!all.contains(QStringLiteral("<script")));
            QVERIFY(!all.contains(QStringLiteral("javascript:")));
        }
    }

    void pagesThatAreNoThreadPage_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The hardest of these pages: it has thread links, an author and a next page in the
        // forum's own markup. Still no posts, title or paging may be read from it.
        QTest::newRow("board list") << SampleEncoding::toGbk(QStringLiteral(
            "<html><body><div class=\"mt5\"><table><tr><td class=\"td-title\"><a href=\"/post-travel-1-1.shtml\">帖子</a>"
            "</td><td><a class=\"author\">某人</a></td></tr></table></div>"
            "<div class=\"links\"><a href=\"/list-travel-2.shtml\">下一页</a></div></body></html>"));
        QTest::newRow("error page") << SampleEncoding::toGbk(QStringLiteral(
            "<html><head><title>出错了</title></head><body><h1>503 Service Unavailable</h1>"
            "<p>服务器繁忙，请稍后再试</p></body></html>"));
        QTest::newRow("head only") << QByteArray("<html><head><title>x</title></head></html>");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("plain text") << QByteArray("Bad Gateway");
    }
    void pagesThatAreNoThreadPage()
    {
        QFETCH(QByteArray, bytes);
        for (const bool rules : {true, false}) {
            const PageRecords records = readPage(bytes, kThread.arg(1), center(rules));
            QVERIFY(records.posts.isEmpty());
            QVERIFY(!records.owner);
            // Asks for null and not just empty, so "no title found" stays different from a title
            // without text.
            QVERIFY(records.title.isNull());
            QCOMPARE(records.views, 0u);
            // A page that makes no parser has no link. If there is one, it must be the plain
            // default, page 1 of 1, even for the board list with its next page link.
            if (records.link) {
                QCOMPARE(records.link->currentPage(), 1);
                QCOMPARE(records.link->totalPage(), 1);
            }
        }
    }

    void truncatedPages_data()
    {
        QTest::addColumn<QString>("cutBefore");
        // An upper limit, not an exact number: whether the last post before the cut is still given
        // is left open.
        QTest::addColumn<int>("postsAtMost");
        // Cut in the page head: nothing of the thread yet.
        QTest::newRow("in the head") << "<div id=\"main\">" << 0;
        // Cut inside a post: the posts before the cut, each whole.
        QTest::newRow("inside a post") << "沙发！照片拍得真清楚" << 1;
        QTest::newRow("inside a tag") << "class=\"atl-item\" _host=\"晴川阁下\"" << 0;
    }
    void truncatedPages()
    {
        QFETCH(QString, cutBefore);
        QFETCH(int, postsAtMost);
        const QString text = SampleEncoding::fromGbk(m_pages.at(0));
        const qsizetype cut = text.indexOf(cutBefore);
        QVERIFY(cut > 0);
        // Seven characters of the marker stay, so the cut falls inside it: "<div id", "沙发！照片拍得" or
        // class=" with its quote still open. Cutting the decoded text keeps the GBK characters
        // whole; the parser meets broken markup, not broken bytes.
        const QByteArray bytes = SampleEncoding::toGbk(text.left(cut + 7));
        for (const bool rules : {true, false}) {
            const PageRecords records = readPage(bytes, kThread.arg(1), center(rules));
            QVERIFY(records.posts.size() <= postsAtMost);
            // A post that survives the cut must have its author. Half a row without a name may not
            // be given as a post.
            for (const auto &post : records.posts)
                QVERIFY(!post->rpUserName().isEmpty());
        }
    }

    void ownerFromTheHeadWhenARowHasNoInfo()
    {
        // Three rows, one without its own info: two posts and the owner's post from the head.
        const QString head = QStringLiteral("<div class=\"atl-head\"><div class=\"atl-info\"><span>楼主：<a uid=\"7\">楼主甲</a> "
                                            "</span><span>时间：2024-05-01 08:00:00</span></div></div>");
        // The first row has a body but no info line. It is the owner's text, and name, id and time
        // have to come from the head in front of it.
        const QString page = QStringLiteral("<html><body>%1<div class=\"atl-item\"><div class=\"bbs-content\">正文</div></div>%2%3</body></html>")
                                 .arg(head, row(QStringLiteral("乙"), QStringLiteral("8"), QStringLiteral("回复一")),
                                      row(QStringLiteral("丙"), QStringLiteral("9"), QStringLiteral("回复二")));
        const PageRecords records = readPage(SampleEncoding::toGbk(page), kThread.arg(1), m_bare.get());
        // The row without info is not counted as a post, which leaves 乙 and 丙.
        QCOMPARE(records.posts.size(), 2);
        QCOMPARE(records.posts.at(1)->rpUserName(), QStringLiteral("丙"));
        QVERIFY(records.owner);
        QCOMPARE(records.owner->rpUserName(), QStringLiteral("楼主甲"));
        QCOMPARE(records.owner->rpUserID(), QStringLiteral("7"));
        // The rows say 10:00:00 and the head 08:00:00, so this value shows which of them was read.
        QCOMPARE(records.owner->rpDateString(), QStringLiteral("2024-05-01 08:00:00"));
        QVERIFY(records.owner->mContentString().contains(QStringLiteral("正文")));
    }

    void countsAndPaging_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QVariantMap>("rules");
        QTest::addColumn<qint64>("views");
        QTest::addColumn<qint64>("replies");
        QTest::addColumn<qint64>("current");
        QTest::addColumn<qint64>("total");
        // Holds two possible view counts: 321 in the text of the head and 900 in a block that only
        // a rule points to. The breaks and blanks around the numbers belong to the test.
        const QString info = QStringLiteral("<div id=\"post_head\"><div class=\"atl-info\"><span>访问数： 321</span>\n  "
                                            "<span>回复数：\n 45</span></div>"
                                            "<div class=\"p\" title=\"rule\">900</div></div>");
        // Current page and page count stand in different places: 12 is the text of the strong
        // element, 37 the last argument in the form's onsubmit.
        const QString pages = QStringLiteral("<div class=\"atl-pages\"><form onsubmit=\"return goPage(this,'a',1, 37);\">"
                                             "<a>1</a><strong>12</strong></form></div>");
        // Builds a rule in the three-part notation of the rule file: where to start, the path to
        // search, and what to take, here the whole text of the match.
        const auto rule = [](const QString &xpath) {
            return QStringLiteral("{{scope:body}}-|-{{xpath:%1}}-|-{{getscope:alltext:nil}}").arg(xpath);
        };
        const QVariantMap viewsRule{{QStringLiteral("content"),
                                     QVariantMap{{QStringLiteral("info"),
                                                  QVariantMap{{QStringLiteral("access"), rule(QStringLiteral("//div[@class='p']"))}}}}}};
        // A paging entry is a list of maps with a "path", while the views rule above is a plain
        // string under its key. The two shapes must not be mixed up.
        const auto pagingRule = [&rule](const QString &key, const QString &xpath) {
            return QVariantMap{{key, QVariantList{QVariantMap{{QStringLiteral("path"), rule(xpath)}}}}};
        };
        QVariantMap paging = pagingRule(QStringLiteral("currentPage"), QStringLiteral("//span[@class='cur']"));
        // Merges the second key into the map, so `paging` ends with both currentPage and
        // totalPage.
        paging.insert(pagingRule(QStringLiteral("totalPage"), QStringLiteral("//span[@class='all']")));
        const QVariantMap pagingRules{{QStringLiteral("content"), QVariantMap{{QStringLiteral("nextLink"), paging}}}};
        const QVariantMap totalRule{
            {QStringLiteral("content"),
             QVariantMap{{QStringLiteral("nextLink"), pagingRule(QStringLiteral("totalPage"), QStringLiteral("//span[@class='all']"))}}}};
        // The texts are deliberately not bare numbers: " 4 " has blanks around it and "9页" a unit
        // behind it. Expected are 4 and 9.
        const QString ruledPages = QStringLiteral("<p><span class=\"cur\"> 4 </span><span class=\"all\">9页</span></p>");

        // Without rules the values come from the page itself: 321 and 45 from the head, 12 and 37
        // from the form.
        QTest::newRow("head counts and form") << QStringLiteral("<html><body>%1%2</body></html>").arg(info, pages) << QVariantMap()
                                              << qint64(321) << qint64(45) << qint64(12) << qint64(37);
        // Only the views change, from 321 to 900. The replies still come from the head, so a rule
        // for one value does not turn off the built-in reading of the other.
        QTest::newRow("a rule gives the views") << QStringLiteral("<html><body>%1%2</body></html>").arg(info, pages) << viewsRule
                                                << qint64(900) << qint64(45) << qint64(12) << qint64(37);
        // Rule texts are read for their leading number, as the forum writes them.
        QTest::newRow("rules give the paging") << QStringLiteral("<html><body>%1%2</body></html>").arg(ruledPages, pages)
                                               << pagingRules << qint64(-1) << qint64(-1) << qint64(4) << qint64(9);
        // The rule covers the page count alone. The result is mixed: 9 from the rule and 12 from
        // the form.
        QTest::newRow("a rule gives the page count") << QStringLiteral("<html><body>%1%2</body></html>").arg(ruledPages, pages)
                                                     << totalRule << qint64(-1) << qint64(-1) << qint64(12) << qint64(9);
        // -1 stands for a count that the parser did not write. Paging has a default instead, page
        // 1 of 1.
        QTest::newRow("nothing") << QStringLiteral("<html><body><p>x</p></body></html>") << QVariantMap() << qint64(-1)
                                 << qint64(-1) << qint64(1) << qint64(1);
    }
    void countsAndPaging()
    {
        QFETCH(QString, page);
        QFETCH(QVariantMap, rules);
        QFETCH(qint64, views);
        QFETCH(qint64, replies);
        QFETCH(qint64, current);
        QFETCH(qint64, total);
        // Declared before the parser, so it is destroyed after it: the parser is given only a bare
        // pointer to the store.
        std::unique_ptr<BBSParserCenter> ruled;
        if (!rules.isEmpty())
            ruled = centerWith(rules);
        const auto parser = morlanContentParser::initWithGBKData(SampleEncoding::toGbk(page));
        QVERIFY(parser);
        parser->setMHtmlUrl(kThread.arg(1));
        parser->setParserCenter(ruled ? ruled.get() : m_bare.get());
        // Starts at the largest value, which is what quint64(views) gives for -1. A count that was
        // left alone can so be told from one that was set to 0.
        quint64 gotViews = quint64(-1);
        quint64 gotReplies = quint64(-1);
        parser->getPostsTitleAndPostsReplyInfo(&gotViews, &gotReplies);
        QCOMPARE(gotViews, quint64(views));
        QCOMPARE(gotReplies, quint64(replies));
        const auto link = parser->getLinkInfo();
        QCOMPARE(link->currentPage(), current);
        QCOMPARE(link->totalPage(), total);
    }

    void replyFieldsWithoutMenu()
    {
        const auto parser = morlanContentParser::initWithHTMLString(QStringLiteral("<html><body><p>x</p></body></html>"));
        const QVariantMap fields = parser->getReplyParams().value_or(QVariantMap());
        // QVariantMap keeps its keys sorted, so the list has to be in that order. These five
        // fields do not depend on the page; the thread's own fields are left out when there is no
        // menu, not added empty.
        QCOMPARE(fields.keys(), (QStringList{QStringLiteral("params.action"), QStringLiteral("params.bScore"),
                                             QStringLiteral("params.bWeiBo"), QStringLiteral("params.sourceName"),
                                             QStringLiteral("params.type")}));
        QCOMPARE(fields.value(QStringLiteral("params.type")).toString(), QStringLiteral("3"));
        // The trace is made once per parser and starts with the 13-digit stamp.
        const QString action = fields.value(QStringLiteral("params.action")).toString();
        QCOMPARE(action.size(), 82);
        // Six commas, so seven parts.
        QCOMPARE(action.count(QLatin1Char(',')), 6);
        QVERIFY(IcuRegex(QStringLiteral("^\\d{13},")).contains(action));
        // Reading the posts in between must not make a new trace: retAction() has to return the
        // text that the reply fields already carry.
        parser->getAllPost();
        QCOMPARE(parser->retAction(), action);
        QCOMPARE(parser->getReplyURL(), QStringLiteral("http://bbs.molan.test/api?method=bbs.ice.reply"));
    }

    void stampsAndThreadLinks()
    {
        // The digits are random, so one call proves little; 3000 calls make a value of the wrong
        // width or range likely to show. A number such as 7 would have to come as "007" to pass.
        for (int i = 0; i < 3000; ++i) {
            const QString digits = morlanContentParser::random3Text();
            QCOMPARE(digits.size(), 3);
            QVERIFY(digits.toInt() < 899);
        }
        QCOMPARE(morlanContentParser::datetime13().size(), 13);
        // No page is loaded into this parser: whether an address is a thread of the forum is
        // decided from the address alone.
        morlanContentParser parser;
        QVERIFY(parser.isInnerItem(QStringLiteral("http://bbs.molan.test/post-travel-3398121-1.shtml")));
        // The board part may hold an underscore and digits, and a fragment after ".shtml" does no
        // harm.
        QVERIFY(parser.isInnerItem(QStringLiteral("http://bbs.molan.test/post-no_05-12-3.shtml#top")));
        QVERIFY(!parser.isInnerItem(QStringLiteral("http://bbs.molan.test/list-travel-1.shtml")));
        // An unescaped dot in the pattern would take the X for the dot of the host name and let
        // this address through.
        QVERIFY(!parser.isInnerItem(QStringLiteral("http://bbsXmolan.test/post-travel-1-1.shtml")));
        // The path is that of a thread, but the host is not the forum's, so the path alone is not
        // enough.
        QVERIFY(!parser.isInnerItem(QStringLiteral("http://www.molan.test/post-travel-1-1.shtml")));
        QVERIFY(!parser.isInnerItem(QString()));
    }
};

MOLAN_TEST_MAIN(TestThreadPage)
#include "tst_thread_page.moc"
