#pragma once

#include "screens/reader/ThreadViewController.h"

// A thread shown as one news article: the title with a source-and-time line, the opening post's
// body and a button to the thread's web page. Loading, parsing, links and menus are the reader's;
// swipes and arrow keys turn no pages and the tool panel keeps only its page, mail, share, font and night buttons.
class NewsViewController : public ThreadViewController {
    Q_OBJECT
public:
    using ThreadViewController::ThreadViewController;

    // Only the title is used; the counts and flags follow the reader's calling convention.
    QString headerHtml(const QString &title, quint64 access, quint64 reply, qint64 currentPage, qint64 totalPage,
                       bool onlyAuthor, bool showOption) const override;
    // The "查看原文" button and a spacer; the page numbers are not used.
    void updateFooterSection(qint64 currentPage, qint64 totalPage) override;
    static QString newsFooterHtml();
    // The article body: the given post's content, or nothing.
    void updatePostSection(const QString &author, const std::shared_ptr<BBSPost> &owner,
                           const QList<std::shared_ptr<BBSPost>> &reviews, bool onlyAuthor);
    using ThreadViewController::updatePostSection;
    static QString articleHtml(const std::shared_ptr<BBSPost> &owner);

    void rightSwipeOnWeb(VLWebView *webView) override { Q_UNUSED(webView); }
    void leftSwipeOnWeb(VLWebView *webView) override { Q_UNUSED(webView); }
    void previousPageKeyOnWeb(VLWebView *webView) override { Q_UNUSED(webView); }
    int handleToolEx(ThreadToolBar *panel, int tag) override;
};
