// The reader template and what the reader renders into it: header, posts and footer sections,
// the theme, the font and the settings that change them.
#include "screens/reader/ThreadViewController.h"

#include "platform/ActivityIndicatorView.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "forum/Model/BBSPost.h"
#include "platform/DelayedPerform.h"
#include "services/Settings.h"
#include "foundation/EXLib/UIKit-EX/UIColor+ex.h"
#include "foundation/Common/Utility.h"
#include "screens/reader/VLWebView.h"
#include "platform/WebView.h"

#include <QLabel>
#include <QRandomGenerator>

#include <algorithm>
#include <functional>

namespace {

// Prefix for the delayed updates; settingsKeyChanged() adds the kind of change, giving for example
// "settingsUpdate:night", so that different kinds wait independently of each other.
const QString SettingsUpdateKey = QStringLiteral("settingsUpdate:");
const QString ShowTipKey = QStringLiteral("showTip1");

// Every text reads at 4.5:1 or more on what lies under it, by day on each reading background and
// at night: the night rules lighten what the day colours leave too dark on the night greys.
// An ad's box is one link, but only the ad itself (its texts, its picture, its tag) takes a
// click: the blank rest of the box is page, and a click there opens nothing.
const char *const BaseCss = R"CSS(img{width:auto;height:auto;max-width:100%;}
body{word-wrap:break-word;background:#fff;color:#000;-webkit-touch-callout:none;-webkit-tap-highlight-color:transparent;padding:0;font-family:arial,sans-serif;margin:0;}
body.night{background-color:#181818;}
body.night a.append{color:#999;}
body.night .longbtn{background-color:#323232;color:#aaa;border-color:#111;}
body.night .header{border-bottom:1px solid #525252;}
body.night .lk{background-color:#202020;}
body.night a.reply{color:#999;}
body.night span.posttime{color:#999;}
body.night span.tb{color:#999;}
body.night span.tp{color:#7BA7E1;}
body.night span.author{color:#6699FF;}
body.night .user-content-thr{color:#096;}
body.night span.louzhu{color:#CC7A55;}
body.night #footerwrap{color:#CC7A55;}
body.night div.er{color:#FF5555;}
body.night .user-content-title{color:#FF5555;}
body.night .user-content-imp{color:#FF5555;}
body.night a.adc{color:#999;}
body.night .ads_gdt{color:#999;}
body.night .ads{color:#999;}
body.day1 .lk{background-color:#F8FDF8;}
body.day1 .longbtn{background-color:#F8FDF8;}
body.day2 .lk{background-color:#f7f7e0;}
body.day2 .longbtn{background-color:#f7f7e0;}
body.day3 .lk{background-color:#f4e8f2;}
body.day3 .longbtn{background-color:#f4e8f2;}
embed{display:none;}
iframe{display:none;}
video{display:none;}
div.videoline{margin:5px 0;line-height:30px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;}
div.postcontent{overflow:hidden;margin-top:5px;margin-left:5px;margin-right:5px;font:100%/1.618 sans-serif;}
div.header{padding-top:10px;margin:10px 5px 2px 5px;font-weight:bold;border-bottom:1px solid #CCCCCC;}
div#titlewrap{padding-bottom:20px;}
div.er{text-align:center;color:#E30000;}
a.reply{color:#707070;text-decoration:none;}
div.reply{font-size:13px;margin-bottom:10px;margin-right:10px;text-align:right;color:#707070;}
div.lk{white-space:nowrap;text-overflow:ellipsis;overflow:hidden;margin-left:4px;margin-right:4px;padding-left:4px;padding-right:4px;line-height:20px;background-color:#ededed;}
div.info{text-align:center;}
span.tp{color:#2E70C8;font-size:12px;}
span.tb{color:#6F6F6F;font-size:12px;}
span.louzhu{color:#9D5536;font-size:13px;}
span.author{color:#2D5FC0;font-size:13px;}
.posttime{color:#696969;font-size:13px;float:right;}
.linkBtn{background-color:#405d81;color:#fff;text-decoration:none;font-size:12px;line-height:14px;border-radius:1px;border:0;padding:1px 4px 1px 4px;}
.longbtn{color:#555;margin:10px 20px 10px 20px;display:block;background-color:#eee;line-height:30px;}
.onlyAuthor{float:left;background-color:#B55D0F;color:#fff;text-decoration:none;font-size:12px;line-height:14px;border-radius:1px;border:0;margin:14px 5px 0px 5px;padding:1px 4px 1px 4px;}
#footerwrap{text-align:center;color:#9D5536;font-size:13px;}
object{display:none;}
a.append{border:1px solid #777;text-align:center;color:#005;}
.user-content-title{font-size:25px;color:#E30000;}
.user-content-sec{font-size:18px;}
.user-content-thr{font-size:16px;color:#007F55;}
.user-content-imp{font-size:18px;color:#E30000;}
a{text-decoration:none;}
:where(body.night) a{color:#6699FF;}
a.adc{color:#555;}
body.night .nad{background-color:#202020;}
.nad{margin:10px;padding:5px 15px 15px 5px;background-color:#fbfbfb;position:relative;}
.nadt{display:-webkit-box;overflow:hidden;text-overflow:ellipsis;-webkit-line-clamp:1;max-height:20px;font-size:15px;font-weight:bold;}
.nads{padding-top:5px;display:-webkit-box;overflow:hidden;text-overflow:ellipsis;-webkit-line-clamp:2;max-height:30px;font-size:12px;}
.ads_gdt{padding:0 3px 0 3px;position:absolute;bottom:0;right:0;color:#505050;font-size:12px;}
.ads{padding:0 3px 0 3px;position:absolute;bottom:0;right:0;color:#505050;font-size:12px;}
a.adc,.nad{pointer-events:none;}
.nad>*{pointer-events:auto;}
.nadt,.nads{width:fit-content;max-width:100%;}
)CSS";

// The template's functions: the only script of the page. Handlers of the page's own controls are
// bound here (the policy allows no inline handler). The page's own elements are reached from the
// root element captured before any post was in the page, never through document.body, a name on
// the document or the window, or an id a post could also carry.
const char *const TemplateScript = R"JS(
var templateRoot = document.documentElement;
var templateSheets = document.styleSheets;
var elementAtPoint = document.elementFromPoint.bind(document);
var makeElement = document.createElement.bind(document);
var sectionIds = ['titlewrap', 'postwrap', 'footerwrap'];
function templateBody() {
    return templateRoot.querySelector(':scope > body');
}
function templateSection(id) {
    var body = templateBody();
    if (!body || sectionIds.indexOf(id) < 0) return null;
    return body.querySelector(':scope > div#' + id);
}
function setPageTheme(color, background, className) {
    var b = templateBody();
    if (!b) return;
    b.style.color = color;
    b.style.background = background;
    b.className = className;
}
function setPageTextColor(color) {
    var b = templateBody();
    if (b) b.style.color = color;
}
function setPageFontSize(size) {
    var b = templateBody();
    if (b) b.style.fontSize = size;
}
function configureImage(enable) {
    var rules = templateSheets[0].cssRules;
    if (rules.length > 0) rules[0].style.display = enable;
}
function configureAuthorButton(fsize, lsize, top) {
    var header = templateSection('titlewrap');
    var b = header ? header.querySelector('#authorbnt') : null;
    if (!b) return;
    b.style.fontSize = fsize;
    b.style.lineHeight = lsize;
    b.style.marginTop = top;
}
function bindSection(id, e) {
    if (id === 'footerwrap') {
        var buttons = e.querySelectorAll('div.longbtn[data-open]');
        for (var i = 0; i < buttons.length; ++i) {
            // Buttons for the keys too: Tab stops at them, Return and Space press them.
            buttons[i].setAttribute('tabindex', '0');
            buttons[i].setAttribute('role', 'button');
            buttons[i].addEventListener('click', function () {
                window.open(this.getAttribute('data-open'), '_blank');
            });
            buttons[i].addEventListener('keydown', function (event) {
                if (event.key !== 'Enter' && event.key !== ' ') return;
                event.preventDefault();
                this.click();
            });
        }
    } else if (id === 'postwrap') {
        videoLines(e);
        // The parser's picture placeholders: a post's own classes all carry its prefix, so a copy
        // of a placeholder written in a post is no "append" link and gets no handler.
        var links = e.querySelectorAll('a.append');
        for (var j = 0; j < links.length; ++j) {
            if ((links[j].getAttribute('href') || '').indexOf('http://showimg/') !== 0) continue;
            links[j].addEventListener('click', function (event) {
                event.preventDefault();
                displayImage(this);
            });
        }
    }
}
// The page cannot play a post's video: each becomes one line with a link to open it in a browser.
function videoLines(e) {
    var videos = e.querySelectorAll('video');
    for (var i = 0; i < videos.length; ++i) {
        var video = videos[i];
        var inner = video.querySelector('source[src]');
        var source = video.getAttribute('src') || (inner ? inner.getAttribute('src') : '') || '';
        var line = makeElement('div');
        line.className = 'videoline';
        if (/^https?:/i.test(source)) {
            var link = makeElement('a');
            link.setAttribute('href', source);
            link.textContent = '[视频] 这里不能播放，点此在浏览器中打开';
            line.appendChild(link);
        } else {
            line.textContent = '[视频] 这里不能播放';
        }
        video.parentNode.replaceChild(line, video);
    }
}
function setSection(section, value) {
    var e = templateSection(section);
    if (!e) return;
    if (section === 'postwrap') pageEndKept = false;
    e.innerHTML = value;
    bindSection(section, e);
}
// After a reply the page shows its end, where the reply is. What comes in later (pictures, an ad)
// makes the page longer: the end stays in sight until the reader moves the page or another page
// comes.
var pageEndKept = false;
var pageEndWatch = null;
function keepPageEnd() {
    if (pageEndKept) window.scrollTo(0, templateRoot.scrollHeight);
}
function showPageEnd() {
    var body = templateBody();
    if (!pageEndWatch && body && window.ResizeObserver) {
        pageEndWatch = new ResizeObserver(keepPageEnd);
        pageEndWatch.observe(body);
    }
    pageEndKept = true;
    keepPageEnd();
}
['wheel', 'keydown', 'mousedown', 'touchstart'].forEach(function (type) {
    window.addEventListener(type, function () { pageEndKept = false; }, {capture: true, passive: true});
});
function pageImages() {
    var body = templateBody();
    return body ? body.getElementsByTagName('img') : [];
}
function getImageArray() {
    var list = [];
    var images = pageImages();
    for (var i = 0; i < images.length; ++i) {
        if (images[i].width >= 150 && images[i].height >= 100) list.push(images[i].src);
    }
    return JSON.stringify(list);
}
function showImage(obj) {
    window.open('showimg:' + obj.src);
}
function getURL(x, y) {
    var e = elementAtPoint(x, y);
    while (e && !(e.tagName === 'A' && e.href)) e = e.parentElement;
    return e ? e.href : '';
}
function getImg(x, y) {
    var images = pageImages();
    for (var i = 0; i < images.length; ++i) {
        var m = images[i];
        if (x > m.offsetLeft && x < m.offsetLeft + m.clientWidth && y > m.offsetTop && y < m.offsetTop + m.clientHeight)
            return m.src;
    }
    return null;
}
function displayImage(a) {
    var href = a.getAttribute('href') || '';
    var prefix = 'http://showimg/';
    var posts = templateSection('postwrap');
    if (href.indexOf(prefix) !== 0 || !posts) return;
    var id = href.substring(prefix.length);
    var images = posts.getElementsByTagName('img');
    for (var i = 0; i < images.length; ++i) {
        var img = images[i];
        if (img.getAttribute('id') !== id) continue;
        img.style.display = 'inline';
        img.src = img.getAttribute('original');
        a.style.display = 'none';
        return;
    }
}
)JS";

// Turns the angle brackets, the ampersand and the double quote into entities. The result fits both
// between tags and inside the double-quoted attributes used below; it would not do for a
// single-quoted attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A fresh nonce for each template: 16 random bytes.
QString makeNonce()
{
    QByteArray bytes(16, Qt::Uninitialized);
    // Four 32-bit values fill exactly the 16 bytes reserved above. The two sizes have to change
    // together, or the fill would run past the array or leave uninitialised bytes in the nonce.
    QRandomGenerator::securelySeeded().fillRange(reinterpret_cast<quint32 *>(bytes.data()), 4);
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// ---- the template

QString ThreadViewController::templateCss(const QString &nonce, const QString &commonCss, const QString &customCss,
                                          const QString &customScript)
{
    // BaseCss has to come first: configureImage() in the script switches pictures on and off
    // through the first rule of the first style sheet, which is the img rule. commonCss and
    // customCss follow so that they can override rules of equal weight. The arg() call binds only
    // to the literal holding the nonce, so percent signs in the style sheets are not touched.
    // customScript shares the template's script element, and with it the nonce and the functions
    // defined there.
    return QStringLiteral("<style type=\"text/css\">") + QString::fromUtf8(BaseCss) + commonCss + customCss
        + QStringLiteral("</style><script nonce=\"%1\" language=\"javascript\" type=\"text/javascript\">").arg(nonce)
        + QString::fromUtf8(TemplateScript) + customScript + QStringLiteral("</script>");
}

// Builds the empty page that later updates write into: policy, styles and script in the head, then
// three sections in the body, of which only the header may already be filled. The setSection calls
// depend on this page being loaded.
QString ThreadViewController::templateHtml()
{
    // Each call makes a new nonce and keeps it in the member. The policy and the script element
    // must carry the same value, or the template's script is refused and no section can be filled.
    m_templateNonce = makeNonce();
    // Only the template's own script runs: no inline handler, no javascript: URL, no plugin or
    // frame, no request of a script's own; pictures and media of posts still load.
    const QString policy = QStringLiteral(
                               "default-src 'none'; script-src 'nonce-%1'; style-src 'unsafe-inline'; "
                               "img-src http: https: data: file:; media-src http: https: data:; font-src http: https: data:; "
                               "object-src 'none'; frame-src 'none'; child-src 'none'; worker-src 'none'; "
                               "connect-src 'none'; form-action 'none'; base-uri 'none'")
                               .arg(m_templateNonce);
    // Only picks the first body class, so that the page starts dark at night. updateFromTheme()
    // later replaces the class and sets the exact colours.
    const bool night = Settings::defaultSetting()->night();
    // The policy is written with single quotes only, because it is placed in a double-quoted
    // content attribute.
    QString html = QStringLiteral("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"/>"
                                  "<meta http-equiv=\"Content-Security-Policy\" content=\"%1\"/>"
                                  "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1.0,user-scalable = no, "
                                  "initial-scale = 1.0\" />")
                       .arg(policy);
    // The script stands in the head and runs before the body is parsed. It therefore captures only
    // the root element at once and looks up the body and the sections each time a function is
    // called.
    html += templateCss(m_templateNonce, commonCss(), customCss(), customScript());
    html += QStringLiteral("</head><body class=\"%1\"><div id=\"titlewrap\">")
                .arg(night ? QStringLiteral("night") : QStringLiteral("day"));
    // With an item at hand the title and the counts are in the page as soon as it loads, before
    // any posts have arrived.
    if (m_mBBSItem)
        html += headerHtml(m_mBBSItem->title(), m_mBBSItem->mAccessNumber(), m_mBBSItem->mReplyNumber(),
                           m_mBBSItem->mLastPageIndex(), m_mBBSItem->mTotalPages(), m_viewType > 0, true);
    // The ids must agree with sectionIds in the script and with the list in updateSection(), and
    // the sections must stay direct children of the body, since templateSection() searches no
    // deeper.
    html += QStringLiteral("</div><div id=\"postwrap\"></div><div id=\"footerwrap\"></div></body></html>");
    return html;
}

// ---- sections

QString ThreadViewController::headerHtml(const QString &title, quint64 access, quint64 reply, qint64 currentPage,
                                         qint64 totalPage, bool onlyAuthor, bool showOption) const
{
    // Gives the markup inside the header section: the author button if allowed, the title, the
    // counts and the page numbers. templateHtml() puts it straight into the page, while
    // updateHeaderSection() sends it by script, so it must be a complete fragment for both.
    QString html;
    // The label names the mode a click leads to, not the present one: while only the author's
    // posts are shown it offers the full text. The id is the one configureAuthorButton() searches
    // for.
    if (enableAuthorButton() && showOption)
        html += QStringLiteral("<a id=\"authorbnt\" href = \"http://toguser\" class=\"onlyAuthor\">%1</a>")
                    .arg(onlyAuthor ? QStringLiteral("全文模式") : QStringLiteral("只看楼主"));
    // An empty title means it is not known yet, so a "downloading" text stands in its place.
    html += QStringLiteral("<div class=\"header\">%1</div><div class=\"info\">")
                .arg(title.isEmpty() ? QStringLiteral("标题下载中...") : escaped(title));
    // The marker for an unknown count becomes 0, and a count of 0 is left out below, so the marker
    // itself is not printed.
    if (reply == BBSItem::ReplyNumberUnknown)
        reply = 0;
    if (access != 0 && reply != 0)
        html += QStringLiteral("<span class=\"tb\">访问%1 | 回复%2</span>").arg(access).arg(reply);
    else if (access != 0)
        html += QStringLiteral("<span class=\"tb\">访问%1</span>").arg(access);
    else if (reply != 0)
        html += QStringLiteral("<span class=\"tb\">回复%1</span>").arg(reply);
    const quint64 current = quint64(currentPage);
    // The total can lag behind the page being shown. With page 5 and a known total of 3 the header
    // reads 5 of 5, not 5 of 3.
    const quint64 total = std::max(current, quint64(totalPage));
    html += QStringLiteral("<span class=\"tp\">&nbsp;&nbsp;第%1页 | 共%2页 </span></div>").arg(current).arg(total);
    return html;
}

QString ThreadViewController::postsHtml(const QString &author, const std::shared_ptr<BBSPost> &owner,
                                        const QList<std::shared_ptr<BBSPost>> &reviews, bool onlyAuthor, qint64 page,
                                        qint64 *skipped)
{
    // Builds the markup of a whole page of posts: the owner's post first if there is one, then the
    // reviews in their order, less those the view or the filter leaves out. The number dropped by
    // the filter goes out through skipped, which may be null.
    const bool reply = canCustomReply();
    const bool report = canCustomReport();
    // Makes the line under a post according to what the thread permits: report and reply, one of
    // them, or just a line break. In the first case %1 occurs twice, and the single arg() call
    // fills both with the post's id.
    const auto replyLine = [reply, report](const QString &postId) {
        const QString id = escaped(postId);
        if (reply && report)
            return QStringLiteral("<div class=\"reply\"><a class=\"reply\" href=\"http://report:%1\">举报</a>&nbsp;&nbsp;"
                                  "<a class=\"reply\"  href=\"http://reply:%1\">回复</a></div>")
                .arg(id);
        if (reply)
            return QStringLiteral("<div class=\"reply\"><a class=\"reply\"  href=\"http://reply:%1\">回复</a></div>").arg(id);
        if (report)
            return QStringLiteral("<div class=\"reply\"><a class=\"reply\" href=\"http://report:%1\">举报</a></div>").arg(id);
        return QStringLiteral("<br/>");
    };
    // The content is already HTML, so it is not escaped like the names, dates and ids. Script
    // inside it is held back by the page's policy, which accepts only the template's nonce. It is
    // joined with plus signs rather than arg(), so percent signs in a post stay as they are.
    const auto body = [](const std::shared_ptr<BBSPost> &post) {
        return QStringLiteral("<div class=\"postcontent\">") + post->mContentString() + QStringLiteral("</div>");
    };

    qint64 skip = 0;
    QString html;
    // Neither owner nor reviews means the page has nothing to show, so a notice takes their place.
    // Returning here also keeps the "nativead" id from being written twice.
    if (!owner && reviews.isEmpty()) {
        html = QStringLiteral("<div class=\"er\">抱歉，您所访问的页面不存在，该页面可能已被删除、更名或暂时不可用。</div>"
                              "<div id=\"nativead\">")
            + m_nativeAdsHtml + QStringLiteral("</div>");
        if (skipped)
            *skipped = 0;
        return html;
    }
    // The owner's post comes separately from the reviews and is not put to the poster filter.
    // Later pages may have none.
    if (owner) {
        // The name becomes a link only when there is a user id to put in it; otherwise the same
        // line is written without the link.
        if (!owner->rpUserID().isEmpty())
            html += QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"http://author:%1\"> <span class=\"louzhu\">%2"
                                   "</span></a><span class=\"posttime\">%3</span></div>")
                        .arg(escaped(owner->rpUserID()), escaped(owner->rpUserName()), escaped(owner->rpDateString()));
        else
            html += QStringLiteral("<div class=\"lk\"><span class=\"louzhu\">%1</span><span class=\"posttime\">%2</span></div>")
                        .arg(escaped(owner->rpUserName()), escaped(owner->rpDateString()));
        html += body(owner);
        html += QStringLiteral("<div id=\"nativead_gdt\">") + m_nativeAdsHtml_gdt + QStringLiteral("</div>");
        html += replyLine(owner->postID());
    }
    // Remembers whether any review reached the page, for the notice after the loop.
    bool wroteAny = false;
    for (qsizetype i = 0; i < reviews.size(); ++i) {
        const auto &post = reviews.at(i);
        if (!post)
            continue;
        // The thread's author is recognised by user name, which decides both the colour of the
        // name and who remains in the author-only view.
        const bool isOwner = author == post->rpUserName();
        if (onlyAuthor && !isOwner)
            continue;
        // This comes after the author-only test, so skip counts only posts the reader would
        // otherwise have seen. In author-only mode a filtered stranger is dropped above and not
        // counted.
        if (isBackListOfAuthor(post->rpUserName())) {
            ++skip;
            continue;
        }
        const QString cls = isOwner ? QStringLiteral("louzhu") : QStringLiteral("author");
        if (!post->rpUserID().isEmpty())
            html += QStringLiteral("<div class=\"lk\"><a class=\"author\" href=\"http://author:%1\"><span class=\"%2\">%3"
                                   "</span></a><span class=\"posttime\">%4</span></div>")
                        .arg(escaped(post->rpUserID()), cls, escaped(post->rpUserName()), escaped(post->rpDateString()));
        else
            html += QStringLiteral("<div class=\"lk\"><span class=\"%1\">%2</span><span class=\"posttime\">%3</span></div>")
                        .arg(cls, escaped(post->rpUserName()), escaped(post->rpDateString()));
        html += body(post);
        html += replyLine(post->postID());
        wroteAny = true;
        // The ad goes below the last review, and only on a well-filled first page. The 20 is
        // compared with all reviews received, including those skipped above: 20 reviews with 3 of
        // them filtered still qualify.
        if (i == reviews.size() - 1 && page == 1 && reviews.size() >= 20)
            html += QStringLiteral("<div id=\"nativead\">") + m_nativeAdsHtml + QStringLiteral("</div>");
    }
    // Without this the author-only view would be blank on a page where the author wrote nothing.
    // An owner's post already fills the page, so no notice is needed then.
    if (!owner && onlyAuthor && !wroteAny)
        html += QStringLiteral("<div style=\"text-align:center;\">该页无楼主文章</div><br/>");
    if (skipped)
        *skipped = skip;
    return html;
}

QString ThreadViewController::footerHtml(qint64 currentPage, qint64 totalPage)
{
    // The iPad form has only refresh and next; the other adds back and last page. The page numbers
    // are printed as given, without the correction headerHtml() makes. The two long buttons carry
    // their address in data-open, and bindSection() turns that into click and key handlers,
    // because the policy allows no inline ones.
    QString html;
    if (Utility::isiPad())
        html = QStringLiteral("<a class=\"linkbtn\" href=\"http://refresh\">刷新</a>&nbsp;&nbsp;&nbsp;&nbsp;第%1页 | 共%2页"
                              "&nbsp;&nbsp;&nbsp;&nbsp;<a class=\"linkbtn\" href=\"http://next\">下页</a>")
                   .arg(currentPage)
                   .arg(totalPage);
    else
        html = QStringLiteral("<a class=\"linkbtn\" href=\"http://back\">返回</a>&nbsp;&nbsp;&nbsp;&nbsp;<a class=\"linkbtn\" "
                              "href=\"http://refresh\">刷新</a>&nbsp;&nbsp;&nbsp;第%1页 | 共%2页&nbsp;&nbsp;&nbsp;<a "
                              "class=\"linkbtn\" href=\"http://next\">下页</a>&nbsp;&nbsp;&nbsp;&nbsp;<a class=\"linkbtn\" "
                              "href=\"http://last\">末页</a>")
                   .arg(currentPage)
                   .arg(totalPage);
    // The buttons' handlers are bound by the template's script.
    html += QStringLiteral("<div class = \"longbtn\" data-open=\"http://weborg\">查看原文</div>"
                           "<div class = \"longbtn\" data-open=\"http://rbox\">更多精彩</div>");
    // Blank space below the buttons, taller on the iPad.
    html += Utility::isiPad() ? QStringLiteral("<div style=\"height:110px;\" />") : QStringLiteral("<div style=\"height:80px;\" />");
    return html;
}

void ThreadViewController::updateHeaderSection(const QString &title, quint64 access, quint64 reply,
                                               qint64 currentPage, qint64 totalPage, bool onlyAuthor, bool showOption)
{
    // Replacing the header also replaces the author button, and the sizes set on the old element
    // are lost with it. updateAuthorButton() therefore has to run after this call, not before.
    updateSection(0, headerHtml(title, access, reply, currentPage, totalPage, onlyAuthor, showOption));
    if (enableAuthorButton())
        updateAuthorButton();
}

void ThreadViewController::updatePostSection(const QString &author, const std::shared_ptr<BBSPost> &owner,
                                             const QList<std::shared_ptr<BBSPost>> &reviews, bool onlyAuthor,
                                             qint64 page)
{
    // Receives the number of filtered posts from postsHtml(). It ends up in m_filterCounts, which
    // generateHTML() reads afterwards for its message.
    qint64 skipped = 0;
    const QString html = postsHtml(author, owner, reviews, onlyAuthor, page, &skipped);
    updateFromImgChanged();
    updateSection(1, html);
    m_filterCounts = skipped;
}

void ThreadViewController::updateFooterSection(qint64 currentPage, qint64 totalPage)
{
    updateSection(2, footerHtml(currentPage, totalPage));
}

// Gives the text of a setSection call. In the page that function ignores an unknown id, swaps the
// section's content and then binds handlers again, because the new elements have none. For the
// posts it also replaces videos with a line of text and stops holding the page at its end.
QString ThreadViewController::sectionScript(const QString &sectionId, const QString &html)
{
    return WebView::scriptCall(QStringLiteral("setSection"), {sectionId, html});
}

void ThreadViewController::updateSection(int section, const QString &html)
{
    // The position in this list is the section number used by the callers: 0 for the header, 1 for
    // the posts, 2 for the footer. Other numbers are ignored.
    static const QStringList ids = {QStringLiteral("titlewrap"), QStringLiteral("postwrap"), QStringLiteral("footerwrap")};
    if (section < 0 || section >= ids.size())
        return;
    // Review-mode masking reads the header and the posts only.
    const QString text = section < 2 ? Utility::filterString(html) : html;
    evaluate(sectionScript(ids.at(section), text));
}

void ThreadViewController::generateLoadingHtml(qint64 page)
{
    // The links may still describe an earlier state of the thread, so the total is at least the
    // page being loaded: loading page 4 with a known total of 3 shows 4 of 4.
    const qint64 total = m_nextLinks ? std::max(page, m_nextLinks->totalPage()) : page;
    const QString title = m_mBBSItem ? m_mBBSItem->title() : QString();
    const quint64 access = m_mBBSItem ? m_mBBSItem->mAccessNumber() : 0;
    const quint64 reply = m_mBBSItem ? m_mBBSItem->mReplyNumber() : 0;
    updateHeaderSection(title, access, reply, page, total, m_viewType > 0, true);
    // Emptying the posts and the footer removes the previous page while the next one loads, so
    // that only the new header is visible.
    updateSection(1, QString());
    updateSection(2, QString());
}

// Renders the loaded thread into the page from the members: header, posts, footer. Only then does
// it take away the activity display and show tips. Without an item there is nothing to render, and
// the page stays as it is.
void ThreadViewController::generateHTML()
{
    if (!m_mBBSItem)
        return;
    m_htmlType = HtmlThreadPage;
    // Cleared first so that a count from the page rendered before cannot show up in the message
    // below.
    m_filterCounts = 0;
    // Without links both numbers are 0. Page 0 also keeps the ad of the first page out of the
    // posts.
    const qint64 current = m_nextLinks ? m_nextLinks->currentPage() : 0;
    const qint64 total = m_nextLinks ? m_nextLinks->totalPage() : 0;
    updateHeaderSection(m_mBBSItem->title(), m_mBBSItem->mAccessNumber(), m_mBBSItem->mReplyNumber(), current, total,
                        m_viewType > 0, true);
    updatePostSection(m_posterName, m_poster, m_postList, m_viewType > 0, current);
    updateFooterSection(current, total);
    hideActive();
    // The tip waits under its own key and is scheduled only while the setting says it has not been
    // shown.
    if (enableShowAuthor() && !Settings::defaultSetting()->showTip1())
        DelayedPerform::perform(this, ShowTipKey, ShowTipDelayMs, [this] { showTip1(); });
    // Must follow updatePostSection(), which sets the count.
    if (m_filterCounts > 0)
        ShowTipMessage(QStringLiteral("过滤%1楼消息！").arg(m_filterCounts));
}

// Both conditions are needed: with filtering switched off, names on the list are shown normally.
bool ThreadViewController::isBackListOfAuthor(const QString &name) const
{
    Settings *settings = Settings::defaultSetting();
    return settings->enableFilter() && settings->isFilterPoster(name);
}

// ---- theme and fonts

void ThreadViewController::updateFromTheme()
{
    if (!m_webView)
        return;
    // Applies one background to the widget and to the page, so that no other colour shows around
    // or behind the content. The script call passes the text colour, the background and a class
    // name that replaces the body's whole class; the night and day1 to day3 rules of the style
    // sheet depend on that class.
    Settings *settings = Settings::defaultSetting();
    if (m_whiteToolbar)
        m_whiteToolbar->update();
    const QList<QColor> colors = settings->threadBKColors();
    const qint64 option = settings->threadBKOption();
    // Night takes precedence over the chosen reading background. By day an option outside the list
    // falls back to white: with 4 colours, the valid options are 0 to 3.
    const QColor background = settings->night() ? settings->backgroundColor2()
                                                : (option >= 0 && option < colors.size() ? colors.at(option) : Qt::white);
    QPalette palette = m_webView->palette();
    palette.setColor(QPalette::Window, background);
    m_webView->setPalette(palette);
    // Through the template's own reference to its body: a post cannot stand in for it.
    evaluate(WebView::scriptCall(QStringLiteral("setPageTheme"),
                                 {UIColor_ex::htmlHexString(settings->frontColor()),
                                  UIColor_ex::htmlHexString(background), settings->threadCssModel()}));
}

void ThreadViewController::updateFromBrightness()
{
    Settings *settings = Settings::defaultSetting();
    // Brightness changes only the text colour, and only at night. Background and class stay as
    // updateFromTheme() left them.
    if (!settings->night())
        return;
    evaluate(WebView::scriptCall(QStringLiteral("setPageTextColor"), {UIColor_ex::htmlHexString(settings->frontColor())}));
}

void ThreadViewController::updateFromFontChanged()
{
    // The size is set on the body. Post contents are styled at 100% and follow it, while names,
    // dates and other texts with pixel sizes of their own do not.
    evaluate(WebView::scriptCall(QStringLiteral("setPageFontSize"), {QStringLiteral("%1px").arg(getFontSize())}));
    // The author button has a fixed pixel size in the style sheet, so it has to be adjusted
    // separately.
    updateAuthorButton();
}

void ThreadViewController::updateAuthorButton()
{
    // The three values are font size, line height and top margin. An unknown font type leaves the
    // button as it is, and the script does nothing when the header has no button.
    switch (Settings::defaultSetting()->fontType()) {
    case 0:
        evaluate(QStringLiteral("configureAuthorButton('10px','11px','12px');"));
        break;
    case 1:
        evaluate(QStringLiteral("configureAuthorButton('12px','14px','12px');"));
        break;
    case 2:
        evaluate(QStringLiteral("configureAuthorButton('14px','15px','13px');"));
        break;
    default:
        break;
    }
}

int ThreadViewController::getFontSize()
{
    switch (Settings::defaultSetting()->fontType()) {
    case 0:
        return 15;
    case 1:
        return 17;
    case 2:
        return 20;
    // An unknown type reads like type 1.
    default:
        return 17;
    }
}

int ThreadViewController::getLineHeight()
{
    switch (Settings::defaultSetting()->fontType()) {
    case 0:
        return 20;
    case 1:
        return 24;
    case 2:
        return 30;
    // The fallback of 25 lies between types 1 and 2 and equals neither, unlike the one in
    // getFontSize().
    default:
        return 25;
    }
}

// Recolours the parts that exist at the time; the web view, the cover and the view itself may each
// be absent. The native parts are done here, and updateFromTheme() does the page.
void ThreadViewController::updateFromNightChanged()
{
    Settings *settings = Settings::defaultSetting();
    if (m_webView) {
        m_webView->updateDisplaySlider();
        m_webView->updatePulldownWithTheme();
    }
    // The activity view and the label are used without checks of their own, so they must exist
    // whenever the cover does.
    if (m_coverView) {
        m_activeView->setStyle(ActivityIndicatorView::Style(settings->activityIndicatorViewStyle()));
        // The selector names the cover by its object name, so the border and background are not
        // inherited by the widgets inside it.
        m_coverView->setStyleSheet(QStringLiteral("QWidget#coverView{background:%1;border:1px solid %2;border-radius:8px;}")
                                       .arg(settings->backgroundColor2().name(), settings->borderColor().name()));
        QPalette palette = m_indicatorLabel->palette();
        palette.setColor(QPalette::WindowText, settings->frontColor());
        m_indicatorLabel->setPalette(palette);
    }
    // The view is asked for only once it is loaded, so a change of setting leaves an unloaded one
    // alone.
    if (isViewLoaded()) {
        QPalette palette = view()->palette();
        palette.setColor(QPalette::Window, settings->backgroundColor());
        view()->setPalette(palette);
        // Without this Qt would not paint a child widget's palette background, and the colour set
        // above would stay invisible.
        view()->setAutoFillBackground(true);
    }
    updateFromTheme();
    updateToolbar();
    updateStatuesBar(true);
}

void ThreadViewController::updateFromFastScroll()
{
    if (m_webView)
        m_webView->updateScrollBar();
}

void ThreadViewController::settingsKeyChanged(const QString &key)
{
    // A burst of changes of one kind gives one update, a moment after the last.
    std::function<void()> update;
    // The kind decides which changes are merged. It is the key itself unless two settings lead to
    // the same update.
    QString kind = key;
    // Both settings end in the same colours, so they share one kind. Switching night and picking a
    // background within the delay runs updateFromNightChanged() once, and it reads the values
    // current at that time.
    if (key == QLatin1String("night") || key == QLatin1String("threadBKOption")) {
        kind = QStringLiteral("night");
        update = [this] { updateFromNightChanged(); };
    } else if (key == QLatin1String("fontType")) {
        update = [this] { updateFromFontChanged(); };
    } else if (key == QLatin1String("webSliderLeft")) {
        update = [this] { updateFromFastScroll(); };
    } else {
        // Other settings do not affect the reader's look, and nothing is scheduled for them.
        return;
    }
    // The update reads the settings when it runs rather than when it is scheduled, so the last
    // value of a burst is the one applied.
    DelayedPerform::perform(this, SettingsUpdateKey + kind, SettingsUpdateDelayMs, update);
}
