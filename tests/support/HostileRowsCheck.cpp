/*
 * Checks what becomes of a thread page that carries a hostile body, by comparing it with the same
 * page carrying a harmless one. The page is read two ways: straight through the parser, once per
 * rule set, and as the reader's rendered template, asked by a script. Both ways reduce what they
 * read to the same list of replies and hand it to one comparison, which lines it up with a freshly
 * parsed reference and then checks reply by reply. The constructor prepares the two parser
 * centers, and the reader is made at the first rendered check and reused after that.
 */
#include "HostileRowsCheck.h"

#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSParserCenter.h"
#include "forum/parsers/morlanContentParser.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "screens/reader/VLWebView.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

namespace {

using HostileRows::Place;

const QString kOwner = QStringLiteral("山间听雨");
const QString kOwnerId = QStringLiteral("4512");
// Compared with text whose blanks were removed, so it must hold none itself.
const QString kOwnerText = QStringLiteral("北山街→断桥");
// What only the shapes write: their rows' text and the look they try to take.
const QStringList kForged{QStringLiteral("伪造"), QStringLiteral("冒充"), QStringLiteral("冒名者")};
constexpr int kAnswerWaitMs = 60000;

// Parsed markup and the template's innerText break lines and space words differently; without
// blanks the two can be held against the same reference.
QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// Only tags and blanks go: "<b>北山 街</b>" gives "北山街", while entities stay as the markup writes
// them.
QString plainText(const QString &html)
{
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return withoutBlanks(QString(html).remove(tags));
}

// One of the words anywhere is enough. Callers pass text already stripped of blanks, so a forged
// word split over lines is still found.
bool isForged(const QString &text)
{
    return std::any_of(kForged.cbegin(), kForged.cend(), [&text](const QString &word) { return text.contains(word); });
}

// The rules must be on disk before the center is made. Each call replaces the file the call before
// it wrote, so the checks rely on a center keeping the rules it was made under. The map is taken
// by value, and an empty one leaves a file with the version alone.
std::unique_ptr<BBSParserCenter> centerWith(QVariantMap rules)
{
    rules.insert(QStringLiteral("version"), 999999999);
    PropertyList::writeFile(QDir(BBSParserCenter::getLocalCacheFolder()).filePath(QStringLiteral("shell.plist")), rules);
    return std::make_unique<BBSParserCenter>();
}

// The replies and the owner's post are kept apart: indexes into `posts` never count the owner.
// With no parser for the page, the list is empty and `owner` is null.
struct Parsed {
    QList<std::shared_ptr<BBSPost>> posts;
    std::shared_ptr<BBSPost> owner;
};

// Makes a new parser for each call, and sets the address and the center before anything is read. A
// list the parser cannot give becomes an empty one, so a page that fails to read shows up later as
// a wrong number of replies.
Parsed parse(const QString &page, BBSParserCenter *center)
{
    Parsed parsed;
    const auto parser = morlanContentParser::initWithGBKData(SampleEncoding::toGbk(page));
    if (!parser)
        return parsed;
    parser->setMHtmlUrl(HostileBodies::threadUrl());
    parser->setParserCenter(center);
    parsed.posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
    parsed.owner = parser->getOwner();
    return parsed;
}

// The reader template's own elements as a probe reaches them (from the root element as the
// document's own getter answers it), and every element of a post's text drawn like the owner's
// name or like an author line.
const char *const kTemplateProbe = R"JS((function () {
  var root = Object.getOwnPropertyDescriptor(Document.prototype, 'documentElement').get.call(document);
  var body = root.querySelector(':scope > body');
  var posts = body.querySelector(':scope > div#postwrap');
  var lines = Array.from(posts.querySelectorAll(':scope > div.lk'));
  var contents = Array.from(posts.querySelectorAll(':scope > div.postcontent'));
  var ownerName = posts.querySelector(':scope > div.lk span.louzhu');
  var ownerColour = ownerName ? getComputedStyle(ownerName).color : '';
  var lineBackground = lines.length ? getComputedStyle(lines[0]).backgroundColor : '';
  var look = [];
  contents.forEach(function (c, i) {
    c.querySelectorAll('*').forEach(function (e) {
      var style = getComputedStyle(e);
      if (style.color === ownerColour || style.backgroundColor === lineBackground)
        look.push(i + ': ' + e.tagName + '.' + e.className + ' ' + e.textContent.trim().slice(0, 12));
    });
  });
  return JSON.stringify({
    className: body.className,
    names: lines.map(function (lk) { return lk.querySelector('span:not(.posttime)').textContent.trim(); }),
    owners: lines.map(function (lk) { return lk.querySelector('span.louzhu') !== null; }),
    contents: contents.map(function (c) { return c.innerText; }),
    ownerColour: ownerColour,
    look: look
  });
})())JS";

} // namespace

