// What the sample forum keeps of what is posted while it runs, read back as the app reads the
// forum (its list and thread parsers): a new thread, from the app's composer through the forum's
// API or from the forum's mobile form, listed first on its board's first page (a generated board
// or a hand-written one) and nowhere else, its page showing the text and the uploaded picture, the
// picture served at each of its addresses; a reply, through the API or the mobile form, ending the
// thread's last page (on a new page once the last one is full) and counted in the thread's head
// and its list row; the mobile thread page showing the same posts; and posts the forum refuses
// leaving nothing behind; a posted reply written as the forum writes every post.
#include "MolanTest.h"
#include "SampleForum.h"
#include "SampleForumClient.h"
#include "SampleListedThread.h"

#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/morlanContentParser.h"
#include "forum/parsers/morlanTopicParser.h"

#include <QBuffer>
#include <QEventLoop>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>

namespace {

const QString Forum = QStringLiteral("http://bbs.molan.test");
using namespace SampleForumClient;

Answer get(QNetworkAccessManager &nam, const QString &url)
{
    return finished(nam.get(request(url, false)));
}

// A picture of its own colour, as a camera leaves it.
QByteArray photo(const QString &seed)
{
    QImage image(320, 200, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(QRgb(qHash(seed)) | 0xff000000u));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

// Uploads the picture to the photo service as the app does; answers its medium address.
QString upload(QNetworkAccessManager &nam, const QByteArray &jpeg)
{
    auto *parts = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    const auto field = [parts](const QByteArray &name, const QByteArray &value) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"") + name + '"');
        part.setBody(value);
        parts->append(part);
    };
    field("gid", QByteArray());
    field("app", "bbs");
    QHttpPart file;
    file.setHeader(QNetworkRequest::ContentDispositionHeader, QByteArray("form-data; name=\"file\"; filename=\"lake.jpg\""));
    file.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("image/jpeg"));
    file.setBody(jpeg);
    parts->append(file);
    QNetworkReply *reply = nam.post(request(QStringLiteral("http://photo.molan.test/photo?act=uploadphoto&watermark=1"), true), parts);
    parts->setParent(reply);
    const QJsonObject answer = QJsonDocument::fromJson(finished(reply).body).object();
    const QJsonArray photos = answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("photo")).toArray();
    return photos.isEmpty() ? QString() : photos.first().toObject().value(QStringLiteral("mediumurl")).toString();
}

QList<std::shared_ptr<BBSItem>> listed(QNetworkAccessManager &nam, const QString &url)
{
    const auto parser = morlanTopicParser::initWithGBKData(get(nam, url).body);
    if (!parser)
        return {};
    parser->setMHtmlUrl(url);
    return parser->getAllItems().value_or(QList<std::shared_ptr<BBSItem>>());
}

QStringList titles(const QList<std::shared_ptr<BBSItem>> &items)
{
    QStringList shown;
    for (const auto &item : items)
        shown << item->title();
    return shown;
}

// A thread page as the reader reads it.
struct ThreadPage {
    int status = 0;
    QString title;
    quint64 replies = 0;
    qint64 page = 0;
    qint64 pages = 0;
    std::shared_ptr<BBSPost> owner;
    QList<std::shared_ptr<BBSPost>> posts;
};

ThreadPage threadPage(QNetworkAccessManager &nam, const QString &url)
{
    const Answer answer = get(nam, url);
    ThreadPage page{answer.status};
    const auto parser = morlanContentParser::initWithGBKData(answer.body);
    if (answer.status != 200 || !parser)
        return page;
    parser->setMHtmlUrl(url);
    page.posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
    page.owner = parser->getOwner();
    quint64 views = 0;
    page.title = parser->getPostsTitleAndPostsReplyInfo(&views, &page.replies);
    if (const std::shared_ptr<BBSLink> link = parser->getLinkInfo()) {
        page.page = link->currentPage();
        page.pages = link->totalPage();
    }
    return page;
}

// The thread id of a listed row.
qint64 idOf(const std::shared_ptr<BBSItem> &item)
{
    static const QRegularExpression address(QStringLiteral("/post-\\w+-(\\d+)-1\\.shtml$"));
    return item ? address.match(item->urlString()).captured(1).toLongLong() : 0;
}

QString threadUrl(const QString &board, qint64 id, int page)
{
    return Forum + QStringLiteral("/post-%1-%2-%3.shtml").arg(board).arg(id).arg(page);
}

