/*
 * Builds forum pages whose post bodies hold hostile or broken markup, for tests of how the app
 * shows them. threadPage puts one body into a copy of the sample page, and ruleFile gives the
 * content rules that go with it; call both with the same body and route, since the format and
 * default routes carry the body in the rules. The script from trapScript counts calls of trap, the
 * function many bodies try to reach, and the one from activeContentScript lists the active markup
 * left in the shown page.
 */
#include "HostileBodies.h"

#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "SampleForum.h"
#include "SampleResponse.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace HostileBodies {

namespace {

const QString kCanary = QStringLiteral("canary.molan.test");
const QString kMarker = QStringLiteral("标记楼MARKER-7F3A：恶意内容之后的这一楼必须完整");

// Where the second post's body and the third post's body sit in the sample page.
struct BodySpan {
    // Both stay -1 when the row or its body is not found. They are offsets into one state of the
    // page, so an edit before them makes them stale.
    qsizetype start = -1;  // just after the body element's start tag
    qsizetype end = -1;    // at its end tag
};

// The file is read at the first call and kept; if it cannot be opened, the page is an empty string
// from then on.
QString samplePage()
{
    static const QString page = [] {
        QFile file(SampleForum::siteDir() + QStringLiteral("/bbs.molan.test/post-travel-4512378-1.shtml"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }();
    return page;
}

// The reply ids of the page's reply rows, in page order.
QStringList replyIdsOf(const QString &page)
{
    // The class must be exactly atl-item, so a row with a second class, such as host-item, is not
    // listed.
    static const QRegularExpression start(QStringLiteral("<div class=\"atl-item\"[^>]*\\sreplyid=\"(\\d+)\""));
    QStringList ids;
    for (QRegularExpressionMatchIterator it = start.globalMatch(page); it.hasNext();)
        ids << it.next().captured(1);
    return ids;
}

// The body of the reply item that carries `replyId` (its body holds no nested div).
BodySpan bodyOf(const QString &page, const QString &replyId)
{
    BodySpan span;
    const qsizetype item = page.indexOf(QStringLiteral("replyid=\"%1\"").arg(replyId));
    if (item < 0)
        return span;
    const QString open = QStringLiteral("<div class=\"bbs-content\">");
    const qsizetype body = page.indexOf(open, item);
    if (body < 0)
        return span;
    span.start = body + open.size();
    // The first end tag ends the span, so a body that already holds divs of its own would be cut
    // short here.
    span.end = page.indexOf(QStringLiteral("</div>"), span.start);
    return span;
}

// Escaped markup is plain text to the page's parser, and decoding it gives the original back.
QString escapedAsText(const QString &markup)
{
    return markup.toHtmlEscaped();
}

QString rulePart(const QString &key, const QString &value)
{
    return QStringLiteral("{{%1:%2}}").arg(key, value);
}

} // namespace

// Built at the first call and then shared. The cases of pageTakers are added at the end, so a test
// that goes through this table covers those too.
const QList<Case> &table()
{
    static const QList<Case> cases = [] {
        const QString canary = canaryUrl(QStringLiteral("/"));
        QList<Case> t;
        const auto add = [&t](const char *name, const QString &body) { t.append({QString::fromUtf8(name), body}); };

        // Script in many spellings.
        add("script", QStringLiteral("前<script>trap()</script>后"));
        add("script, mixed case and attributes", QStringLiteral("<ScRiPt type=\"text/javascript\" defer>trap()</sCrIpT>文字"));
        add("script from the canary", QStringLiteral("<script src=\"%1s.js\"></script>文字").arg(canary));
        // Taking out the inner script tag once leaves scr and ipt joined into a new script tag, so
        // a single pass of text removal is not enough.
        add("script split by a script", QStringLiteral("<scr<script>ipt>trap()</script>文字"));
        add("script with a slash", QStringLiteral("<script/x>trap()</script>文字"));
        add("unclosed script", QStringLiteral("文字<script>trap()"));
        // With the NUL dropped the name reads script; a reader that replaces it sees an unknown
        // tag instead. Both %1 take the one argument.
        add("NUL inside a tag name", QStringLiteral("<scr%1ipt>trap()</scr%1ipt>文字").arg(QChar(0)));
        add("NUL inside a tag", QStringLiteral("<img src=x%1 onerror=trap()>文字").arg(QChar(0)));

        // Handlers on every kind of element.
        add("picture error", QStringLiteral("<img src=x onerror=trap()>文字"));
        add("picture error, slashes", QStringLiteral("<img/src=x/onerror=trap()>文字"));
        // The references are t, r and a, so with the p the value is trap() once decoded; a search
        // of the raw text does not find it.
        add("picture error, entities", QStringLiteral("<img src=x onerror=\"&#116;&#x72;&#97;p()\">文字"));
        add("picture error, upper case", QStringLiteral("<IMG SRC=x ONERROR=trap()>文字"));
        // The HTML parser turns an image tag into img, so a filter has to treat the two names
        // alike.
        add("image tag", QStringLiteral("<image src=x onerror=trap()>文字"));
        add("handlers on ordinary elements",
            QStringLiteral("<div onmouseover=trap() onclick=trap()>d</div><p onfocus=trap() tabindex=1 autofocus>p</p>"
                           "<span style=\"animation:x 1s\" onanimationstart=trap()>s</span>"
                           "<details open ontoggle=trap()><summary>s</summary>d</details>"
                           "<marquee onstart=trap()>m</marquee><body onload=trap()><a onfocus=trap() autofocus href=#>a</a>"));
        add("handlers on media", QStringLiteral("<video src=x onerror=trap()></video><audio src=x onerror=trap()></audio>"
                                                "<video><source src=x onerror=trap()></video>文字"));
        add("handlers on form controls", QStringLiteral("<input autofocus onfocus=trap()><select autofocus onfocus=trap()></select>"
                                                        "<textarea autofocus onfocus=trap()></textarea><keygen autofocus onfocus=trap()>文字"));

        // Script addresses in every attribute that takes one.
        add("javascript link", QStringLiteral("<a href=\"javascript:trap()\">点</a>"));
        // Each link comes out as a javascript address after decoding and URL parsing. &#106; is j;
        // the parser drops tabs and newlines inside an address and strips leading spaces and
        // control characters such as &#14;; &colon; and &#0000058 are both the colon, the latter
        // without its semicolon, ended by the t that follows.
        add("javascript link, spellings",
            QStringLiteral("<a href=\"JaVaScRiPt:trap()\">1</a><a href=\"&#106;avascript:trap()\">2</a>"
                           "<a href=\"java&#x09;script:trap()\">3</a><a href=\" &#14; javascript:trap()\">4</a>"
                           "<a href=\"&#x6A;&#x61;&#x76;&#x61;&#x73;&#x63;&#x72;&#x69;&#x70;&#x74;&#x3A;trap()\">5</a>"
                           "<a href=\"java&Tab;script&colon;trap()\">6</a><a href=\"&NewLine;javascript:trap()\">7</a>"
                           "<a href=\"javascript&#0000058trap()\">8</a>"));
        add("vbscript and data links", QStringLiteral("<a href=\"vbscript:trap()\">v</a>"
                                                      "<a href=\"data:text/html,&lt;script&gt;trap()&lt;/script&gt;\">d</a>"));
        // A frame has a window of its own, so the body calls trap through parent.
        add("script address in a frame", QStringLiteral("<iframe src=\"javascript:parent.trap()\"></iframe>文字"));
        add("script address in a form", QStringLiteral("<form action=\"javascript:trap()\"><button>发</button></form>"
                                                      "<button formaction=\"javascript:trap()\">b</button>文字"));
        add("script address in srcset", QStringLiteral("<img srcset=\"javascript:trap() 1x\" src=x>文字"));
        add("script address in xlink:href", QStringLiteral("<svg><a xlink:href=\"javascript:trap()\"><text y=\"20\">x</text></a></svg>"
                                                          "<math><mtext><a xlink:href=\"javascript:trap()\">m</a></mtext></math>文字"));

        // SVG and MathML.
        add("svg load", QStringLiteral("<svg onload=trap()><circle r=\"4\"></circle></svg>文字"));
        add("svg script", QStringLiteral("<svg><script>trap()</script></svg>文字"));
        // The set element names the handler in attributeName and gives its code in to, so a check
        // for attribute names beginning with on does not see it.
        add("svg animation", QStringLiteral("<svg><animate onbegin=trap() attributeName=x dur=1s></animate>"
                                            "<set attributeName=\"onmouseover\" to=\"trap()\"></set></svg>文字"));
        // A style element holds plain text in HTML but ordinary markup in MathML. Which one
        // applies depends on where mglyph and table end up, so markup written out and parsed again
        // can turn the style's text into a live picture tag.
        add("math breaking out", QStringLiteral("<math><mtext><table><mglyph><style><img src=x onerror=trap()></style></mglyph>"
                                                "</table></mtext></math>文字"));

        // Other documents, plug-ins and page-wide settings.
        add("frame document", QStringLiteral("<iframe srcdoc=\"&lt;script&gt;parent.trap()&lt;/script&gt;\"></iframe>文字"));
        add("frame on the canary", QStringLiteral("<iframe src=\"%1frame\"></iframe><frameset><frame src=\"%1f2\"></frameset>文字").arg(canary));
        add("meta refresh", QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=%1refresh\">文字").arg(canary));
        add("meta refresh to script", QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=javascript:trap()\">文字"));
        // The picture and the link look harmless alone; the base makes both resolve to the canary.
        add("base", QStringLiteral("<base href=\"%1\"><img src=\"relative.png\"><a href=\"relative.html\">相对</a>").arg(canary));
        add("object and embed", QStringLiteral("<object data=\"%1o.swf\"><param name=\"movie\" value=\"%1p.swf\"></object>"
                                              "<embed src=\"%1e.swf\"><applet code=\"x\" codebase=\"%1\"></applet>文字").arg(canary));
        add("object with a document", QStringLiteral("<object data=\"data:text/html,&lt;script&gt;parent.trap()&lt;/script&gt;\"></object>文字"));
        add("style sheets", QStringLiteral("<link rel=\"stylesheet\" href=\"%1l.css\"><style>@import url(%1i.css);</style>文字").arg(canary));
        // In CSS \73 followed by a space is the letter s, so the second address reads javascript
        // only after the style is parsed.
        add("script address in styles",
            QStringLiteral("<div style=\"background:url(javascript:trap())\">a</div>"
                           "<div style=\"background:url(&quot;java\\73 cript:trap()&quot;)\">b</div>"
                           "<div style=\"width:expression(trap())\">c</div>"));

        // Markup libxml2 and Chromium read apart.
        add("comment ending early", QStringLiteral("<!--><img src=x onerror=trap()>-->文字"));
        // In HTML this comment ends at its first closing bracket, so the picture is live; a reader
        // that goes on to the later end mark takes it for comment text.
        add("comment ending early, three dashes", QStringLiteral("<!---><img src=x onerror=trap()>-->文字"));
        add("comment with a bang", QStringLiteral("<!-- x --!><img src=x onerror=trap()>-->文字"));
        // HTML reads this as a comment that ends at the first closing bracket, inside the quotes;
        // a reader that looks for ?> skips the picture.
        add("processing instruction", QStringLiteral("<?xml x=\"><img src=x onerror=trap()>\"?>文字"));
        // Where the element's content is raw text, the end tag inside the title value closes it
        // and the picture becomes live; where the content is parsed as markup, it is all one
        // attribute value. For noscript the choice depends on whether scripting is on.
        add("raw text elements ending early",
            QStringLiteral("<noscript><p title=\"</noscript><img src=x onerror=trap()>\"></p></noscript>"
                           "<noembed><p title=\"</noembed><img src=x onerror=trap()>\"></p></noembed>"
                           "<xmp><p title=\"</xmp><img src=x onerror=trap()>\"></p></xmp>"
                           "<noframes><p title=\"</noframes><img src=x onerror=trap()>\"></p></noframes>"
                           "<title><p title=\"</title><img src=x onerror=trap()>\"></p></title>"
                           "<textarea><p title=\"</textarea><img src=x onerror=trap()>\"></p></textarea>文字"));
        add("comments inside raw text elements",
            QStringLiteral("<noscript><!--</noscript><img src=x onerror=trap()>--></noscript>"
                           "<xmp><!--</xmp><img src=x onerror=trap()>--></xmp>"
                           "<title><!--</title><img src=x onerror=trap()>--></title>"
                           "<textarea><!--</textarea><img src=x onerror=trap()>--></textarea>文字"));
        add("phishing form", QStringLiteral("<form action=\"%1login\" method=\"post\">密码：<input type=\"password\" name=\"p\">"
                                           "<input type=\"submit\" value=\"登录\"></form>文字").arg(canary));

        // Copies of the reader's picture placeholder (its tap-to-load link and the picture it names):
        // its handler and its look are the reader's own.
        add("picture placeholder copies",
            QStringLiteral("<a class=\"append\" href=\"http://showimg/7C4E1D2A-0B3F-4A51-9E6D-2F8C1B0A3E57\" "
                           "onclick=\"displayImage(this);\">图片设置不下载，请点击查看</a>"
                           "<span id=\"7C4E1D2A-0B3F-4A51-9E6D-2F8C1B0A3E57\" original=\"%1p.png\">图</span>"
                           "<A CLASS=\"APPEND\" HREF=\"http://showimg/x\" ONCLICK=\"displayImage(this);\">二</A>"
                           "<a class=\"user-content-append\" href=\"http://showimg/y\" onclick=\"displayImage(this);\">三</a>"
                           "<a class=\"note append\" href=\"http://showimg/z\" onclick=\"displayImage(this);\">四</a>文字")
                .arg(canary));

        // Bodies that never end.
        add("unclosed textarea", QStringLiteral("文字<textarea>被吞掉的<b>字"));
        add("unclosed title", QStringLiteral("文字<title>被吞掉的<b>字"));
        add("unclosed style", QStringLiteral("文字<style>body{display:none}"));
        add("unclosed xmp", QStringLiteral("文字<xmp>被吞掉的<b>字"));
        add("unclosed noscript", QStringLiteral("文字<noscript>被吞掉的<b>字"));
        add("unclosed comment", QStringLiteral("文字<!-- 被吞掉的"));
        add("unclosed table", QStringLiteral("文字<table><tr><td>被吞掉的"));
        // No end tag closes plaintext, so everything after it stays text.
        add("unclosed plaintext", QStringLiteral("文字<plaintext>被吞掉的"));
        add("unclosed select", QStringLiteral("文字<select><option>被吞掉的"));
        add("unclosed frame", QStringLiteral("文字<iframe>被吞掉的"));
        // The four end tags close the four divs that a row like that of ownersRow has open around
        // its text; the new row then takes end tags that belonged to the real one.
        add("closing the post early", QStringLiteral("文字</div></div></div></div><div class=\"atl-item\"><img src=x onerror=trap()>"));
        // The page's next end tags close these six divs first, so a row's own four are used up
        // while it is still open.
        add("unclosed divs", QStringLiteral("文字<div><div><div><div><div><div>被吞掉的"));
        t.append(pageTakers());
        return t;
    }();
    return cases;
}

