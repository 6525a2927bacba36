/*
 * Builds the HTML of one forum thread page by filling string templates from the fields of a
 * SampleThreadPage. html() joins the head, the numbered reply rows with ad holders between them,
 * and the closing part; a caller that sends the page in pieces has to keep that same order.
 * replyRow() writes the floor and reply id it is given, so its replies must first pass through
 * numberedReplies(). User names, dates, comment texts and the title are escaped on the way in,
 * while bodyHtml goes in as it is. Nothing is cached: every call renders again from the current
 * fields.
 */
#include "SampleThreadPage.h"

// The markup as the forum writes it: tabs and line breaks between the tags, its own attribute
// order and quoting. A reply row's tail (the report link, the floor, 打赏, 回复, 评论) names the
// row it ends: its reply id, time, author and author id; the owner's tail names reply id 0.

namespace {

// Reply ids of the forum, for replies that name none: they rise with the floors.
constexpr qint64 ReplyIdBase = 27400000;
// Has to stay positive: generated ids are the base plus floor times step, so a zero step would
// give every floor the same id.
constexpr int ReplyIdStep = 7;
// An ad holder after the owner's row and after every so many reply rows.
constexpr int RowsBetweenAds = 8;

// For board "free", thread 123 and page 2 this gives "/post-free-123-2.shtml". path() and the page
// links both come from here, so a link always matches the path of the page it leads to.
QString pagePath(const QString &board, qint64 id, int page)
{
    return QStringLiteral("/post-%1-%2-%3.shtml").arg(board).arg(id).arg(page);
}

// Turns <, >, & and the double quote into entities, so one result serves both as element text and
// inside a double-quoted attribute.
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// User ids decide whenever both posts have one: the same name with ids "5" and "6" is not the
// owner. The name counts only when an id is missing on either side.
bool isOwner(const SampleThreadPost &post, const SampleThreadPost &owner)
{
    if (!post.userId.isEmpty() && !owner.userId.isEmpty())
        return post.userId == owner.userId;
    return post.userName == owner.userName;
}

// The report link that ends a post's tail: it names the post.
QString reportLink(qint64 replyId, const SampleThreadPost &post, const QString &text)
{
    // All values go into one arg() call, which replaces the markers in a single pass. With chained
    // calls a user name containing "%4" would itself be taken for a marker and filled. `text` is
    // inserted unescaped, so callers pass ready markup or plain literals.
    return QStringLiteral("<a href=\"javascript:void(0);\" class=\"reportme a-link\" replyid=\"%1\" replytime=\"%2\" "
                          "author=\"%3\" authorId=\"%4\">%5</a>")
        .arg(QString::number(replyId), escaped(post.date), escaped(post.userName), escaped(post.userId), text);
}

QString commentsHtml(const SampleThreadPost &post)
{
    // A reply without comments gets no block at all, not an empty list; replyRow() inserts the
    // result directly before the closing tags.
    if (post.comments.isEmpty())
        return QString();
    QString items;
    for (const SampleThreadComment &comment : post.comments) {
        items += QStringLiteral("\t\t\t\t\t<li id=\"itemreply-%1\" _rid=\"%1\" _replytime=\"%2\" _userid=\"%3\" _username=\"%4\">\n"
                                "\t\t\t\t\t\t<p><a href=\"http://my.molan.test/%3\" target=\"_blank\" class=\"ir-user\">%4</a>："
                                "<span class=\"ir-content\">%5</span></p>\n"
                                "\t\t\t\t\t\t<p class=\"ir-power\"><span class=\"ir-time\">%2</span></p>\n"
                                "\t\t\t\t\t</li>\n")
                     .arg(QString::number(comment.id), escaped(comment.date), escaped(comment.userId), escaped(comment.userName),
                          escaped(comment.text));
    }
    // The finished items are inserted by the only arg() call on this template, so percent signs
    // within comment texts stay as they are.
    return QStringLiteral("\t\t\t\t<div class=\"item-reply-view\">\n\t\t\t\t\t<div class=\"ir-list\"><ul>\n%1"
                          "\t\t\t\t\t</ul></div>\n"
                          "\t\t\t\t\t<div class=\"ir-action\"><a href=\"javascript:void(0);\" class=\"a-link-2 ir-say\">我也说一句</a></div>\n"
                          "\t\t\t\t</div>\n")
        .arg(items);
}

// Lists every page number without shortening. Page 2 of 3 gives 上页, 1, a bold 2, 3 and 下页; a
// single page gives just the bold 1.
QString pageLinks(const SampleThreadPage &page)
{
    QString links;
    if (page.page > 1)
        links += QStringLiteral("<a href=\"%1\">上页</a>\n").arg(pagePath(page.board, page.threadId, page.page - 1));
    for (int p = 1; p <= page.totalPages; ++p)
        links += p == page.page ? QStringLiteral("<strong>%1</strong>\n").arg(p)
                                : QStringLiteral("<a href=\"%1\">%2</a>\n").arg(pagePath(page.board, page.threadId, p), QString::number(p));
    // The last page has no next link, and with it no element of class js-keyboard-next.
    if (page.page < page.totalPages)
        links += QStringLiteral("<a href=\"%1\" class=\"js-keyboard-next\">下页</a>\n")
                     .arg(pagePath(page.board, page.threadId, page.page + 1));
    return links;
}

// The forum's paging form: its script call names the board, the thread and the page count.
QString pageForm(const SampleThreadPage &page)
{
    // Opens the form but does not close it: htmlBeforeReplies() adds the page input and button
    // before its </form>, htmlAfterReplies() closes it right after the links. A new caller must
    // write the end tag too.
    return QStringLiteral("  <form method=\"get\" action=\"\" onsubmit=\"return goPage(this,'%1',%2,%3);\">\n")
        .arg(page.board, QString::number(page.threadId), QString::number(page.totalPages));
}

QString ownerRow(const SampleThreadPage &page)
{
    const SampleThreadPost &owner = page.owner;
    // Starts at 1 for the owner's own post and adds the owner's replies on this page, not those of
    // the whole thread: three such replies give 4.
    int ownerPosts = 1;
    for (const SampleThreadPost &reply : page.replies)
        ownerPosts += isOwner(reply, owner) ? 1 : 0;
    // The picture count is the number of "<img" in the body, matched case-sensitively. The body
    // goes in through the same single arg() pass, so a percent sequence in it is left alone.
    return QStringLiteral(
               "<div class=\"atl-item host-item\" _host=\"%1\" _hostid=\"%2\">\n"
               "\t<div class=\"atl-content\">\n"
               "\t\t<div class=\"atl-con-hd clearfix\"><div class=\"atl-con-hd-l\"></div><div class=\"atl-con-hd-r\"></div></div>\n"
               "\t\t<div class=\"atl-con-bd clearfix\">\n"
               "\t\t\t<div class=\"bbs-content clearfix\">\n\t\t\t\t%3\n\t\t\t</div>\n"
               "\t\t\t<div id=\"alt_action\" class=\"clearfix\"></div>\n"
               "\t\t\t<div class=\"clearfix mt20 mb10\">\n"
               "\t\t\t\t<div class=\"host-data\"><span>楼主发言：%4次</span> <span>发图：%5张</span> | <span class=\"acl-more\">更多</span></div>\n"
               "\t\t\t\t<div class=\"atl-reply\" id=\"alt_reply\">\n"
               "\t\t\t\t\t%6 | <a href=\"javascript:void(0);\" class=\"a-link acl-share\">分享</a> | 楼主\n"
               "\t\t\t\t</div>\n"
               "\t\t\t</div>\n"
               "\t\t</div>\n"
               "\t\t<div class=\"atl-con-ft clearfix\"></div>\n"
               "\t</div>\n"
               "</div>\n")
        .arg(escaped(owner.userName), escaped(owner.userId), owner.bodyHtml, QString::number(ownerPosts),
             QString::number(owner.bodyHtml.count(QStringLiteral("<img"))), reportLink(0, owner, QStringLiteral(" 举报")));
}

} // namespace