// The item of `items` titled `title`, or null.
std::shared_ptr<BBSItem> titled(const QList<std::shared_ptr<BBSItem>> &items, const QString &title)
{
    for (const auto &item : items) {
        if (item->title() == title)
            return item;
    }
    return nullptr;
}

// Posts a thread the way the row names: "api" as the app's composer sends it, "mobile" through the
// forum's mobile form.
Answer postThread(QNetworkAccessManager &nam, const QString &way, const QString &board, const QString &title, const QString &text,
                  bool loggedIn = true)
{
    if (way == QLatin1String("api")) {
        return postForm(nam, Forum + QStringLiteral("/api?method=bbs.ice.compose"),
                        {{QStringLiteral("params.item"), board}, {QStringLiteral("params.subitem"), QString()},
                         {QStringLiteral("params.title"), title}, {QStringLiteral("params.content"), text + QStringLiteral("   \\n")},
                         {QStringLiteral("params.bScore"), QStringLiteral("true")}},
                        false, loggedIn);
    }
    return postForm(nam, Forum + QStringLiteral("/m/compose.jsp"),
                    {{QStringLiteral("item"), board}, {QStringLiteral("sub"), board}, {QStringLiteral("title"), title},
                     {QStringLiteral("content"), text}},
                    true, loggedIn);
}

Answer postReply(QNetworkAccessManager &nam, const QString &way, const QString &board, qint64 id, const QString &text)
{
    if (way == QLatin1String("api")) {
        return postForm(nam, Forum + QStringLiteral("/api?method=bbs.ice.reply"),
                        {{QStringLiteral("params.item"), board}, {QStringLiteral("params.appBlock"), board},
                         {QStringLiteral("params.artId"), QString::number(id)}, {QStringLiteral("params.postId"), QString::number(id)},
                         {QStringLiteral("params.content"), text}, {QStringLiteral("params.title"), text}},
                        false);
    }
    return postForm(nam, Forum + QStringLiteral("/m/reply.jsp"),
                    {{QStringLiteral("item"), board}, {QStringLiteral("id"), QString::number(id)}, {QStringLiteral("content"), text}}, true);
}

} // namespace

class TestSampleForumPosts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { TestEnvironment::forum(); }
    void init() { TestEnvironment::forum().clearFaults(); }

    void postedThreadIsListedAndReadable_data();
    void postedThreadIsListedAndReadable();
    void replyEndsTheLastPage_data();
    void replyEndsTheLastPage();
    void mobileThreadPage();
    void postedReplyWrittenAsEveryPost_data();
    void postedReplyWrittenAsEveryPost();
    void refusedPostsLeaveNothing_data();
    void refusedPostsLeaveNothing();
};

void TestSampleForumPosts::postedThreadIsListedAndReadable_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("board");
    QTest::addColumn<int>("sticky");   // the board's sticky threads, which stay on top
    QTest::newRow("the app's composer, a generated board") << "api" << "photo" << 1;
    QTest::newRow("the mobile form, a generated board") << "mobile" << "travel" << 2;
    QTest::newRow("the app's composer, a hand-written board") << "api" << "free" << 2;
}