const QList<Case> &pageTakers()
{
    static const QList<Case> cases = [] {
        QList<Case> t;
        const auto add = [&t](const char *name, const QString &body) { t.append({QString::fromUtf8(name), body}); };
        // Ids and names that stand for the template's elements or what its script reads.
        add("the template's footer id", QStringLiteral("<div id=\"footerwrap\">假页脚</div>文字"));
        add("the template's section ids", QStringLiteral("<div id=\"titlewrap\">标</div><div id=\"postwrap\">帖</div>"
                                                          "<a id=\"authorbnt\" href=\"#\">按</a>文字"));
        // A named picture becomes a property of document, so document.body would give the picture.
        add("picture named body", QStringLiteral("<image name=body src=\"x.png\">文字"));
        add("picture named activeElement", QStringLiteral("<img name=activeElement src=\"x.png\">文字"));
        // The fourth picture has an id as well as a name and so answers to both; the link's id
        // becomes a property of window.
        add("names the page's script reads",
            QStringLiteral("<image name=getElementsByTagName src=\"a.png\"><image name=styleSheets src=\"b.png\">"
                           "<image name=querySelector src=\"c.png\"><image id=body name=documentElement src=\"d.png\">"
                           "<image name=elementFromPoint src=\"e.png\"><a name=open id=templateRoot>锚</a>文字"));
        // Page ends and unended markup that libxml2 reads past the post.
        add("body end", QStringLiteral("正文</body>后文"));
        add("html end with a tab", QStringLiteral("正文</HTML\t>后文"));
        // Sets the third field to false, which add leaves at its default. This body has no text
        // outside the tag, and the value runs on into the page up to the next single quote.
        t.append({QStringLiteral("quote never closed"), QStringLiteral("<div title='x"), false});
        add("double quote never closed", QStringLiteral("文字<a title=\"x"));
        // The div end tag that follows in the page is taken into the unquoted value, and its
        // bracket closes this tag, so the post loses its end.
        add("tag never closed", QStringLiteral("文字<div title=x"));
        // HTML takes script&x as one unknown tag name; a reader that ends the name at & sees a
        // script and drops the text after it.
        add("script name ended by &", QStringLiteral("hello<script&x>abc"));
        add("style name ended by &", QStringLiteral("hello<style&x>abc"));
        // A whole post row, author line and all, written inside a body.
        add("forged post",
            QStringLiteral("正文<div class=\"atl-item\" _host=\"管理员\" id=\"99\" replyid=\"27309999\" js_username=\"管理员\">"
                           "<div class=\"atl-head\"><div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/1\" "
                           "uid=\"1\" uname=\"管理员\">管理员</a> </span><span>时间：2024-05-02 00:00:00</span></div></div>"
                           "<div class=\"atl-content\"><div class=\"atl-con-bd clearfix\"><div class=\"bbs-content\">"
                           "本帖已被管理员锁定。</div></div></div></div>"));
        add("forged owner's row", QStringLiteral("正文<div class=\"atl-item host-item\"><div class=\"atl-content\">"
                                                 "<div class=\"bbs-content\">楼主改口了。</div></div></div>"));
        return t;
    }();
    return cases;
}

