/*
 * Builds a news page's HTML and puts it into numbered sections of the reader's page: the article
 * goes to section 1, the footer to section 2. The header is only returned, for its caller to
 * place. It also reads the current item, which must be set by then for the source and time to
 * appear. Tool panel tags are filtered here before the reader handles them.
 */
#include "screens/reader/NewsViewController.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSPost.h"
#include "foundation/Common/Utility.h"

QString NewsViewController::headerHtml(const QString &title, quint64 access, quint64 reply, qint64 currentPage,
                                       qint64 totalPage, bool onlyAuthor, bool showOption) const
{
    Q_UNUSED(access) Q_UNUSED(reply) Q_UNUSED(currentPage) Q_UNUSED(totalPage) Q_UNUSED(onlyAuthor) Q_UNUSED(showOption)
    // Title, source and time come from the forum's page: they go in as text, never as markup.
    QString html = QStringLiteral("<div class=\"header\">%1</div>").arg(title.toHtmlEscaped());
    const std::shared_ptr<BBSItem> item = mBBSItem();
    // Both values are needed: with a source but no time, or the reverse, the whole line is left
    // out rather than shown half empty.
    if (item && !item->author().isEmpty() && !item->postDateString().isEmpty()) {
        html += QStringLiteral("<div style=\"text-align:left;padding-left:5px;\">"
                               "<span class=\"tp\">来源：</span><span class=\"tb\">%1</span>&nbsp;&nbsp;"
                               "<span class=\"tp\">时间：</span><span class=\"tb\">%2</span></div>")
                    .arg(item->author().toHtmlEscaped(), item->postDateString().toHtmlEscaped());
    }
    return html;
}

QString NewsViewController::newsFooterHtml()
{
    // The template's script opens data-open targets (inline handlers do not run in the reader).
    return QStringLiteral("<div  class = \"longbtn\" data-open=\"http://weborg\">查看原文</div>")
           + (Utility::isiPad() ? QStringLiteral("<div style=\"height:110px;\" />")
                                : QStringLiteral("<div style=\"height:80px;\" />"));
}

void NewsViewController::updateFooterSection(qint64 currentPage, qint64 totalPage)
{
    Q_UNUSED(currentPage) Q_UNUSED(totalPage)
    updateSection(2, newsFooterHtml());
}

QString NewsViewController::articleHtml(const std::shared_ptr<BBSPost> &owner)
{
    // With no post the result is empty, so updatePostSection still updates section 1, with empty
    // text, instead of skipping it.
    if (!owner)
        return QString();
    return QStringLiteral("<div class=\"postcontent\">") + owner->mContentString() + QStringLiteral("</div>");
}

void NewsViewController::updatePostSection(const QString &author, const std::shared_ptr<BBSPost> &owner,
                                           const QList<std::shared_ptr<BBSPost>> &reviews, bool onlyAuthor)
{
    Q_UNUSED(author) Q_UNUSED(reviews) Q_UNUSED(onlyAuthor)
    updateSection(1, articleHtml(owner));
}

int NewsViewController::handleToolEx(ThreadToolBar *panel, int tag)
{
    // Reply, only-owner, favourite and the backgrounds are not offered on a news page.
    if (tag < 3 || tag > 9)
        return ToolSlideAway;
    // Tags 3 to 9, both ends included, get the reader's own handling; 2 or 10 has already returned
    // above.
    return ThreadViewController::handleToolEx(panel, tag);
}