void TestSampleForumPosts::postedThreadIsListedAndReadable()
{
    QFETCH(QString, way);
    QFETCH(QString, board);
    QFETCH(int, sticky);
    QNetworkAccessManager nam;
    const QString first = Forum + QStringLiteral("/list-%1-1.shtml").arg(board);
    const QList<std::shared_ptr<BBSItem>> before = listed(nam, first);
    QVERIFY(before.size() > sticky);

    const QByteArray jpeg = photo(QString::fromUtf8(QTest::currentDataTag()));
    const QString picture = upload(nam, jpeg);
    QVERIFY(picture.startsWith(QStringLiteral("http://photo.molan.test/")));
    const QString title = QStringLiteral("雪后的湖 %1").arg(QString::fromUtf8(QTest::currentDataTag()));
    const Answer sent = postThread(nam, way, board, title, QStringLiteral("今早的湖面 <b>&</b>\n") + picture + QStringLiteral("\n结冰了"));
    QVERIFY2(sent.status == 200 || sent.status == 302, qPrintable(QString::number(sent.status)));

    // Listed first after the sticky threads, with no reply, on the first page only.
    QList<std::shared_ptr<BBSItem>> after = listed(nam, first);
    QCOMPARE(after.size(), before.size() + 1);
    QCOMPARE(after.at(sticky)->title(), title);
    QCOMPARE(titles(after.mid(0, sticky) + after.mid(sticky + 1)), titles(before));
    QCOMPARE(after.at(sticky)->mReplyNumber(), quint64(0));
    QCOMPARE(after.at(sticky)->author(), QStringLiteral("plain"));
    QVERIFY(!titled(listed(nam, Forum + QStringLiteral("/list-%1-2.shtml").arg(board)), title));
    QVERIFY(!titled(listed(nam, Forum + QStringLiteral("/list-food-1.shtml")), title));

    // Its page: the owner's post with the text as text and the picture as a picture.
    const ThreadPage page = threadPage(nam, threadUrl(board, idOf(after.at(sticky)), 1));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.title, title);
    QCOMPARE(page.pages, qint64(1));
    QVERIFY(page.owner);
    QCOMPARE(page.owner->rpUserName(), QStringLiteral("plain"));
    const QString body = page.owner->mContentString();
    QVERIFY2(body.contains(QStringLiteral("今早的湖面 &lt;b&gt;&amp;&lt;/b&gt;")), qPrintable(body));
    QVERIFY2(body.contains(QStringLiteral("src=\"%1\"").arg(picture)), qPrintable(body));
    QVERIFY(body.contains(QStringLiteral("结冰了")));

    // It heads the poster's own threads on the user page, under the poster's own id.
    const Answer own = get(nam, Forum + QStringLiteral("/api?method=bbs.ice.getUserArticleList&params[itemType]=1&params[pageSize]=100"
                                                       "&params[userId]=9527&params[userCate]=1&params[nextId]="));
    QCOMPARE(own.status, 200);
    const QJsonArray ownRows = QJsonDocument::fromJson(own.body).object().value(QStringLiteral("data")).toObject().value(QStringLiteral("rows")).toArray();
    QVERIFY(!ownRows.isEmpty());
    QCOMPARE(ownRows.first().toObject().value(QStringLiteral("title")).toString(), title);

    // The picture at each of the addresses the photo service gave, as uploaded.
    QString base = picture;
    base.chop(int(QStringLiteral("_m.jpg").size()));
    for (const QString &address : {picture, base + QStringLiteral("_b.jpg"), base + QStringLiteral(".jpg")}) {
        const Answer served = get(nam, address);
        QCOMPARE(served.status, 200);
        QCOMPARE(served.body, jpeg);
    }
    QCOMPARE(get(nam, base + QStringLiteral("0_m.jpg")).status, 404);
}

void TestSampleForumPosts::replyEndsTheLastPage_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<qint64>("row");   // the row of the board's second page whose thread is answered
    QTest::newRow("the app's composer") << "api" << qint64(3);
    QTest::newRow("the mobile form") << "mobile" << qint64(7);
}

void TestSampleForumPosts::replyEndsTheLastPage()
{
    QFETCH(QString, way);
    QFETCH(qint64, row);
    QNetworkAccessManager nam;
    const QString list = Forum + QStringLiteral("/list-travel-2.shtml");
    const std::shared_ptr<BBSItem> item = listed(nam, list).value(row);
    QVERIFY(item);
    const SampleListedThread thread = SampleListedThread::find(QStringLiteral("travel"), idOf(item));
    QVERIFY(thread.id != 0);
    const int repliesBefore = thread.replies;
    const int pagesBefore = thread.pages();

    // Answered until its last page is full: the pages stay, the last one ends with the latest.
    const int toFill = (SampleThreadPage::PostsPerPage - (repliesBefore + 1) % SampleThreadPage::PostsPerPage) % SampleThreadPage::PostsPerPage;
    for (int n = 1; n <= toFill + 1; ++n) {
        const QString text = QStringLiteral("第%1条回复 %2").arg(n).arg(way);
        const Answer sent = postReply(nam, way, thread.board, thread.id, text);
        QVERIFY2(sent.status == 200 || sent.status == 302, qPrintable(QString::number(sent.status)));
        const int pages = n <= toFill ? pagesBefore : pagesBefore + 1;
        const ThreadPage last = threadPage(nam, threadUrl(thread.board, thread.id, pages));
        QCOMPARE(last.status, 200);
        QCOMPARE(last.pages, qint64(pages));
        QCOMPARE(last.replies, quint64(repliesBefore + n));
        QVERIFY(!last.posts.isEmpty());
        QCOMPARE(last.posts.constLast()->rpUserName(), QStringLiteral("plain"));
        QVERIFY2(last.posts.constLast()->mContentString().contains(text), qPrintable(last.posts.constLast()->mContentString()));
        // A reply past a full page opens a page of its own.
        if (n == toFill + 1)
            QCOMPARE(last.posts.size(), qsizetype(1));
        QCOMPARE(threadPage(nam, threadUrl(thread.board, thread.id, pages + 1)).status, 404);
    }
    // The thread heads the replier's own replies on the user page.
    const Answer own = get(nam, Forum + QStringLiteral("/api?method=bbs.ice.getUserReplyList&params[itemType]=1&params[pageSize]=100"
                                                       "&params[userId]=9527&params[userCate]=1&params[nextId]="));
    QCOMPARE(own.status, 200);
    const QJsonArray ownRows = QJsonDocument::fromJson(own.body).object().value(QStringLiteral("data")).toObject().value(QStringLiteral("rows")).toArray();
    QVERIFY(!ownRows.isEmpty());
    QCOMPARE(ownRows.first().toObject().value(QStringLiteral("link")).toString(), Forum + thread.path());
    // The earlier pages are as they were, and the list's row counts the replies.
    const ThreadPage firstPage = threadPage(nam, threadUrl(thread.board, thread.id, 1));
    QCOMPARE(firstPage.title, thread.title);
    QVERIFY(firstPage.owner && firstPage.owner->rpUserName() == thread.author);
    const std::shared_ptr<BBSItem> row2 = titled(listed(nam, list), item->title());
    QVERIFY(row2);
    QCOMPARE(row2->mReplyNumber(), quint64(repliesBefore + toFill + 1));
}