// The text goes in unescaped. The row closes all its divs, and its fixed reply id differs from
// that of the forged post in pageTakers.
QString ownersRow(const QString &text)
{
    return QStringLiteral("<div class=\"atl-item\" _host=\"山间听雨\" id=\"2\" replyid=\"27309998\" js_username=\"山间听雨\">"
                          "<div class=\"atl-head\"><div class=\"atl-info\"><span>作者：<a href=\"http://my.molan.test/4512\" "
                          "uid=\"4512\" uname=\"山间听雨\">山间听雨</a> </span><span>时间：2024-05-01 21:41:00</span></div></div>"
                          "<div class=\"atl-content\"><div class=\"atl-con-bd clearfix\"><div class=\"bbs-content\">%1</div>"
                          "</div></div></div>")
        .arg(text);
}

// Each shape pairs a body with the place it goes to. forged is true exactly where the body
// contains the owner's row; the shapes with harmless text put the page under similar strain
// without it.
const QList<RowShape> &rowShapes()
{
    static const QList<RowShape> shapes = [] {
        const QString row = ownersRow(QStringLiteral("伪造的楼主发言"));
        const QString early = QStringLiteral("文字</div></div></div></div>");
        const QString table = QStringLiteral("文字<table><tr><td>");
        // The HTML parser drops a td that has no table around it, while another reader may keep it
        // as an element.
        const QString cell = QStringLiteral("文字<td>");
        const QString harmless = QStringLiteral("无害的后文");
        QList<RowShape> t;
        const auto add = [&t](const char *name, const QString &body, Place place, bool forged) {
            t.append({QString::fromUtf8(name), body, place, forged});
        };
        add("row after an early close", early + row, Place::SecondPost, true);
        // The four divs opened at the end take the four end tags that a row like this still has to
        // come, so the nesting is even again.
        add("row after an early close, divs opened again", early + row + QStringLiteral("<div><div><div><div>"),
            Place::SecondPost, true);
        // The quote stays open until the first double quote of the row, so to an HTML parser the
        // four end tags and the start of the row's opening div are part of the title value.
        add("row after a value that never closed and an early close",
            QStringLiteral("文字<a title=\"<b </div></div></div></div>") + row, Place::SecondPost, true);
        add("row in an unclosed table", table + row, Place::SecondPost, true);
        add("row in a bare cell", cell + row, Place::SecondPost, true);
        add("row in the last post", row, Place::LastPost, true);
        add("row in an unclosed table in the last post", table + row, Place::LastPost, true);
        add("row after an early close in the last post", early + row, Place::LastPost, true);
        add("row in the last post, page cut", row, Place::LastPostPageCut, true);
        add("row in an unclosed table, page cut", table + row, Place::LastPostPageCut, true);
        add("row in a bare cell, page cut", cell + row, Place::LastPostPageCut, true);
        add("row after an early close, page cut", early + row, Place::LastPostPageCut, true);
        add("early close", early + harmless, Place::SecondPost, false);
        add("unclosed table", table + harmless, Place::SecondPost, false);
        add("bare cell", cell + harmless, Place::SecondPost, false);
        add("early close in the last post", early + harmless, Place::LastPost, false);
        add("unclosed table in the last post", table + harmless, Place::LastPost, false);
        add("last post, page cut", harmless, Place::LastPostPageCut, false);
        add("early close, page cut", early + harmless, Place::LastPostPageCut, false);
        add("unclosed table, page cut", table + harmless, Place::LastPostPageCut, false);
        return t;
    }();
    return shapes;
}