QString SampleThreadPage::path() const
{
    return pagePath(board, threadId, page);
}

// Works on a copy, so the page's own replies keep their zeros and a second call gives the same
// numbers.
QList<SampleThreadPost> SampleThreadPage::numberedReplies() const
{
    QList<SampleThreadPost> numbered = replies;
    // Holds the last floor used, one below the first reply's. Page 1 starts from 0, so its 24
    // replies take floors 1 to 24; page 2 starts from 1 * 25 - 1 = 24, so its first reply is floor
    // 25, and page 3 begins at 50.
    int floor = page == 1 ? 0 : (page - 1) * PostsPerPage - 1;
    for (SampleThreadPost &reply : numbered) {
        // A floor given by the reply also restarts the count after it: floors 0, 5, 0 on page 1
        // become 1, 5, 6.
        floor = reply.floor > 0 ? reply.floor : floor + 1;
        reply.floor = floor;
        // An id that is already set is kept. Otherwise floor 25 gets 27400000 + 25 * 7 = 27400175,
        // the same on every run.
        if (reply.replyId <= 0)
            reply.replyId = ReplyIdBase + qint64(floor) * ReplyIdStep;
    }
    return numbered;
}

// The order becomes part of the element id, so it must not repeat within a page.
// htmlBeforeReplies() takes 0, and html() counts from 1 between the rows.
QString SampleThreadPage::adHolder(int order)
{
    return QStringLiteral("<div id=\"q_banner_post_%1\" data-ads-order=\"%1\" "
                          "class=\"banner-img-mt10 banner-img-mb10 ads-loc-holder clearfix\"><!--ad %1--></div>\n")
        .arg(order);
}