// The thread page of the forum's mobile site: the thread's title and the posts of its desktop
// page, with the reply just posted; a page past the last is not found.
void TestSampleForumPosts::mobileThreadPage()
{
    QNetworkAccessManager nam;
    const std::shared_ptr<BBSItem> item = listed(nam, Forum + QStringLiteral("/list-food-2.shtml")).value(5);
    QVERIFY(item);
    const qint64 id = idOf(item);
    QCOMPARE(postReply(nam, QStringLiteral("api"), QStringLiteral("food"), id, QStringLiteral("手机上看到的回复")).status, 200);
    const SampleListedThread thread = SampleListedThread::find(QStringLiteral("food"), id);
    const int last = thread.pages();
    const Answer page = get(nam, Forum + QStringLiteral("/m/post-food-%1-%2.shtml").arg(id).arg(last));
    QCOMPARE(page.status, 200);
    const QString text = SampleEncoding::fromGbk(page.body);
    QVERIFY(text.contains(QStringLiteral("class=\"header-static\"")));
    QVERIFY(text.contains(thread.title.toHtmlEscaped()));
    QVERIFY(text.contains(QStringLiteral("手机上看到的回复")));
    const std::optional<SampleThreadPage> desktop = thread.page(last);
    QVERIFY(desktop);
    for (const SampleThreadPost &post : desktop->replies)
        QVERIFY2(text.contains(post.userName.toHtmlEscaped()), qPrintable(post.userName));
    QCOMPARE(text.contains(QStringLiteral("上一页")), last > 1);
    QVERIFY(!text.contains(QStringLiteral("下一页")));
    QCOMPARE(get(nam, Forum + QStringLiteral("/m/post-food-%1-%2.shtml").arg(id).arg(last + 1)).status, 404);
    QCOMPARE(get(nam, Forum + QStringLiteral("/m/post-food-x-1.shtml")).status, 404);
}

void TestSampleForumPosts::postedReplyWrittenAsEveryPost_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("the app's composer") << "api";
    QTest::newRow("the mobile form") << "mobile";
}