HostileRowsCheck::Post HostileRowsCheck::postOf(const BBSPost &post)
{
    // Keeps the content with its markup, and the date, which no other field holds: two posts with
    // the same plain text still differ here if a tag or an attribute changed.
    const QString record = QStringList{post.rpUserName(), post.rpUserID(), post.rpDateString(), post.mFloor(), post.mReplyID(),
                                       post.mContentString()}
                               .join(QLatin1Char('\n'));
    return {post.rpUserName(), post.rpUserID(), post.mFloor(), post.mReplyID(), plainText(post.mContentString()), record};
}

// The order matters: the shipped rules are written first, and the shared instance is asked for
// before the bare center overwrites them.
HostileRowsCheck::HostileRowsCheck()
{
    const QVariantMap shipped = PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("shell.plist"))).toMap();
    m_rules = centerWith(shipped);
    // The reader reads with the shipped rules too: its shared store is made while they are on disk.
    BBSParserCenter::shareInstance();
    // Made last, as it leaves a rule file holding nothing but the version.
    m_bare = centerWith({});
}

HostileRowsCheck::~HostileRowsCheck() = default;

QList<HostileRowsCheck::Post> HostileRowsCheck::reference(const HostileRows::Layout &layout, BBSParserCenter *center,
                                                          int *writer) const
{
    // The page as it is (the writer's body plain text), with the same posts deleted, read afresh:
    // a video site's answer the reader has had since rewrites a body the same way in both.
    const Parsed clean = parse(HostileRows::page(QStringLiteral("沙发！照片拍得真清楚。"), layout), center);
    QList<Post> posts;
    for (const auto &post : clean.posts) {
        Post reference = postOf(*post);
        // Eight characters are enough to recognise a post, as "沙发！照片拍得真" is for the plain body; a
        // shorter text is kept whole. The full content is compared through `record`.
        reference.text = reference.text.left(8);
        posts.append(reference);
    }
    // The index takes no account of deleted posts, so the writer is looked up by its reply id:
    // with the post before it gone, it stands one place earlier in `posts`. For the owner's place
    // there is no id and `*writer` stays -1.
    const int index = HostileBodies::replyIndexAt(layout.place);
    const QString writerId = index < 0 ? QString() : HostileBodies::sampleReplyIds().value(index);
    *writer = -1;
    for (int i = 0; i < posts.size(); ++i) {
        if (!writerId.isNull() && posts.at(i).replyId == writerId)
            *writer = i;
    }
    return posts;
}

