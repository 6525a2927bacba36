#include "SampleThreadPage.h"

namespace {

QString pagePath(const QString &board, qint64 id, int page)
{
    return QStringLiteral("/post-%1-%2-%3.shtml").arg(board).arg(id).arg(page);
}

QString postHtml(const SampleThreadPost &post, int floor, bool byOwner)
{
    const QString name = post.userName.toHtmlEscaped();
    return QStringLiteral(
               "<div class=\"atl-item\" _host=\"%1\" id=\"%2\" replyid=\"%3\" js_username=\"%1\" js_restime=\"%4\">\n"
               "  <div class=\"atl-head\">\n    <div class=\"atl-head-reply\"></div>\n    <div class=\"atl-info\">\n"
               "      <span>%5<a href=\"http://my.molan.test/%6\" target=\"_blank\" class=\"js-vip-check\" uid=\"%6\" "
               "uname=\"%1\">%1</a> </span>\n      <span>时间：%4</span>\n    </div>\n  </div>\n"
               "  <div class=\"atl-content\">\n    <div class=\"atl-con-bd clearfix\">\n      <div class=\"bbs-content\">\n"
               "        %7\n      </div>\n"
               "      <div class=\"atl-reply\"><span class=\"atl-floor\">%2楼</span> <a class=\"reportme\" "
               "href=\"javascript:void(0);\">举报</a> | <a class=\"a-link-2 replytop\" href=\"#fabu_anchor\">回复</a></div>\n"
               "    </div>\n  </div>\n</div>\n")
        .arg(name)
        .arg(floor)
        .arg(27400000 + floor)
        .arg(post.date.toHtmlEscaped(), byOwner ? QStringLiteral("楼主：") : QStringLiteral("作者："),
             post.userId.toHtmlEscaped(), post.bodyHtml);
}

} // namespace

QString SampleThreadPage::path() const
{
    return pagePath(board, threadId, page);
}

QString SampleThreadPage::html() const
{
    const QString title = this->title.toHtmlEscaped();
    const QString ownerName = owner.userName.toHtmlEscaped();
    QString pages;
    if (page > 1)
        pages += QStringLiteral("<a href=\"%1\">上页</a>\n").arg(pagePath(board, threadId, page - 1));
    for (int p = 1; p <= totalPages; ++p)
        pages += p == page ? QStringLiteral("<strong>%1</strong>\n").arg(p)
                           : QStringLiteral("<a href=\"%1\">%2</a>\n").arg(pagePath(board, threadId, p)).arg(p);
    if (page < totalPages)
        pages += QStringLiteral("<a href=\"%1\" class=\"js-keyboard-next\">下页</a>\n").arg(pagePath(board, threadId, page + 1));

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
                       .arg(title, board)
                       .arg(threadId)
                       .arg(ownerName)
                       .arg(clickCount)
                       .arg(replyCount)
                       .arg(owner.userId.toHtmlEscaped(), owner.date.toHtmlEscaped());
    // The forum's paging form: its script call names the board, the thread and the page count.
    const QString form = QStringLiteral("  <form method=\"get\" action=\"\" onsubmit=\"return goPage(this,'%1',%2,%3);\">\n")
                             .arg(board)
                             .arg(threadId)
                             .arg(totalPages);
    html += QStringLiteral("<div class=\"atl-pages\">\n%1%2"
                           "到<input type=\"text\" class=\"pagetxt\" name=\"page\" size=\"4\">页 "
                           "<button type=\"submit\" class=\"pagebtn\">确定</button>\n  </form>\n</div>\n"
                           "<div class=\"atl-main\">\n")
                .arg(form, pages);
    int floor = (page - 1) * PostsPerPage;
    if (page == 1) {
        // The owner's post ends as the forum ends it: its own tail below the body.
        html += QStringLiteral("<div class=\"atl-item host-item\">\n  <div class=\"atl-content\">\n"
                               "    <div class=\"atl-con-bd clearfix\">\n      <div class=\"bbs-content clearfix\">\n        %1\n"
                               "      </div>\n      <div id=\"alt_action\" class=\"clearfix\"></div>\n    </div>\n  </div>\n</div>\n")
                    .arg(owner.bodyHtml);
        floor = 1;
    }
    for (const SampleThreadPost &reply : replies)
        html += postHtml(reply, ++floor, reply.userName == owner.userName);
    html += QStringLiteral("</div>\n<div class=\"atl-pages host-pages\">\n%1%2  </form>\n"
                           "</div>\n</div>\n</div>\n</body>\n</html>\n")
                .arg(form, pages);
    return html;
}