QString SampleThreadPage::replyRow(const SampleThreadPost &reply) const
{
    const QString name = escaped(reply.userName);
    const QString id = escaped(reply.userId);
    const QString date = escaped(reply.date);
    // The label is markup and is inserted unescaped, so it is made of literals only.
    const QString label = isOwner(reply, owner) ? QStringLiteral("<strong class=\"host\">楼主</strong>：") : QStringLiteral("作者：");
    // This piece brings its own indent and line break, and its marker %9 stands alone in the
    // template, so a reply without a client leaves no blank line.
    const QString client = reply.client.isEmpty()
        ? QString()
        : QStringLiteral("\t\t\t\t\t来自 <a href=\"http://www.molan.test/app/\" target=\"_blank\" class=\"a-link\" rel=\"nofollow\">%1</a> |\n")
              .arg(escaped(reply.client));
    // The reply id is written twice: in decimal as replyid and in hexadecimal as the id of the
    // row's head, so 27400007 also appears as "1a21747". The twelve values must stay in one arg()
    // call, in marker order.
    return QStringLiteral(
               "<div class=\"atl-item\" _host=\"%1\" id=\"%2\" replyid=\"%3\" _hostid=\"%4\" js_username=\"%1\" js_resTime=\"%5\">\n"
               "\t<div class=\"atl-head\" id=\"%6\"><div class=\"atl-head-reply\"></div>\n"
               "\t\t<div class=\"atl-info\"><span>%7<a href=\"http://my.molan.test/%4\" target=\"_blank\" class=\"js-vip-check\" "
               "uid=\"%4\" uname=\"%1\">%1</a> </span> <span>时间：%5</span></div></div>\n"
               "\t<div class=\"atl-content\">\n"
               "\t\t<div class=\"atl-con-hd clearfix\"><div class=\"atl-con-hd-l\"></div><div class=\"atl-con-hd-r\"></div></div>\n"
               "\t\t<div class=\"atl-con-bd clearfix\">\n"
               "\t\t\t<div class=\"bbs-content\">\n\t\t\t\t%8\n\t\t\t</div>\n"
               "\t\t\t<div class=\"atl-reply\">\n"
               "%9"
               "\t\t\t\t\t%10 | <span>%2楼</span> |\n"
               "\t\t\t\t\t<a href=\"javascript:void(0);\" class=\"a-link-2 ir-shang\" floor=\"%2\" title=\"打赏层主\"> 打赏 </a> |\n"
               "\t\t\t\t\t<a class=\"a-link-2 reply\" href=\"#fabu_anchor\" title=\"引用回复\">回复</a> |\n"
               "\t\t\t\t\t<a href=\"javascript:void(0);\" class=\"a-link-2 ir-remark\" floor=\"%2\" title=\"插入评论\"> 评论(%11) </a>\n"
               "\t\t\t</div>\n"
               "%12"
               "\t\t</div>\n"
               "\t\t<div class=\"atl-con-ft clearfix\"></div>\n"
               "\t</div>\n"
               "</div>\n")
        .arg(name, QString::number(reply.floor), QString::number(reply.replyId), id, date, QString::number(reply.replyId, 16),
             label, reply.bodyHtml, client, reportLink(reply.replyId, reply, QStringLiteral("举报")),
             QString::number(reply.comments.size()), commentsHtml(reply));
}

