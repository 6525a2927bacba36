// Post bodies on their way to the reader: hostile markup leaves nothing that can run, and the
// posts after it survive; the picture pass with picture loading on and off; the video pass for
// each player kind (the video sites answered by the sample forum), its time limits, and its
// patterns that never run from one player into the next.
#include "MolanTest.h"

#include "forum/parsers/BBSHtmlParser.h"
#include "forum/Model/BBSPost.h"
#include "forum/parsers/BBSPostBodySanitizer.h"
#include "forum/parsers/BBSVideoAnswers.h"
#include "forum/html/HTMLParser.h"
#include "platform/IcuRegex.h"
#include "SampleForum.h"
#include "SampleResponse.h"
#include "services/Settings.h"
#include "platform/UserDefaults.h"
#include "services/VideoSiteStage.h"
#include "forum/parsers/morlanContentParser.h"

#include <QElapsedTimer>
#include <QThread>

#include <thread>

namespace {

// Builds small forum pages from rows, runs them through the post parser and inspects the bodies
// that come out. Most tests go through row and postsOf, which supply the page frame and the
// parser's settings; the picture and video passes are also called directly on a document. Picture
// loading, the sample forum's faults and log, and the remembered video answers are shared by all
// tests, so init resets the settings, faults and answers, and a test that counts requests clears
// the log itself. The timed tests build their own video stage, with a time-out for one fetch and a
// budget for the page.
QString row(const QString &name, const QString &body)
{
    return QStringLiteral("<div class=\"atl-item\"><div class=\"atl-head\"><div class=\"atl-info\">"
                          "<span>作者：<a uid=\"1\">%1</a> </span><span>时间：2024-05-01 10:00:00</span></div></div>"
                          "<div class=\"atl-content\"><div class=\"bbs-content\">%2</div></div></div>")
        .arg(name, body);
}

// Picture loading is copied from Settings at the time of the call, so a test has to change the
// setting first. Each call gets a new video stage and with it a full time budget. A page that
// cannot be parsed gives an empty list, which the size checks in the tests then report.
QList<std::shared_ptr<BBSPost>> postsOf(const QString &rows)
{
    const auto parser = morlanContentParser::initWithGBKData(
        SampleEncoding::toGbk(QStringLiteral("<html><body><div class=\"atl-main\">%1</div></body></html>").arg(rows)));
    if (!parser)
        return {};
    parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml"));
    parser->setLoadImage(Settings::defaultSetting()->loadImage());
    parser->setVideoSiteStage(std::make_shared<VideoSiteStage>());
    return parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
}

// What in a body could still run script: elements, handlers, script addresses. Empty when clean.
QStringList activeParts(const QString &body)
{
    QStringList found;
    // The body is parsed again so that the check works on elements and attributes as a parser sees
    // them, not on how the text happens to be spelled.
    const auto document = HTMLParser::initWithString(QStringLiteral("<html><body>%1</body></html>").arg(body), nullptr);
    // An unreadable body counts as a finding. Returning an empty list would let it pass as
    // harmless.
    if (!document)
        return {QStringLiteral("unreadable")};
    static const QStringList activeTags = {QStringLiteral("script"), QStringLiteral("style"),  QStringLiteral("iframe"),
                                           QStringLiteral("frame"),  QStringLiteral("object"), QStringLiteral("embed"),
                                           QStringLiteral("meta"),   QStringLiteral("base"),   QStringLiteral("svg"),
                                           QStringLiteral("math"),   QStringLiteral("link"),   QStringLiteral("applet")};
    for (const HTMLNode &element : document->body().nodesForXPath(QStringLiteral("//*")).value_or(QList<HTMLNode>())) {
        // Tag names are compared in lower case, so the spelling in the body makes no difference.
        if (activeTags.contains(element.tagName().toLower()))
            found << element.tagName();
        const QVariantMap attributes = element.allAttributeInfo();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            const QString name = it.key().toLower();
            const QString value = it.value().toString();
            // The reader's own tap-to-load link of a picture placeholder is the one handler allowed:
            // a link of the class no body's class can be.
            const bool placeholder = name == QLatin1String("onclick") && value == QLatin1String("displayImage(this);")
                && element.tagName() == QLatin1String("a") && element.getAttributeNamed(QStringLiteral("class")) == QLatin1String("append")
                && element.getAttributeNamed(QStringLiteral("href")).startsWith(QLatin1String("http://showimg/"));
            // A handler is any attribute whose name begins with "on", so new event names need no
            // list. srcdoc is added because it carries a whole document inside an attribute.
            if ((name.startsWith(QLatin1String("on")) && !placeholder) || name == QLatin1String("srcdoc"))
                found << name;
            // Values of all attributes are tested, not just href and src, which also covers
            // addresses in action and formaction.
            if (BBSPostBodySanitizer::isScriptURL(value, element.tagName() == QLatin1String("img")))
                found << name + QLatin1Char('=') + value;
        }
    }
    return found;
}

// Gives a null node for a missing document, so the tests can chain their queries without a check
// at each step.
HTMLNode bodyOf(const std::shared_ptr<HTMLParser> &document)
{
    return document ? document->body() : HTMLNode();
}

} // namespace