// A reply of two lines with markup-like text, read back by the reader's parser beside the thread's
// other replies: the same fields in the same forms (name, id, time, a floor after the last, a
// reply id), and its body the same markup, a paragraph a line with the text escaped: the text
// reads back as typed, never as markup.
void TestSampleForumPosts::postedReplyWrittenAsEveryPost()
{
    QFETCH(QString, way);
    QNetworkAccessManager nam;
    const std::shared_ptr<BBSItem> item = listed(nam, Forum + QStringLiteral("/list-photo-2.shtml")).value(way == QLatin1String("api") ? 4 : 9);
    QVERIFY(item);
    const qint64 id = idOf(item);
    const SampleListedThread before = SampleListedThread::find(QStringLiteral("photo"), id);
    // A thread with other replies on its last page, and room for one more there.
    QVERIFY(before.replies % SampleThreadPage::PostsPerPage != 24);
    const QString firstLine = QStringLiteral("a < b & c，<b>不是粗体</b>");
    const QString secondLine = QStringLiteral("第二行 \"引号\"");
    const Answer sent = postReply(nam, way, QStringLiteral("photo"), id, firstLine + QStringLiteral("\r\n\r\n") + secondLine);
    QVERIFY2(sent.status == 200 || sent.status == 302, qPrintable(QString::number(sent.status)));
    const ThreadPage page = threadPage(nam, threadUrl(QStringLiteral("photo"), id, before.pages()));
    QCOMPARE(page.status, 200);
    QVERIFY(page.posts.size() >= 2);
    const std::shared_ptr<BBSPost> posted = page.posts.constLast();
    const std::shared_ptr<BBSPost> other = page.posts.at(page.posts.size() - 2);
    QCOMPARE(posted->rpUserName(), QStringLiteral("plain"));
    QCOMPARE(posted->rpUserID(), QStringLiteral("9527"));
    static const QRegularExpression time(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    static const QRegularExpression number(QStringLiteral("^\\d+$"));
    for (const std::shared_ptr<BBSPost> &post : {other, posted}) {
        QVERIFY2(time.match(post->rpDateString()).hasMatch(), qPrintable(post->rpDateString()));
        QVERIFY2(number.match(post->mReplyID()).hasMatch(), qPrintable(post->mReplyID()));
        QVERIFY(!post->rpUserID().isEmpty());
    }
    QCOMPARE(posted->mFloor().toInt(), other->mFloor().toInt() + 1);
    QVERIFY(posted->mReplyID().toLongLong() > other->mReplyID().toLongLong());
    // The bodies in the same markup, the text aside: the posted one a paragraph a line.
    const auto markup = [](const QString &html) { return QString(html).replace(QRegularExpression(QStringLiteral(">[^<]*<")), QStringLiteral("><")).trimmed(); };
    QCOMPARE(markup(other->mContentString()).count(QStringLiteral("<p></p>")), 1);
    QCOMPARE(markup(posted->mContentString()), markup(other->mContentString()).replace(QStringLiteral("<p></p>"), QStringLiteral("<p></p><p></p>")));
    QVERIFY2(posted->contentText().contains(firstLine), qPrintable(posted->contentText()));
    QVERIFY2(posted->contentText().contains(secondLine), qPrintable(posted->contentText()));
}

void TestSampleForumPosts::refusedPostsLeaveNothing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("loggedIn");
    QTest::newRow("saved as a draft") << "api" << "saved 草稿" << "正文" << true;
    QTest::newRow("refused") << "api" << "refused 标题" << "正文" << true;
    QTest::newRow("a message in HTML") << "api" << "html 标题" << "正文" << true;
    QTest::newRow("a code wanted") << "api" << "captcha 标题" << "正文" << true;
    QTest::newRow("mobile form, empty text") << "mobile" << "空的" << "  " << true;
    QTest::newRow("mobile form, logged out") << "mobile" << "没登录" << "正文" << false;
    QTest::newRow("a reply too fast") << "reply" << "" << "tea 再说一句" << true;
}

void TestSampleForumPosts::refusedPostsLeaveNothing()
{
    QFETCH(QString, way);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, loggedIn);
    QNetworkAccessManager nam;
    const QString first = Forum + QStringLiteral("/list-digital-1.shtml");
    const QList<std::shared_ptr<BBSItem>> before = listed(nam, first);
    QVERIFY(!before.isEmpty());
    const qint64 answered = idOf(before.constLast());
    const SampleListedThread thread = SampleListedThread::find(QStringLiteral("digital"), answered);
    if (way == QLatin1String("reply"))
        QCOMPARE(postReply(nam, QStringLiteral("api"), QStringLiteral("digital"), answered, text).status, 200);
    else
        QCOMPARE(postThread(nam, way, QStringLiteral("digital"), title, text, loggedIn).status, 200);
    QCOMPARE(titles(listed(nam, first)), titles(before));
    const ThreadPage last = threadPage(nam, threadUrl(QStringLiteral("digital"), answered, thread.pages()));
    QCOMPARE(last.replies, quint64(thread.replies));
    QCOMPARE(last.pages, qint64(thread.pages()));
}

MOLAN_TEST_MAIN(TestSampleForumPosts)
#include "tst_sampleforum_posts.moc"