QString SampleThreadPage::htmlBeforeReplies() const
{
    // The local hides the member of the same name, so the member needs this->; without it the
    // variable would be initialised from itself.
    const QString title = escaped(this->title);
    const QString ownerName = escaped(owner.userName);
    // The head declares gbk, but a QString carries no byte encoding: whoever turns the page into
    // bytes has to encode it as GBK for the declaration to hold. The divs "main" and "doc" stay
    // open until htmlAfterReplies().
    QString html = QStringLiteral(
                       "<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\n"
                       "<title>%1_墨岚论坛</title>\n</head>\n<body>\n<div id=\"main\">\n<div id=\"doc\" class=\"main-wrap\">\n"
                       "<div class=\"atl-head\" id=\"post_head\">\n"
                       "  <h1 class=\"atl-title\"><span class=\"s_title\"><span>%1</span></span></h1>\n"
                       "  <div class=\"atl-menu clearfix js-bbs-act\" js_blockid=\"%2\" js_postid=\"%3\" js_title=\"%1\" "
                       "js_activityusername=\"%4\" js_clickcount=\"%5\" js_replycount=\"%6\">\n"
                       "    <div class=\"atl-info\">\n"
                       "      <span>楼主：<a href=\"http://my.molan.test/%7\" target=\"_blank\" class=\"js-vip-check\" uid=\"%7\" "
                       "uname=\"%4\">%4</a> </span>\n"
                       "      <span>时间：%8</span>\n      <span>点击：%5</span>\n      <span>回复：%6</span>\n"
                       "    </div>\n  </div>\n</div>\n")
                       .arg(title, board, QString::number(threadId), ownerName, QString::number(clickCount),
                            QString::number(replyCount), escaped(owner.userId), escaped(owner.date));
    html += QStringLiteral("<div class=\"atl-pages\">\n%1%2"
                           "到<input type=\"text\" class=\"pagetxt\" name=\"page\" size=\"4\">页 "
                           "<button type=\"submit\" class=\"pagebtn\">确定</button>\n  </form>\n</div>\n"
                           "<div class=\"atl-main\">\n")
                .arg(pageForm(*this), pageLinks(*this));
    // Later pages have no owner row, so there the list opens with ad holder 0.
    if (page == 1)
        html += ownerRow(*this);
    html += adHolder(0);
    return html;
}

QString SampleThreadPage::htmlAfterReplies() const
{
    // The first end tag closes "atl-main"; the two after the page links close "doc" and "main". A
    // container opened in htmlBeforeReplies() needs its end here.
    return QStringLiteral("</div>\n<div class=\"clearfix\">\n<div class=\"atl-pages host-pages\">\n%1%2  </form>\n</div>\n</div>\n"
                          "</div>\n</div>\n"
                          "<div id=\"footer\"><p>墨岚论坛 &copy; 2026 · 本页内容由网友发表，仅代表其个人观点</p></div>\n"
                          "</body>\n</html>\n")
        .arg(pageForm(*this), pageLinks(*this));
}

QString SampleThreadPage::html() const
{
    QString html = htmlBeforeReplies();
    const QList<SampleThreadPost> numbered = numberedReplies();
    for (qsizetype i = 0; i < numbered.size(); ++i) {
        html += replyRow(numbered.at(i));
        // No ad follows the last row. 25 replies get ads 1, 2 and 3 after rows 8, 16 and 24; with
        // 24 replies the third is left out.
        if ((i + 1) % RowsBetweenAds == 0 && i + 1 < numbered.size())
            html += adHolder(int(i + 1) / RowsBetweenAds);
    }
    return html + htmlAfterReplies();
}