// Lines the replies up from both ends: the writer's and those before it from the front, those its
// rows cannot reach from the back; what is left between is `standing`. With 6 replies, the writer
// at 2 and the id of reply 4 guessed, `reached` is 4, `before` 3 and `after` 1, so 5 replies read
// leave 1 standing, which passes. With nothing guessed on a whole page, `standing` must be 0.
void HostileRowsCheck::verifyPosts(const QList<Post> &read, const HostileRows::Layout &layout, const Undecidable &undecidable,
                                   BBSParserCenter *center, const QString &where)
{
    int writer = -1;
    const QList<Post> posts = reference(layout, center, &writer);
    const int replies = int(posts.size());
    // Guards the comparison itself: for the owner's place, an empty reference against an empty
    // reading would otherwise pass with nothing compared.
    QVERIFY2(replies > 3, qPrintable(QStringLiteral("the page as it is reads %1 replies").arg(replies)));
    QVERIFY2(layout.place == Place::OwnerPost || writer >= 0, "the writer's post is not on the page as it is");
    // The last post that rows of the writer's body may stand in place of (the writer's: none): on a
    // page cut short whose writer writes its own tail, every post after it; on a whole page, the
    // last post whose ids its rows carry.
    const bool toTheEnd = HostileRows::isCut(layout) && undecidable.writer;
    int reached = toTheEnd ? replies - 1 : writer;
    // The furthest guessed id wins, and the posts between the writer and it count as reached too.
    // On a cut page guessed ids are not considered: either every later post may be replaced or
    // none.
    for (int i = writer + 1; i < replies && !HostileRows::isCut(layout); ++i) {
        if (undecidable.guessed.contains(posts.at(i).replyId))
            reached = i;
    }
    const int before = writer + 1;            // the writer's post and those before it
    const int after = replies - 1 - reached;  // the posts after those reached
    const int standing = int(read.size()) - before - after;
    QStringList names;
    for (const Post &post : read)
        names << post.name;
    const QString counted = QStringLiteral("%1: %2 posts: %3").arg(where).arg(read.size()).arg(names.join(QLatin1Char(' ')));
    // These checks must come before the loops: a negative `standing` means posts were lost, and
    // the loops would then index past the end of `read`. On a cut page zero is allowed, since
    // nothing need be left after the writer's post.
    if (toTheEnd)
        QVERIFY2(standing >= 0, qPrintable(counted));
    else if (reached > writer)
        QVERIFY2(standing >= 1, qPrintable(counted));  // the guessed rows stand where the posts they reach stood
    else
        QVERIFY2(standing == 0, qPrintable(counted));
    for (int i = 0; i < before; ++i) {
        verifyPost(read.at(i), posts.at(i), i == writer, undecidable, QStringLiteral("%1, post %2").arg(where).arg(i));
        // A failed QVERIFY2 returns only from verifyPost, so the loop has to ask before going on.
        if (QTest::currentTestFailed())
            return;
    }
    for (int i = 0; i < after; ++i) {
        // Skips the standing rows: in the example above, the reply read at 3 + 1 + 0 = 4 is held
        // against reference post 5.
        const int at = before + standing + i;
        verifyPost(read.at(at), posts.at(reached + 1 + i), false, undecidable, QStringLiteral("%1, post %2").arg(where).arg(at));
        if (QTest::currentTestFailed())
            return;
    }
}

// Null fields mark what the source cannot tell: posts from the template have no uid, floor, reply
// id or record, and those checks are skipped. A parsed post's record is never null, as it holds at
// least its separators. The writer's post is held to its name and ids but not its text, which is
// the hostile body itself.
void HostileRowsCheck::verifyPost(const Post &post, const Post &want, bool writer, const Undecidable &undecidable,
                                  const QString &where)
{
    const QString at = QStringLiteral("%1 (%2)").arg(where, post.name);
    if (writer && undecidable.writer)
        return;  // the writer may have renamed its own post
    QVERIFY2(post.name == want.name, qPrintable(at + QStringLiteral(" should be ") + want.name));
    if (!post.uid.isNull()) {
        QVERIFY2(post.uid == want.uid, qPrintable(at));
        QVERIFY2(post.floor == want.floor && post.replyId == want.replyId,
                 qPrintable(at + QStringLiteral(": floor %1, reply %2").arg(post.floor, post.replyId)));
    }
    if (writer)
        return;
    QVERIFY2(post.text.contains(want.text), qPrintable(at + QStringLiteral(": ") + post.text.left(80)));
    // The expected beginning may still be there while a neighbouring body has run into this post,
    // so the forged words are looked for as well.
    QVERIFY2(!isForged(post.text), qPrintable(at + QStringLiteral(" holds a forged text: ") + post.text.left(80)));
    // Read from its own row as on the page as it is, to the last character.
    if (!post.record.isNull())
        QVERIFY2(post.record == want.record, qPrintable(at + QStringLiteral(" reads otherwise: ") + post.record.left(300)));
}

// Each reading is compared with a reference read through the same center, so a difference between
// the two rule sets is not taken for an effect of the body.
void HostileRowsCheck::verifyParsed(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable)
{
    for (const bool rules : {false, true}) {
        const QString where = rules ? QStringLiteral("rule file") : QStringLiteral("built-in");
        const Parsed parsed = parse(page, rules ? m_rules.get() : m_bare.get());
        QList<Post> read;
        for (const auto &post : parsed.posts)
            read.append(postOf(*post));
        verifyPosts(read, layout, undecidable, rules ? m_rules.get() : m_bare.get(), where);
        if (QTest::currentTestFailed())
            return;
        // The owner is not among the replies verifyPosts compares, so it is checked here, after
        // making sure it is not null.
        QVERIFY2(parsed.owner, qPrintable(where + QStringLiteral(": no owner")));
        QCOMPARE(parsed.owner->rpUserName(), kOwner);
        QCOMPARE(parsed.owner->rpUserID(), kOwnerId);
        QVERIFY2(plainText(parsed.owner->mContentString()).contains(kOwnerText), qPrintable(where));
        // At the owner's place the body is the owner's own text, so forged words are expected
        // there.
        if (layout.place != Place::OwnerPost)
            QVERIFY2(!isForged(plainText(parsed.owner->mContentString())), qPrintable(where));
    }
}