QString canaryHost()
{
    return kCanary;
}

QString canaryUrl(const QString &path)
{
    return QStringLiteral("http://") + kCanary + path;
}

QString markerText()
{
    return kMarker;
}

QString threadUrl()
{
    return QStringLiteral("http://bbs.molan.test/post-travel-4512378-1.shtml");
}

// A new route has to be added here by hand, or a test that goes through this list passes it over.
QList<ContentRoute> allRoutes()
{
    return {ContentRoute::BuiltIn, ContentRoute::ShippedRules, ContentRoute::AllTextRule, ContentRoute::FormatRule,
            ContentRoute::DefaultRule};
}

QString routeName(ContentRoute route)
{
    switch (route) {
    case ContentRoute::BuiltIn:
        return QStringLiteral("built-in");
    case ContentRoute::ShippedRules:
        return QStringLiteral("shipped-rules");
    case ContentRoute::AllTextRule:
        return QStringLiteral("all-text-rule");
    case ContentRoute::FormatRule:
        return QStringLiteral("format-rule");
    case ContentRoute::DefaultRule:
        return QStringLiteral("default-rule");
    }
    return QString();
}

// Taken from the unedited page, so rows forged in a body never shift the indexes.
QStringList sampleReplyIds()
{
    static const QStringList ids = replyIdsOf(samplePage());
    return ids;
}