class TestPostBodies : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        TestEnvironment::forum();
        UserDefaults::standard().setObject(QDateTime::currentDateTimeUtc(), QStringLiteral("_shell_update_keys_"));
    }

    // Qt Test runs init before each test function and each data row. Without the reset a row could
    // inherit switched-off pictures, a stalled site, or a failed video answer remembered from an
    // earlier row, and then never ask the site.
    void init()
    {
        Settings::defaultSetting()->setLoadImage(true);
        TestEnvironment::forum().clearFaults();
        BBSVideoAnswers::shared().clear();
    }

    void hostileBodies_data()
    {
        QTest::addColumn<QString>("body");
        QTest::newRow("img onerror") << "<img src=\"x.gif\" onerror=\"alert(1)\" ONLOAD=\"alert(2)\">图";
        // The second link hides its scheme behind a leading blank, mixed case and an escaped tab
        // inside the word. Browsers ignore all three, so a plain comparison with "javascript:"
        // would miss it.
        QTest::newRow("javascript link") << "<a href=\"javascript:alert(1)\">点我</a><a href=\" JaVa&#09;ScRipt:alert(2)\">再点</a>";
        QTest::newRow("vbscript and data links") << "<a href=\"vbscript:msgbox(1)\">a</a><a href=\"data:text/html;base64,PHNjcmlwdD4=\">b</a>";
        QTest::newRow("svg onload") << "<svg onload=\"alert(1)\"><circle r=\"4\"></circle><script>alert(2)</script></svg>文字";
        QTest::newRow("iframe srcdoc") << "<iframe srcdoc=\"&lt;script&gt;alert(1)&lt;/script&gt;\"></iframe>文字";
        QTest::newRow("meta refresh") << "<meta http-equiv=\"refresh\" content=\"0;url=http://evil.test/\">文字";
        // A base element would change where the relative links of the whole reader page lead, not
        // just those in its own post.
        QTest::newRow("base") << "<base href=\"http://evil.test/\"><a href=\"a.html\">相对</a>";
        // Everything after an open textarea is its text, so without care the row behind it would
        // vanish into this post.
        QTest::newRow("unclosed textarea") << "<textarea>被吞掉的<b>文字";
        QTest::newRow("script and style") << "<script>alert(1)</script><style>body{display:none}</style><p>正文</p>";
        QTest::newRow("flash object") << "<object data=\"http://evil.test/x.swf\"><param name=\"movie\" value=\"x.swf\">"
                                         "<embed src=\"http://evil.test/x.swf\"></object>文字";
        // The second half puts a body element inside the page's own body. Its handler must not
        // survive by moving to another element.
        QTest::newRow("handlers on ordinary tags") << "<div onclick=\"x()\" onmouseover=\"y()\" style=\"color:red\">文字</div>"
                                                      "<body onload=\"z()\"><p onfocus=\"z()\" tabindex=\"1\">p</p>";
        QTest::newRow("form actions") << "<form action=\"javascript:alert(1)\"><button formaction=\"javascript:alert(2)\">b</button></form>";
        QTest::newRow("math") << "<math><mtext><a href=\"javascript:alert(1)\">m</a></mtext></math>文字";
        // Two readings of the same text are played against each other. A parser that treats the
        // content as markup sees a harmless title attribute, while a browser treats it as raw
        // text, ends the element at the first closing tag inside the quotes, and then meets a live
        // img with a handler.
        QTest::newRow("markup hidden in raw-text elements")
            << "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></p></noscript>"
               "<noembed><p title=\"</noembed><img src=x onerror=alert(2)>\"></p></noembed>"
               "<xmp><p title=\"</xmp><img src=x onerror=alert(3)>\"></p></xmp>"
               "<noframes><p title=\"</noframes><img src=x onerror=alert(4)>\"></p></noframes>文字";
        // The handler's text is exactly the reader's own, but it sits on a picture. Only a link
        // with the right class and address may carry it.
        QTest::newRow("fake placeholder on a picture") << "<img src=\"a.png\" onclick=\"displayImage(this);\">";
    }
    void hostileBodies()
    {
        QFETCH(QString, body);
        // The picture pass rewrites bodies differently in the two settings, so each hostile body
        // has to pass through both.
        for (const bool loadImage : {true, false}) {
            Settings::defaultSetting()->setLoadImage(loadImage);
            // Harmless posts stand before and after the hostile one. They show whether broken
            // markup in the middle swallows or damages its neighbours.
            const auto posts = postsOf(row(QStringLiteral("甲"), QStringLiteral("前面的回复")) + row(QStringLiteral("乙"), body)
                                       + row(QStringLiteral("丙"), QStringLiteral("后面的回复<img src=\"b.gif\">")));
            QCOMPARE(posts.size(), 3);
            for (const auto &post : posts) {
                const QStringList active = activeParts(post->mContentString());
                QVERIFY2(active.isEmpty(), qPrintable(active.join(QLatin1Char(' ')) + QLatin1String(" in ") + post->mContentString()));
            }
            // What a browser reads as raw text never ends early into live markup.
            for (const auto &post : posts)
                QVERIFY2(!post->mContentString().contains(QLatin1String("<img src=x")), qPrintable(post->mContentString()));
            QCOMPARE(posts.at(2)->rpUserName(), QStringLiteral("丙"));
            QVERIFY(posts.at(2)->mContentString().contains(QStringLiteral("后面的回复")));
            // The text of the third post must not turn up in the second, which would mean that an
            // unclosed element ran on past the end of its row.
            QVERIFY(!posts.at(1)->mContentString().contains(QStringLiteral("后面的回复")));
        }
    }

    // In the expected text ID stands where the parser writes a new identifier. picturePass puts
    // the same word into the real result before comparing.
    void picturePass_data()
    {
        QTest::addColumn<bool>("loadImage");
        QTest::addColumn<QString>("img");
        QTest::addColumn<QString>("expected");
        // The address in original is the picture, while src names the loading image. The picture
        // keeps nothing but its new src, so class and width are gone.
        QTest::newRow("on, original wins") << true << "<img src=\"loading.gif\" original=\"http://p.test/a.jpg\" class=\"lazy\" width=\"9\">"
                                           << "<img src=\"http://p.test/a.jpg\">";
        QTest::newRow("on, only src kept") << true << "<img src=\"http://p.test/face/01.gif\" class=\"smile\">"
                                           << "<img src=\"http://p.test/face/01.gif\">";
        QTest::newRow("on, upper-case names") << true << "<IMG SRC=\"x.gif\" ORIGINAL=\"http://p.test/b.jpg\">"
                                              << "<img src=\"http://p.test/b.jpg\">";
        // Without any address the img stays as an empty element, and even its alt text is dropped.
        QTest::newRow("on, no address") << true << "<img class=\"x\" alt=\"图\">" << "<img>";
        // With loading off, the picture has no src and therefore fetches nothing. Its address
        // waits in original, and the link in front names the same id as the picture.
        QTest::newRow("off, placeholder") << false << "<img src=\"loading.gif\" original=\"http://p.test/a.jpg\">"
                                          << "<a class=\"append\" href=\"http://showimg/ID\" onclick=\"displayImage(this);\">"
                                             "图片设置不下载，请点击查看</a><img original=\"http://p.test/a.jpg\" id=\"ID\">";
        QTest::newRow("off, only src") << false << "<img src=\"http://p.test/c.jpg\">"
                                       << "<a class=\"append\" href=\"http://showimg/ID\" onclick=\"displayImage(this);\">"
                                          "图片设置不下载，请点击查看</a><img original=\"http://p.test/c.jpg\" id=\"ID\">";
    }
    void picturePass()
    {
        QFETCH(bool, loadImage);
        QFETCH(QString, img);
        QFETCH(QString, expected);
        Settings::defaultSetting()->setLoadImage(loadImage);
        const auto posts = postsOf(row(QStringLiteral("甲"), img));
        QCOMPARE(posts.size(), 1);
        // Line breaks are taken out so that the comparison does not depend on how the document is
        // written out.
        QString content = posts.first()->mContentString().remove(QLatin1Char('\n'));
        // The placeholder's id is a new UUID: the same one on the link and the picture.
        const IcuRegex::Match id = IcuRegex(QStringLiteral("id=\"([^\"]+)\"")).match(content);
        // With loading on there is no id and nothing to replace. Otherwise each occurrence of the
        // picture's id is replaced; a link naming another id would keep it and fail the
        // comparison.
        if (id.hasMatch)
            content.replace(id.captured(1), QStringLiteral("ID"));
        // The source div has the class bbs-content. It arrives with the user-content- prefix that
        // classes written in a body receive.
        QCOMPARE(content, QStringLiteral("<div class=\"user-content-bbs-content\">%1</div>").arg(expected));
    }

    void placeholdersHaveDistinctIds()
    {
        // Three positions and both address forms are covered: a direct child with original, a
        // picture nested in a paragraph, and a direct child with only src.
        const auto document = HTMLParser::initWithString(
            QStringLiteral("<html><body><div><img original=\"a.jpg\"><p><img src=\"b.jpg\"></p><img src=\"c.gif\"></div></body></html>"), nullptr);
        morlanContentParser parser;   // reads "original"
        // Has to come before handleImgNode, which would otherwise treat the pictures as ones to
        // load.
        parser.setLoadImage(false);
        parser.handleImgNode(bodyOf(document));
        const auto links = bodyOf(document).nodesForXPath(QStringLiteral("//a[@class='append']")).value_or(QList<HTMLNode>());
        const auto pictures = bodyOf(document).nodesForXPath(QStringLiteral("//img")).value_or(QList<HTMLNode>());
        QCOMPARE(links.size(), 3);
        QCOMPARE(pictures.size(), 3);
        QSet<QString> ids;
        for (int i = 0; i < 3; ++i) {
            const QString id = pictures.at(i).getAttributeNamed(QStringLiteral("id"));
            ids.insert(id);
            // A src left in place would make the page load the picture before the reader taps the
            // link.
            QVERIFY(pictures.at(i).getAttributeNamed(QStringLiteral("src")).isNull());
            // The link must stand directly before its own picture. Having as many links as
            // pictures would not prove that they are paired.
            QCOMPARE(pictures.at(i).previousSibling(), links.at(i));
            QCOMPARE(links.at(i).getAttributeNamed(QStringLiteral("href")), QStringLiteral("http://showimg/") + id);
        }
        QCOMPARE(ids.size(), 3);
        // The parser's record must match the document exactly, neither missing an id nor holding
        // one that is not there.
        QCOMPARE(parser.placeholderIds(), ids);
    }

    // A copy of the reader's placeholder written in a body, whatever its spelling and whatever id
    // it names, is the body's own markup: no handler, the body's prefix on its class and its ids.
    // The parser's own placeholder beside it keeps both.
    void placeholderCopiesAreTheBodys_data()
    {
        QTest::addColumn<QString>("copy");
        // Written in the form of a real UUID, so the look of an id is not enough to tell a copy
        // from one the parser made.
        const QString uuid = QStringLiteral("7C4E1D2A-0B3F-4A51-9E6D-2F8C1B0A3E57");
        QTest::newRow("the placeholder's markup")
            << QStringLiteral("<a class=\"append\" href=\"http://showimg/%1\" onclick=\"displayImage(this);\">图片设置不下载，请点击查看</a>"
                              "<img id=\"%1\" original=\"http://p.test/x.jpg\">").arg(uuid);
        QTest::newRow("upper case") << QStringLiteral("<A CLASS=\"APPEND\" HREF=\"http://showimg/%1\" ONCLICK=\"displayImage(this);\">看</A>").arg(uuid);
        // A body may write the prefixed class itself. Having the prefix already must not earn the
        // link its handler.
        QTest::newRow("the prefixed class") << QStringLiteral("<a class=\"user-content-append\" href=\"http://showimg/%1\" "
                                                              "onclick=\"displayImage(this);\">看</a>").arg(uuid);
        // Here append is one of two class names, so a check that compares the whole attribute with
        // "append" would overlook it.
        QTest::newRow("one class of two") << QStringLiteral("<a class=\"note append\" href=\"http://showimg/%1\" onclick=\"displayImage(this);\">看</a>").arg(uuid);
        // An id on a span and a link without a handler: together they could draw a tap to the
        // wrong element, so both must be marked as the body's own.
        QTest::newRow("a placeholder's id on another element")
            << QStringLiteral("<span id=\"%1\">字</span><a class=\"append\" href=\"http://showimg/%1\">看</a>").arg(uuid);
    }
    void placeholderCopiesAreTheBodys()
    {
        QFETCH(QString, copy);
        for (const bool loadImage : {true, false}) {
            Settings::defaultSetting()->setLoadImage(loadImage);
            // One real picture follows each copy, so with loading off there is at least one
            // placeholder of the parser's own to compare with.
            const auto posts = postsOf(row(QStringLiteral("甲"), copy + QStringLiteral("<img src=\"http://p.test/real.jpg\">")));
            QCOMPARE(posts.size(), 1);
            const QString content = posts.first()->mContentString();
            const auto document = HTMLParser::initWithString(QStringLiteral("<html><body>%1</body></html>").arg(content), nullptr);
            const HTMLNode body = bodyOf(document);
            // The parser's own placeholders: one for each picture of the body when pictures wait.
            const QList<HTMLNode> own = body.nodesForXPath(QStringLiteral("//a[@class='append']")).value_or(QList<HTMLNode>());
            // With loading off each img gets its placeholder, including one inside the copy. The
            // first row has such an img, so 1 + 1 = 2 links are expected; the other rows have none
            // and expect 1.
            QCOMPARE(own.size(), loadImage ? 0 : int(copy.count(QStringLiteral("<img"))) + 1);
            // As many handlers as own links means that no handler from the copy is left anywhere.
            QCOMPARE(body.nodesForXPath(QStringLiteral("//*[@onclick]")).value_or(QList<HTMLNode>()).size(), own.size());
            QSet<QString> ownIds;
            for (const HTMLNode &link : own)
                ownIds.insert(link.getAttributeNamed(QStringLiteral("href")).mid(15));
            for (const HTMLNode &element : body.nodesForXPath(QStringLiteral("//*[@class or @id]")).value_or(QList<HTMLNode>())) {
                // An element is the parser's own if it is one of the links found above, or an img
                // with an id that such a link names. Another element with the same id does not
                // count, which is what the span row tests.
                const bool ours = own.contains(element)
                    || (element.tagName() == QLatin1String("img") && ownIds.contains(element.getAttributeNamed(QStringLiteral("id"))));
                for (const QString &name : {QStringLiteral("class"), QStringLiteral("id")}) {
                    const QString value = element.getAttributeNamed(name);
                    // A null value means that the attribute is absent, and there is nothing to
                    // check.
                    if (!value.isNull() && !ours)
                        QVERIFY2(value.startsWith(QLatin1String("user-content-")), qPrintable(content));
                }
            }
        }
    }

    // The second column lists the addresses of the videos the pass should add, in document order.
    // An empty list also demands that the markup is left exactly as it was.
    void videoPass_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("videos");
        QTest::newRow("nothing to do") << "<p>文字<a href=\"http://bbs.molan.test/a.shtml\">链接</a><img src=\"a.gif\"></p>" << QStringList();
        // Two players with text between them. A pattern that reached from the first script to the
        // end of the second would give one video and lose the text.
        QTest::newRow("player scripts, one video each")
            << "<script>jwplayer(\"a\").setup({file:\"http://v.molan.test/a.mp4\",w:1});</script>中间"
               "<script>jwplayer(\"b\").setup({file:\"http://v.molan.test/b.mp4\",w:2});</script>"
            << QStringList{"http://v.molan.test/a.mp4", "http://v.molan.test/b.mp4"};
        // Just the embed counts as a new video. The video element already in the body is left
        // alone, and videoPass takes it off its list before comparing.
        QTest::newRow("mp4 source") << "<embed src=\"http://v.molan.test/c.mp4\"><video><source src=\"http://v.molan.test/d.mp4\"></video>"
                                    << QStringList{"http://v.molan.test/c.mp4"};
        QTest::newRow("mp4 download link stays a link") << "<a href=\"http://v.molan.test/full.mp4\">下载</a>" << QStringList();
        QTest::newRow("youku embed") << "<embed class=\"video\" src=\"http://player.youku.test/player.php/sid/XNjYx/v.swf\">"
                                     << QStringList{"http://v.youku.test/player/getRealM3U8/vid/XNjYx/type/video.m3u8"};
        // The id is given in a query and ends at the ampersand, so XMz is taken and a=1 is left
        // behind.
        QTest::newRow("youku param") << "<object><param name=\"src\" value=\"http://static.youku.test/v/swf/q.swf?VideoIDS=XMz&amp;a=1\"></object>"
                                     << QStringList{"http://v.youku.test/player/getRealM3U8/vid/XMz/type/video.m3u8"};
        // The site's name appears in the path, but the host is a different one. Matching the name
        // anywhere in the address would wrongly accept it.
        QTest::newRow("youku name elsewhere") << "<embed class=\"video\" src=\"http://evil.test/youku.test/sid/XNjYx/v.swf\">" << QStringList();
        // The number in the resulting address appears nowhere in the player, so it can come only
        // from the site's answer.
        QTest::newRow("sohu") << "<embed class=\"video\" src=\"http://share.vrs.sohu.test/my/v.swf&amp;xuid=pl5517342&amp;from=page\">"
                              << QStringList{"http://hot.vrs.sohu.test/ipad6650123.m3u8"};
        // A single player may turn into several videos, one for each result in the answer.
        QTest::newRow("tudou, one video per result") << "<embed class=\"video\" src=\"http://www.tudou.test/v/Ab3XyZ9kLm/&amp;rpid=1/v.swf\">"
                                                     << QStringList{"http://m3u8.tdimg.test/153/482/206/3.m3u8",
                                                                    "http://m3u8.tdimg.test/153/482/207/3.m3u8"};
        // The id is the part between v_ and .swf, and the address is built from it directly.
        // videoFetchesNeverHoldTheReaderLong relies on this kind needing no fetch.
        QTest::newRow("56") << "<embed src=\"http://player.56.test/v_OTg3NjU0MzIx.swf\">"
                            << QStringList{"http://vxml.56.test/m3u8/OTg3NjU0MzIx/?src=site&callback="};
        QTest::newRow("pps through its api") << "<embed class=\"video\" src=\"http://player.pps.test/player/sid/3Q8KZ7/v.swf\">"
                                             << QStringList{"http://cdn.pps.test/vod/3Q8KZ7/index.m3u8"};
        // Same player form as the row above, but the answer for this id leads to an mp4 file with
        // a key instead of a playlist.
        QTest::newRow("pps old file") << "<embed class=\"video\" src=\"http://player.pps.test/player/sid/PFVOLD/v.swf\">"
                                      << QStringList{"http://cdn.pps.test/old/PFVOLD.mp4?key=1"};
        // The two dots after the id belong to the player's address and must not end up in the
        // channel query.
        QTest::newRow("ku6") << "<embed src=\"http://player.ku6.test/refer/Xc2bA8dWq_9kLmNo../v.swf\">"
                             << QStringList{"http://main.gslb.ku6.test/broadcast/sub?channel=910&id=Xc2bA8dWq_9kLmNo"};
        QTest::newRow("tencent") << "<embed class=\"video\" src=\"http://static.video.qq.test/TPout.swf?vid=k0123abcd4e&amp;auto=0\">"
                                 << QStringList{"http://video.qq.test/flv/k0123abcd4e.mp4"};
    }
    void videoPass()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, videos);
        const auto document = HTMLParser::initWithString(QStringLiteral("<html><body><div>%1</div></body></html>").arg(body), nullptr);
        const HTMLNode node = bodyOf(document).findChildTag(QStringLiteral("div"));
        // Taken before the pass runs, for the comparison at the end of the test.
        const QString before = node.XMLString();
        BBSHtmlParser parser;
        parser.setVideoSiteStage(std::make_shared<VideoSiteStage>());
        parser.handleVideoNode(node);
        // Despite its name isAdVideo gives a number here: how many videos the pass has made.
        QCOMPARE(parser.isAdVideo(), videos.size());
        QStringList found;
        for (const HTMLNode &video : node.nodesForXPath(QStringLiteral("//video")).value_or(QList<HTMLNode>())) {
            // The address may sit on the video element itself or on a source child, so the second
            // place is tried when the first has none.
            QString address = video.getAttributeNamed(QStringLiteral("src"));
            if (address.isNull())
                address = video.findChildTag(QStringLiteral("source")).getAttributeNamed(QStringLiteral("src"));
            found << address;
        }
        // A video that was in the body from the start stands last in its row, after the converted
        // player, so dropping the last entry leaves the videos the pass made.
        if (body.contains(QLatin1String("<video>")))
            found.removeLast();
        QCOMPARE(found, videos);
        // Comparing the full text shows that a body without players is not even rewritten in
        // passing.
        if (videos.isEmpty())
            QCOMPARE(node.XMLString(), before);
    }

    void shortPpsIdsAreNotFetched()
    {
        SampleForum &forum = TestEnvironment::forum();
        // Requests from earlier tests would otherwise count against this one.
        forum.clearLog();
        const auto document = HTMLParser::initWithString(
            QStringLiteral("<html><body><embed class=\"video\" src=\"http://player.pps.test/player/sid/3Q8KZ/v.swf\"></body></html>"), nullptr);
        // The id 3Q8KZ has five characters, one fewer than the working id 3Q8KZ7 in the table
        // above.
        BBSHtmlParser parser;
        parser.setVideoSiteStage(std::make_shared<VideoSiteStage>());
        parser.handleVideoNode(bodyOf(document));
        QCOMPARE(parser.isAdVideo(), 0);
        // Zero videos could also mean a failed fetch. The empty log proves that the site was not
        // asked.
        QVERIFY(forum.requestsTo(QStringLiteral("dp.pps.test")).isEmpty());
    }

    void videoFetchesNeverHoldTheReaderLong()
    {
        // Every video site stalls: each fetch gives up after its time-out and the page's budget
        // ends the rest; the players that need no fetch still become videos.
        SampleForum &forum = TestEnvironment::forum();
        // Makes the four sites that need a fetch accept requests and leave them without an answer.
        for (const QString &host : {QStringLiteral("dp.pps.test"), QStringLiteral("pl.hd.sohu.test"),
                                    QStringLiteral("vv.video.qq.test"), QStringLiteral("v.ku6.test")})
            forum.setFault(host, QStringLiteral("*"), SampleForum::Fault::Stall);
        // Six rounds of two players make twelve that need a fetch. Their ids all differ, so an
        // answer remembered for one cannot serve another.
        QString body;
        for (int i = 0; i < 6; ++i)
            body += QStringLiteral("<embed class=\"video\" src=\"http://player.pps.test/player/sid/AAAAA%1/v.swf\">"
                                   "<embed class=\"video\" src=\"http://static.video.qq.test/TPout.swf?vid=v%1\">").arg(i);
        body += QStringLiteral("<embed src=\"http://player.56.test/v_Q1.swf\">");
        const auto document = HTMLParser::initWithString(QStringLiteral("<html><body>%1</body></html>").arg(body), nullptr);
        BBSHtmlParser parser;
        // Both values are milliseconds: 400 for one fetch and 1200 for all fetches of the page.
        parser.setVideoSiteStage(std::make_shared<VideoSiteStage>(400, 1200));
        QElapsedTimer clock;
        clock.start();
        parser.handleVideoNode(bodyOf(document));
        // Waiting out all twelve fetches one after another would take 12 x 400 = 4800 ms, which
        // this limit excludes, while leaving a slow machine ample room above the 1200 ms budget.
        QVERIFY2(clock.elapsed() < 4000, qPrintable(QString::number(clock.elapsed())));
        // The one video is the 56 player at the end. It must be converted although the budget was
        // spent on the players before it.
        QCOMPARE(parser.isAdVideo(), 1);
        // Six would mean that each pps player was still asked, so the budget would not have ended
        // anything.
        QVERIFY(forum.requestsTo(QStringLiteral("dp.pps.test")).size() < 6);
        forum.clearFaults();
    }

    void videoSitesAreAskedSideBySide()
    {
        // Two sites that never answer, each asked once by a post of its own: the page waits for
        // about one time-out, not one per site.
        SampleForum &forum = TestEnvironment::forum();
        BBSVideoAnswers::shared().clear();
        const QStringList stalled{QStringLiteral("pl.hd.sohu.test"), QStringLiteral("vv.video.qq.test")};
        for (const QString &host : stalled)
            forum.setFault(host, QStringLiteral("*"), SampleForum::Fault::Stall);
        // One player in each of two posts, because the waiting has to overlap between rows of a
        // page.
        const QString rows = row(QStringLiteral("甲"), QStringLiteral("<embed class=\"video\" src=\"http://share.vrs.sohu.test/my/v.swf&amp;xuid=side1\">"))
            + row(QStringLiteral("乙"), QStringLiteral("<embed class=\"video\" src=\"http://static.video.qq.test/TPout.swf?vid=side2\">"));
        const QByteArray page = SampleEncoding::toGbk(QStringLiteral("<html><body><div class=\"atl-main\">%1</div></body></html>").arg(rows));
        const auto parser = morlanContentParser::initWithGBKData(page);
        parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml"));
        // The page budget of 8000 ms is far above the two time-outs together, so it cannot be what
        // keeps the measured time short.
        parser->setVideoSiteStage(std::make_shared<VideoSiteStage>(1500, 8000));
        forum.clearLog();
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>()).size(), 2);
        const qint64 elapsed = clock.elapsed();
        for (const QString &host : stalled)
            QCOMPARE(forum.requestsTo(host).size(), 1);
        // Side by side the wait is about 1500 ms; one after the other it would be 3000 ms. The
        // lower limit shows that the page did wait for the sites, so the short time is not due to
        // fetches being skipped.
        QVERIFY2(elapsed >= 1400 && elapsed < 2800, qPrintable(QString::number(elapsed)));
        forum.clearFaults();
        // The failures just recorded would otherwise be remembered for later reads.
        BBSVideoAnswers::shared().clear();
    }

    void rowsWaitingForAVideoSiteKeepTheirPlaces()
    {
        // The Sohu answer is held back until well after the rows behind its post could be read:
        // the posts still come in page order, the held post gets its video, and the page's video
        // count is its last post's (two players), as when every row is read in order.
        SampleForum &forum = TestEnvironment::forum();
        BBSVideoAnswers::shared().clear();
        // Hold keeps the answer back until releaseHeld is called, unlike Stall, under which the
        // fetch runs into its time-out.
        forum.setFault(QStringLiteral("pl.hd.sohu.test"), QStringLiteral("*"), SampleForum::Fault::Hold);
        // The marker %1 stands twice, and a single arg call fills both, giving each player its own
        // name and file.
        const QString script = QStringLiteral("<script>jwplayer(\"%1\").setup({file:\"http://v.molan.test/%1.mp4\",w:1});</script>");
        const QString rows = row(QStringLiteral("甲"), QStringLiteral("<p>一楼</p>"))
            + row(QStringLiteral("乙"), QStringLiteral("<embed class=\"video\" src=\"http://share.vrs.sohu.test/my/v.swf&amp;xuid=pl5517342\">"))
            + row(QStringLiteral("丙"), QStringLiteral("<p>三楼</p>"))
            + row(QStringLiteral("丁"), script.arg(QStringLiteral("a")) + script.arg(QStringLiteral("b")));
        const auto parser = morlanContentParser::initWithGBKData(
            SampleEncoding::toGbk(QStringLiteral("<html><body><div class=\"atl-main\">%1</div></body></html>").arg(rows)));
        parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml"));
        // The time-out of 5000 ms must stay well above the 300 ms hold below, or the held fetch
        // would give up before its answer is released.
        parser->setVideoSiteStage(std::make_shared<VideoSiteStage>(5000, 10000));
        forum.clearLog();
        // getAllPost blocks the test's thread until the answer arrives, so the release has to come
        // from another one.
        std::thread releaser([&forum] {
            QElapsedTimer clock;
            clock.start();
            // Waits until the request has really reached the site. The limit of ten seconds lets
            // the thread end, and join return, even if no request is ever made.
            while (forum.requestsTo(QStringLiteral("pl.hd.sohu.test")).isEmpty() && clock.elapsed() < 10000)
                QThread::msleep(5);
            // Gives the rows behind the held one time to be read first, which is the situation the
            // test is about.
            QThread::msleep(300);
            forum.releaseHeld();
        });
        const QList<std::shared_ptr<BBSPost>> posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>());
        // Joined before the first check: a failing QCOMPARE returns from the function, and
        // destroying a thread that is still joinable ends the program.
        releaser.join();
        forum.clearFaults();
        BBSVideoAnswers::shared().clear();
        QStringList names;
        for (const auto &post : posts)
            names.append(post->rpUserName());
        QCOMPARE(names, (QStringList{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("丁")}));
        QVERIFY(posts.at(0)->mContentString().contains(QStringLiteral("一楼")));
        // The held post must receive its own answer, even though it was completed after the posts
        // behind it.
        QVERIFY(posts.at(1)->mContentString().contains(QStringLiteral("<video src=\"http://hot.vrs.sohu.test/ipad6650123.m3u8\"")));
        QVERIFY(posts.at(2)->mContentString().contains(QStringLiteral("三楼")));
        QCOMPARE(posts.at(3)->mContentString().count(QStringLiteral("<video")), 2);
        // The page holds three videos, one in the second post and two in the last. The count is 2
        // because it belongs to the last post, whichever row finished last.
        QCOMPARE(parser->isAdVideo(), 2);
        QCOMPARE(forum.requestsTo(QStringLiteral("pl.hd.sohu.test")).size(), 1);
    }

    void videoSitesThatNeverAnswerAreNotWaitedForTwice()
    {
        // Twelve players on one page, every site stalling: the first read spends the page's
        // budget, a second read of the same page asks no site and does not wait.
        SampleForum &forum = TestEnvironment::forum();
        const QStringList stalled{QStringLiteral("dp.pps.test"), QStringLiteral("pl.hd.sohu.test"),
                                  QStringLiteral("vv.video.qq.test"), QStringLiteral("v.ku6.test")};
        for (const QString &host : stalled)
            forum.setFault(host, QStringLiteral("*"), SampleForum::Fault::Stall);
        QString rows;
        // Three rounds of four sites give twelve posts with twelve different ids, so within the
        // first read no player can profit from another's remembered failure.
        for (int i = 0; i < 3; ++i) {
            rows += row(QStringLiteral("甲"), QStringLiteral("<embed class=\"video\" src=\"http://player.pps.test/player/sid/NEVER%1/v.swf\">").arg(i));
            rows += row(QStringLiteral("乙"), QStringLiteral("<embed class=\"video\" src=\"http://static.video.qq.test/TPout.swf?vid=never%1\">").arg(i));
            rows += row(QStringLiteral("丙"), QStringLiteral("<embed class=\"video\" src=\"http://share.vrs.sohu.test/my/v.swf&amp;xuid=never%1\">").arg(i));
            rows += row(QStringLiteral("丁"), QStringLiteral("<embed src=\"http://player.ku6.test/refer/never%1../v.swf\">").arg(i));
        }
        const QByteArray page = SampleEncoding::toGbk(QStringLiteral("<html><body><div class=\"atl-main\">%1</div></body></html>").arg(rows));
        // Each read uses a new parser and a new stage with a full budget of 900 ms. Whatever the
        // second read saves can therefore come only from the answers shared in BBSVideoAnswers.
        const auto read = [&](qint64 *elapsed) {
            const auto parser = morlanContentParser::initWithGBKData(page);
            parser->setMHtmlUrl(QStringLiteral("http://bbs.molan.test/post-travel-1-1.shtml"));
            parser->setVideoSiteStage(std::make_shared<VideoSiteStage>(300, 900));
            QElapsedTimer clock;
            clock.start();
            const int posts = parser->getAllPost().value_or(QList<std::shared_ptr<BBSPost>>()).size();
            *elapsed = clock.elapsed();
            return posts;
        };
        // Adds up the requests to the four sites since the log was last cleared. The log is not
        // cleared between reads, so an unchanged sum means that no site was asked again.
        const auto asked = [&] {
            int count = 0;
            for (const QString &host : stalled)
                count += forum.requestsTo(host).size();
            return count;
        };
        forum.clearLog();
        qint64 first = 0;
        QCOMPARE(read(&first), 12);
        // Shows that the first read really spent most of its 900 ms budget. Without that the
        // comparison with the second read would prove little.
        QVERIFY2(first >= 800, qPrintable(QString::number(first)));
        const int askedFirst = asked();
        // At least one request must have been sent, or the equal counts below would hold without
        // any meaning.
        QVERIFY(askedFirst > 0);

        qint64 second = 0;
        QCOMPARE(read(&second), 12);
        // The limit is relative to the first read, so it holds on slow and fast machines alike.
        QVERIFY2(second < first / 2, qPrintable(QStringLiteral("%1 then %2 ms").arg(first).arg(second)));
        QCOMPARE(asked(), askedFirst);

        // A failure stays remembered for the run, even once the sites answer again.
        forum.clearFaults();
        qint64 third = 0;
        // All twelve posts are still returned. A missing video answer costs the video, not the
        // post.
        QCOMPARE(read(&third), 12);
        QCOMPARE(asked(), askedFirst);
        // Forgetting (a fresh run) asks again, and the answers come.
        BBSVideoAnswers::shared().clear();
        QCOMPARE(read(&third), 12);
        // Proves that it was the remembered failures that kept the sites from being asked, and
        // that clearing them is enough to try again.
        QVERIFY(asked() > askedFirst);
    }

    void youTubeObjects_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("expected");
        // The frame's %1 takes what follows /v/ in the embed address, with its query: aB3_x-9?fs=1
        // is carried over whole.
        const QString frame = QStringLiteral("<iframe src=\"http://www.youtube.test/embed/%1\" frameborder=\"0\" allowfullscreen></iframe>");
        QTest::newRow("one object") << "前<object width=\"4\"><param name=\"movie\" value=\"x\"><embed src=\"http://www.youtube.test/v/aB3_x-9?fs=1\" "
                                       "type=\"application/x-shockwave-flash\"></embed></object>后"
                                    << "前" + frame.arg("aB3_x-9?fs=1") + "后";
        // Covers upper-case tags, single quotes and a blank before the closing bracket. A pattern
        // that runs to the last closing tag would merge both objects and lose the text between
        // them.
        QTest::newRow("two objects keep the text between")
            << "<OBJECT><embed src='http://y.test/v/one'></OBJECT>中间的文字<object><embed src=\"http://y.test/v/two\"></object >"
            << frame.arg("one") + "中间的文字" + frame.arg("two");
        // The first object has no embed and must stay. A search that began there and ran on to the
        // embed of the second would replace both.
        QTest::newRow("object of another kind stays") << "<object data=\"x.swf\"></object>中间<object><embed src=\"http://y.test/v/t\"></object>"
                                                      << "<object data=\"x.swf\"></object>中间" + frame.arg("t");
        QTest::newRow("no object") << "<p>纯文字</p>" << "<p>纯文字</p>";
    }
    void youTubeObjects()
    {
        QFETCH(QString, html);
        QFETCH(QString, expected);
        // The helper works on HTML text and not on a parsed document, so everything outside the
        // replaced objects has to come back character for character.
        QCOMPARE(BBSHtmlParser::extendYouTubeSupportInHtml(html), expected);
    }

    // Three address forms carry the id in different places: after sid/ up to the next slash, after
    // id_ up to .html, and after VideoIDS= up to the ampersand. An address with none of them gives
    // a null id.
    void youkuIds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("sid") << "http://player.youku.test/player.php/sid/XNjYx/v.swf" << "XNjYx";
        QTest::newRow("show page") << "http://v.youku.test/v_show/id_XMTIz.html" << "XMTIz";
        QTest::newRow("VideoIDS") << "http://static.youku.test/v.swf?VideoIDS=XMz9&isAutoPlay=1" << "XMz9";
        QTest::newRow("none") << "http://static.youku.test/v.swf" << QString();
    }
    void youkuIds()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(BBSHtmlParser::UK_VideoIDSFromURL(url), id);
        // A playlist address exists exactly when an id was found. Without one the helper answers
        // null and does not build an address around an empty id.
        QCOMPARE(BBSHtmlParser::UK_GetRealM3U8URLFromURL(url).isNull(), id.isNull());
    }
};

MOLAN_TEST_MAIN(TestPostBodies)
#include "tst_post_bodies.moc"