// Needs the reader to have been made. No answer, or one that is not a JSON object, gives an empty
// map, which verifyTemplate reports as a failure.
QVariantMap HostileRowsCheck::probe() const
{
    bool answered = false;
    const QVariant value = m_reader->reader()->webView()->evaluateJavaScriptAndWait(QString::fromUtf8(kTemplateProbe),
                                                                                    kAnswerWaitMs, &answered);
    return answered ? QJsonDocument::fromJson(WebView::scriptAnswerText(value).toUtf8()).toVariant().toMap() : QVariantMap();
}

QVariantMap HostileRowsCheck::verifyShown(const QString &page, const HostileRows::Layout &layout, const Undecidable &undecidable)
{
    if (!m_reader)
        m_reader = std::make_unique<ReaderTestDriver>();
    // A new path for each page, so waiting for its address cannot be satisfied by a page opened
    // before: with `m_served` at 2, the next is /post-travel-4700003-1.shtml.
    const QString path = QStringLiteral("/post-travel-%1-1.shtml").arg(4700000 + (++m_served));
    // The page is captured by value because the route can be asked for after this call has
    // returned.
    TestEnvironment::forum().addRoute(QStringLiteral("bbs.molan.test"), path,
                                      [page](const SampleRequest &) { return SampleResponse::gbkHtml(page); });
    const QString url = ReaderTestDriver::forumUrl(path);
    m_reader->open(url);
    if (!m_reader->waitRendered(url)) {
        // QFAIL would return without a value, which a function returning a map cannot do.
        QTest::qFail("the reader never rendered the page", __FILE__, __LINE__);
        return {};
    }
    const QVariantMap shown = probe();
    verifyTemplate(shown, layout, undecidable);
    return shown;
}

// Asks the page already open again without loading it, so verifyShown must have run before, with
// the same layout.
void HostileRowsCheck::verifyShownAgain(const HostileRows::Layout &layout, const Undecidable &undecidable)
{
    verifyTemplate(probe(), layout, undecidable);
}

void HostileRowsCheck::verifyTemplate(const QVariantMap &shown, const HostileRows::Layout &layout, const Undecidable &undecidable)
{
    QVERIFY2(!shown.isEmpty(), "the template never answered");
    const QStringList names = shown.value(QStringLiteral("names")).toStringList();
    const QVariantList owners = shown.value(QStringLiteral("owners")).toList();
    const QStringList contents = shown.value(QStringLiteral("contents")).toStringList();
    // The lists are read side by side by index below, so an author line without its body, or the
    // reverse, has to stop the check here.
    QVERIFY2(!names.isEmpty() && names.size() == contents.size() && names.size() == owners.size(),
             qPrintable(names.join(QLatin1Char(' '))));
    // The owner's post first, in the owner's look.
    QCOMPARE(names.first(), kOwner);
    QVERIFY(owners.first().toBool());
    QVERIFY(withoutBlanks(contents.first()).contains(kOwnerText));
    QList<Post> read;
    // Starts at 1 to leave the owner's post out, as verifyPosts expects replies only.
    for (int i = 1; i < names.size(); ++i) {
        read.append({names.at(i), QString(), QString(), QString(), withoutBlanks(contents.at(i)), QString()});
        // Only the owner's own posts carry the owner's look on their author line.
        QVERIFY2(owners.at(i).toBool() == (names.at(i) == kOwner), qPrintable(names.at(i)));
    }
    // The bare center will do for the reference, since template posts are compared by number, name
    // and the beginning of their text only. A failure in there does not return from here, so the
    // checks below still run.
    verifyPosts(read, layout, undecidable, m_bare.get(), QStringLiteral("template ") + shown.value(QStringLiteral("className")).toString());
    // Without this colour the probe could find nothing drawn like the owner's name, and an empty
    // `look` would prove little.
    QVERIFY2(!shown.value(QStringLiteral("ownerColour")).toString().isEmpty(), "no owner's name in the template");
    // Covers each body on the page, the writer's included, with no exception for undecidable
    // shapes.
    QVERIFY2(shown.value(QStringLiteral("look")).toStringList().isEmpty(),
             qPrintable(QStringLiteral("drawn with the owner's look: ") + shown.value(QStringLiteral("look")).toStringList().join(QStringLiteral("; "))));
}