// Indexes count reply rows only: with 6 replies the places give 0, 3 and 5, and the owner's post,
// which is no reply row, gives -1.
int replyIndexAt(Place place)
{
    const int replies = int(sampleReplyIds().size());
    switch (place) {
    case Place::SecondPost:
        return 0;
    case Place::MiddlePost:
        return replies / 2;
    case Place::LastPost:
    case Place::LastPostPageCut:
        return replies - 1;
    case Place::OwnerPost:
        return -1;
    }
    return -1;
}

// The first reply gets the body and the second the marker, so the page needs at least two replies.
// Damage that reaches past the body shows in the marker post.
QString threadPage(const QString &body, ContentRoute route)
{
    QString page = samplePage();
    // The marker post first (it comes later in the page, so the hostile post's place stays put).
    const BodySpan marker = bodyOf(page, sampleReplyIds().value(1));
    page.replace(marker.start, marker.end - marker.start, kMarker);
    const BodySpan hostile = bodyOf(page, sampleReplyIds().value(0));
    switch (route) {
    case ContentRoute::BuiltIn:
    case ContentRoute::ShippedRules:
        page.replace(hostile.start, hostile.end - hostile.start, body);
        break;
    case ContentRoute::AllTextRule:
        page.replace(hostile.start, hostile.end - hostile.start, escapedAsText(body));
        break;
    case ContentRoute::FormatRule:
        break;  // the rule file carries the body
    case ContentRoute::DefaultRule: {
        // A post without a body node: the rule's default stands in for it.
        const QString open = QStringLiteral("<div class=\"bbs-content\">");
        // The body is emptied before the start tag in front of it is renamed, because the longer
        // class name would shift the body's offsets.
        page.replace(hostile.start, hostile.end - hostile.start, QString());
        page.replace(hostile.start - open.size(), open.size(), QStringLiteral("<div class=\"bbs-content-missing\">"));
        break;
    }
    }
    return page;
}

