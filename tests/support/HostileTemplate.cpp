/*
 * Reads the sample thread once with a center that has no rules of its own, keeping each reply's
 * name and text start as the reference. Each page is then served under a new path, opened in one
 * lasting reader and probed by a script whose JSON becomes a map, which verifyThreadShown()
 * compares with that reference. The constructor must run before the reader exists, as it sets the
 * rules the reader uses.
 */
#include "HostileTemplate.h"

#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSParserCenter.h"
#include "forum/parsers/morlanContentParser.h"
#include "HostileBodies.h"
#include "platform/PropertyList.h"
#include "ReaderTestDriver.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "screens/reader/VLWebView.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>

namespace {

const QString kOwner = QStringLiteral("山间听雨");

// Rendered text breaks lines and spaces differently from the source HTML, so both sides of a
// comparison go through this.
QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.remove(blanks);
}

// The first few characters of a post's text, as the page shows them.
QString textStart(const QString &html)
{
    // Tags go before the cut, so all eight characters are text: a body of 沙发！照片拍得真清楚。 gives
    // 沙发！照片拍得真, whatever tags surround it.
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    return withoutBlanks(QString(html).remove(tags)).left(8);
}

// Each call overwrites the same shell.plist, so the order of calls decides which rules are on disk
// when a center is made.
std::unique_ptr<BBSParserCenter> centerWith(QVariantMap rules)
{
    rules.insert(QStringLiteral("version"), 999999999);
    PropertyList::writeFile(QDir(BBSParserCenter::getLocalCacheFolder()).filePath(QStringLiteral("shell.plist")), rules);
    return std::make_unique<BBSParserCenter>();
}

// Each step down to a post takes direct children only, so an element inside a post's body that
// copies the class of an author line or a content block is not counted as a post.
const char *const kTemplateProbe = R"JS((function () {
  var root = Object.getOwnPropertyDescriptor(Document.prototype, 'documentElement').get.call(document);
  var body = root.querySelector(':scope > body');
  var posts = body.querySelector(':scope > div#postwrap');
  var footer = body.querySelector(':scope > div#footerwrap');
  var contents = posts.querySelectorAll(':scope > div.postcontent');
  return JSON.stringify({
    bodyIsBody: document.body === body,
    className: body.className,
    names: Array.from(posts.querySelectorAll(':scope > div.lk')).map(function (lk) {
      return lk.querySelector('span:not(.posttime)').textContent.trim(); }),
    owners: Array.from(posts.querySelectorAll(':scope > div.lk')).map(function (lk) {
      return lk.querySelector('span.louzhu') !== null; }),
    contents: Array.from(contents).map(function (c) { return c.innerText; }),
    footer: footer.innerText,
    footerButtons: footer.querySelectorAll(':scope > div.longbtn').length
  });
})())JS";

} // namespace

HostileTemplate::HostileTemplate()
{
    // The reader reads with the shipped rules (the shared rule store is made once, here).
    centerWith(HostileBodies::ruleFile(QString(), HostileBodies::ContentRoute::ShippedRules));
    // Has to stand between the two centerWith() calls: the next one replaces the shipped rules on
    // disk.
    BBSParserCenter::shareInstance();
    const auto bare = centerWith({});
    const auto parser = morlanContentParser::initWithGBKData(
        HostileBodies::threadPageBytes(QStringLiteral("沙发！照片拍得真清楚。"), HostileBodies::ContentRoute::BuiltIn));
    // The reference then stays empty, which verifyThreadShown() reports as its first failure.
    if (!parser)
        return;
    parser->setMHtmlUrl(HostileBodies::threadUrl());
    parser->setParserCenter(bare.get());
    for (const auto &post : parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>())) {
        m_names << post->rpUserName();
        m_textStarts << textStart(post->mContentString());
    }
}

HostileTemplate::~HostileTemplate() = default;

WebView *HostileTemplate::view() const
{
    // Null until the first shown(), which makes the reader.
    return m_reader ? m_reader->reader()->webView() : nullptr;
}

QString HostileTemplate::answerOf(WebView *view, const QString &script)
{
    bool answered = false;
    const QVariant value = view->evaluateJavaScriptAndWait(script, AnswerWaitMs, &answered);
    return answered ? WebView::scriptAnswerText(value) : QString();
}

QVariantMap HostileTemplate::probe() const
{
    if (!view())
        return {};
    return QJsonDocument::fromJson(answerOf(view(), QString::fromUtf8(kTemplateProbe)).toUtf8()).toVariant().toMap();
}

QVariantMap HostileTemplate::shown(const QString &html)
{
    if (!m_reader)
        m_reader = std::make_unique<ReaderTestDriver>();
    // The first page gets 4600001, the next 4600002, so no page of this object is opened under the
    // path of an earlier one.
    const QString path = QStringLiteral("/post-travel-%1-1.shtml").arg(4600000 + (++m_served));
    // The handler holds its own copy of the HTML because the route stays registered after this
    // call returns.
    TestEnvironment::forum().addRoute(QStringLiteral("bbs.molan.test"), path,
                                      [html](const SampleRequest &) { return SampleResponse::gbkHtml(html); });
    const QString url = ReaderTestDriver::forumUrl(path);
    m_reader->open(url);
    return m_reader->waitRendered(url) ? probe() : QVariantMap();
}

void HostileTemplate::verifyThreadShown(const QVariantMap &page, int hostile) const
{
    QVERIFY(!m_names.isEmpty());
    QVERIFY(page.value(QStringLiteral("bodyIsBody")).toBool());
    const QStringList names = QStringList{kOwner} + m_names;
    QCOMPARE(page.value(QStringLiteral("names")).toStringList(), names);
    QVariantList owners;
    // The expected look follows from the name, so a reply written by the owner must carry it too.
    for (const QString &name : names)
        owners << QVariant(name == kOwner);
    QCOMPARE(page.value(QStringLiteral("owners")).toList(), owners);
    const QStringList contents = page.value(QStringLiteral("contents")).toStringList();
    // Guards the indexing below: names and text starts grow together, so with equal sizes the
    // start for contents.at(i) is m_textStarts.at(i - 1), the owner's first post having none.
    QCOMPARE(contents.size(), m_names.size() + 1);
    QVERIFY(!withoutBlanks(contents.at(1)).contains(withoutBlanks(HostileBodies::markerText())));
    QVERIFY(withoutBlanks(contents.at(2)).contains(withoutBlanks(HostileBodies::markerText())));
    // The post at `hostile` is exempt from the text comparison. With 1 the loop skips nothing, as
    // it starts at 2; with 2 it skips the marker post, whose marker text was already required
    // above.
    for (int i = 2; i < contents.size(); ++i) {
        if (i != hostile)
            QVERIFY2(withoutBlanks(contents.at(i)).contains(m_textStarts.at(i - 1)), qPrintable(contents.at(i).left(200)));
    }
    const QString footer = page.value(QStringLiteral("footer")).toString();
    QVERIFY2(footer.contains(QStringLiteral("第1页 | 共3页")) && footer.contains(QStringLiteral("查看原文")), qPrintable(footer));
    QCOMPARE(page.value(QStringLiteral("footerButtons")).toInt(), 2);
}