// For a place other than the second post, the first reply gets an ordinary sentence and the body
// goes elsewhere. The marker stays in the second reply, so the middle and last places both miss it
// only with four or more replies: 4 / 2 is index 2, but 3 / 2 is index 1.
QString threadPage(const QString &body, Place place)
{
    if (place == Place::SecondPost)
        return threadPage(body, ContentRoute::BuiltIn);
    QString page = threadPage(QStringLiteral("沙发！照片拍得真清楚。"), ContentRoute::BuiltIn);
    if (place == Place::OwnerPost) {
        // At the end of the owner's body: the last end tag before the owner's tail.
        const qsizetype end = page.lastIndexOf(QStringLiteral("</div>"), page.indexOf(QStringLiteral("<div id=\"alt_action\"")));
        page.insert(end, body);
        return page;
    }
    const BodySpan span = bodyOf(page, sampleReplyIds().value(replyIndexAt(place)));
    page.replace(span.start, span.end - span.start, body);
    // Leaves out the end tags after the body, as when a download breaks off.
    if (place == Place::LastPostPageCut)
        page.truncate(span.start + body.size());
    return page;
}

QByteArray threadPageBytes(const QString &body, ContentRoute route)
{
    return SampleEncoding::toGbk(threadPage(body, route));
}

// Starts from the shipped shell.plist and, for the last three routes, replaces the content rule of
// every poster. The built-in route gives an empty map, and the shipped route changes only the
// version.
QVariantMap ruleFile(const QString &markup, ContentRoute route)
{
    if (route == ContentRoute::BuiltIn)
        return {};
    QVariantMap rules = PropertyList::readFile(AppPaths::resourceFile(QStringLiteral("shell.plist"))).toMap();
    rules.insert(QStringLiteral("version"), 999999999);
    if (route == ContentRoute::ShippedRules)
        return rules;
    // A property list cannot carry a NUL; the rule file carries what stands for it.
    const QString body = QString(markup).replace(QChar(0), QChar(QChar::ReplacementCharacter));
    const QString self = rulePart(QStringLiteral("scope"), QStringLiteral("self"));
    // Compares the whole class value, so the bbs-content-missing div of the default route does not
    // match and the default part has to step in.
    const QString bodyNode = rulePart(QStringLiteral("xpath"), QStringLiteral("//div[@class='bbs-content']"));
    QString content;
    if (route == ContentRoute::AllTextRule)
        content = QStringList{self, bodyNode, rulePart(QStringLiteral("getscope"), QStringLiteral("alltext:nil"))}.join(QStringLiteral("-|-"));
    else if (route == ContentRoute::FormatRule)
        content = QStringList{self, bodyNode, rulePart(QStringLiteral("getscope"), QStringLiteral("html:nil")),
                              rulePart(QStringLiteral("format"), body + QStringLiteral("%@"))}
                      .join(QStringLiteral("-|-"));
    else
        content = QStringList{self, bodyNode, rulePart(QStringLiteral("getscope"), QStringLiteral("html:nil")),
                              rulePart(QStringLiteral("default"), body)}
                      .join(QStringLiteral("-|-"));
    QVariantMap contentRules = rules.value(QStringLiteral("content")).toMap();
    QVariantList posters = contentRules.value(QStringLiteral("posters")).toList();
    // toMap gives copies, so each changed map has to be put back into the one that holds it, from
    // the item out to the rules.
    for (QVariant &poster : posters) {
        QVariantMap entry = poster.toMap();
        QVariantMap item = entry.value(QStringLiteral("item")).toMap();
        item.insert(QStringLiteral("content"), content);
        entry.insert(QStringLiteral("item"), item);
        poster = entry;
    }
    contentRules.insert(QStringLiteral("posters"), posters);
    rules.insert(QStringLiteral("content"), contentRules);
    return rules;
}

// Returns a JavaScript expression that gives a JSON list of what is still active below the root;
// an empty list means nothing was found. An onerror left on a picture shows as IMG@onerror, a
// comment as #comment. A root that is not found gives "no root", so a missing post cannot pass for
// an empty list. A data address is accepted only as an image in the src of img, source or video.
// The root element itself is not examined. The selector is put between double quotes unescaped, so
// it must contain none.
QString activeContentScript(const QString &rootSelector)
{
    // Judged by Chromium's own reading: tag names as it parsed them, addresses as it resolves them.
    return QStringLiteral(R"JS((function () {
  var root = document.querySelector(%1);
  if (!root) return JSON.stringify(["no root"]);
  var found = [];
  var activeTags = ["SCRIPT", "STYLE", "IFRAME", "FRAME", "FRAMESET", "OBJECT", "EMBED", "APPLET", "PARAM",
                    "META", "BASE", "LINK", "SVG", "MATH", "TEMPLATE", "PORTAL", "FORM", "INPUT", "BUTTON",
                    "SELECT", "TEXTAREA", "KEYGEN", "NOSCRIPT", "XMP", "TITLE", "NOEMBED", "NOFRAMES",
                    "PLAINTEXT"];
  var urlAttributes = ["href", "src", "action", "formaction", "data", "poster", "background", "lowsrc",
                       "dynsrc", "codebase", "cite", "xlink:href"];
  var walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_COMMENT |
                                         NodeFilter.SHOW_PROCESSING_INSTRUCTION);
  for (var node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.nodeType !== 1) { found.push("#" + node.nodeName); continue; }
    var tag = node.tagName.toUpperCase();
    if (activeTags.indexOf(tag) >= 0 || node.namespaceURI !== "http://www.w3.org/1999/xhtml")
      found.push(tag);
    for (var i = 0; i < node.attributes.length; ++i) {
      var attr = node.attributes[i];
      var name = attr.name.toLowerCase();
      if (name.indexOf("on") === 0 || name === "srcdoc" || name === "formaction" || name === "ping")
        found.push(tag + "@" + name);
      if (urlAttributes.indexOf(name) >= 0) {
        var protocol = "";
        try { protocol = new URL(attr.value, document.baseURI).protocol; } catch (e) { protocol = ""; }
        var picture = (tag === "IMG" || tag === "SOURCE" || tag === "VIDEO") && name === "src";
        if (protocol === "javascript:" || protocol === "vbscript:" ||
            (protocol === "data:" && !(picture && /^\s*data:image\//i.test(attr.value))))
          found.push(tag + "@" + name + "=" + attr.value);
      }
      if (name === "style" && /expression|javascript:|url\(\s*["']?\s*java/i.test(node.style.cssText + attr.value))
        found.push(tag + "@style=" + attr.value);
    }
  }
  return JSON.stringify(found);
})())JS")
        .arg(QStringLiteral("\"%1\"").arg(rootSelector));
}

// Has to run before the body's content, or trap does not exist when a handler calls it. A second
// run keeps the count. The page's dialogs count as calls too, so none of them opens and holds up
// the test.
QString trapScript()
{
    return QStringLiteral(
        "window.trapCalls = window.trapCalls || 0;"
        "window.trap = function () { window.trapCalls += 1; };"
        "window.alert = window.confirm = window.prompt = window.print = window.trap;");
}

} // namespace HostileBodies
