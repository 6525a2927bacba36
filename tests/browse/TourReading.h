#pragma once

// What the tours do in the reader: a listed thread opened from a list, a page awaited as a
// person awaits it before the next key, and the web reply opened from the bar's menu; and the
// rows of one window size, for a path split by size.
#include "NewcomerTour.h"

#include "SampleListedThread.h"
#include "forum/Model/BBSItem.h"
#include "forum/Model/BBSLink.h"
#include "screens/browse/HotViewController.h"
#include "screens/browse/ItemCell.h"
#include "screens/browse/TopicViewController.h"
#include "screens/reader/ReplyWebViewController.h"
#include "screens/reader/ThreadToolBar.h"

#include <QRegularExpression>

#include <functional>

namespace TourReading {

using namespace NewcomerTour;
using namespace TourTesting;

// The rows of one window size, by day and at night (the columns of addSizeAndThemeRows), for a
// path that runs as one test function a size.
inline void addThemeRowsAt(QSize size)
{
    if (!tourRunsAt(size))
        QSKIP("the paths at another window size run apart");
    // MOLAN_TOUR_THEME ("day" or "night") keeps one theme, for a tour that CTest runs once a size
    // and theme.
    const QByteArray onlyTheme = qgetenv("MOLAN_TOUR_THEME");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("night");
    for (const bool night : {false, true}) {
        if (onlyTheme.isEmpty() || onlyTheme == (night ? "night" : "day"))
            QTest::addRow("%dx%d %s", size.width(), size.height(), night ? "night" : "day") << size << night;
    }
}

inline QString pageText(WebView *view)
{
    return view->stringByEvaluatingJavaScript(QStringLiteral("document.body ? document.body.innerText : ''"));
}

// Whether the page shows `text` on screen now: the innermost element holding it lies (in part)
// inside the page's window, not scrolled away above or below.
inline bool textInSight(WebView *view, const QString &text)
{
    const QString find = QStringLiteral(
        "(function(text){var found=null;var all=document.body?document.body.getElementsByTagName('*'):[];"
        "for(var i=0;i<all.length;++i){if(all[i].textContent.indexOf(text)>=0)found=all[i];}"
        "if(!found)return false;var box=found.getBoundingClientRect();"
        "return box.bottom>0&&box.top<window.innerHeight;})");
    return view->stringByEvaluatingJavaScript(WebView::scriptCall(find, {text})) == QLatin1String("true");
}

// The listed thread behind a row's address.
inline SampleListedThread listedThread(const QString &url)
{
    static const QRegularExpression address(QStringLiteral("/post-(\\w+)-(\\d+)-1\\.shtml$"));
    const QRegularExpressionMatch match = address.match(url);
    return match.hasMatch() ? SampleListedThread::find(match.captured(1), match.captured(2).toLongLong()) : SampleListedThread();
}

// The first row of a list shown in the lists' popover whose thread passes `wanted`, scrolled into
// view and clicked once it has settled under the pointer; answers the thread once the reader shows
// its first page, and the replies its row counted in `rowReplies` when given.
inline SampleListedThread openListedThread(App &app, TopicViewController *list, const std::function<bool(const SampleListedThread &)> &wanted,
                                           quint64 *rowReplies = nullptr)
{
    TableView *table = list->tableView();
    // The rows follow the list's items a moment later.
    if (!QTest::qWaitFor([&] { return app.listsShown() && navigationSettled(app.lists()) && list->items() && !list->items()->isEmpty()
                                      && !list->isLoading() && table->numberOfRowsInSection(0) >= list->items()->size(); }, 10000)) {
        qWarning("%s does not show its rows", list->metaObject()->className());
        return {};
    }
    QStringList seen;
    for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
        table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
        auto *cell = qobject_cast<ItemCell *>(table->cellForRowAtIndexPath(IndexPath(0, row)));
        if (!cell || !cell->item())
            continue;   // not a thread row (an ad, the more row)
        seen << cell->item()->urlString();
        const SampleListedThread thread = listedThread(cell->item()->urlString());
        if (thread.id == 0 || !wanted(thread))
            continue;
        const QString opened = cell->item()->urlString();
        if (rowReplies)
            *rowReplies = cell->item()->mReplyNumber();
        if (!clickedOnceSettled(cell, QPoint(150, cell->height() / 2)))
            return {};
        DetailViewController *reader = app.reader();
        const bool shown = QTest::qWaitFor([&] {
            return !app.listsShown() && reader->mBBSItem() && reader->mBBSItem()->urlString() == opened && readerShowsPage(reader);
        }, 30000);
        return shown ? thread : SampleListedThread();
    }
    qWarning("no row of %s is wanted among %lld rows: %s", list->metaObject()->className(),
             qint64(table->numberOfRowsInSection(0)), qPrintable(seen.join(QLatin1Char(' '))));
    return {};
}

// The same from the hot list, the lists opened again first when they are closed.
inline SampleListedThread openHotThread(App &app, const std::function<bool(const SampleListedThread &)> &wanted)
{
    if (!app.listsShown() && !clickedOnceSettled(app.listButton()))
        return {};
    return openListedThread(app, app.tab<HotViewController>(Hot), wanted);
}

// The reader shows page `page` of its thread, drawn (its header says so), with nothing loading
// and the old page slid away: a person presses the next key then.
inline bool settledOnPage(DetailViewController *reader, qint64 page, int timeoutMs = 30000)
{
    // The reader's state turns to the new page before the page itself is drawn: its header says.
    const QString header = QStringLiteral("第%1页 | 共%2页").arg(page).arg(reader->nextLinks()->totalPage());
    const bool settled = QTest::qWaitFor([reader, page, &header] {
        return readerShowsPage(reader) && !reader->isDownloading() && reader->nextLinks()->currentPage() == page
            && pageText(reader->webView()).contains(header)
            && !reader->view()->findChild<QWidget *>(QStringLiteral("pageTurnSnapshot"), Qt::FindDirectChildrenOnly);
    }, timeoutMs);
    if (!settled)
        qWarning("page %lld wanted: shown %d, page %lld, downloading %d, menu %d, focus %s", page, readerShowsPage(reader),
                 reader->nextLinks()->currentPage(), reader->isDownloading(), reader->isWorkingOnMenu(),
                 qPrintable(UserInput::describe(QApplication::focusWidget())));
    return settled;
}

// The bar's menu opened (unless it is open) and its 回复 clicked once the menu has come to rest.
inline bool clickedReplyInMenu(DetailViewController *reader)
{
    if (!reader->toolPanel() || !reader->toolPanel()->isVisible()) {
        if (!clickedOnceSettled(reader->shareBtn()))
            return false;
        if (!QTest::qWaitFor([reader] { return reader->toolPanel() && reader->toolPanel()->isVisible(); }))
            return false;
    }
    return clickedOnceSettled(reader->toolPanel()->btnReply());
}

// The web reply the reader presents, once its form is there to type in; nullptr when it does not
// come (a picture of what came instead is kept).
inline ReplyWebViewController *shownReplyForm(App &app, int timeoutMs = 20000)
{
    DetailViewController *reader = app.reader();
    ReplyWebViewController *replyPage = nullptr;
    const bool ready = QTest::qWaitFor([&] {
        replyPage = qobject_cast<ReplyWebViewController *>(reader->presentedViewController());
        return replyPage && !replyPage->isBeingPresented() && !replyPage->webView()->isLoading()
               && !elementBox(replyPage->webView(), QStringLiteral("textarea")).isEmpty();
    }, timeoutMs);
    if (!ready) {
        ViewController *shown = reader->presentedViewController();
        qWarning("no reply page: %s shown, loading %d", shown ? shown->metaObject()->className() : "nothing",
                 replyPage ? int(replyPage->webView()->isLoading()) : -1);
        app.shot(QStringLiteral("no-reply-page"));
    }
    return ready ? replyPage : nullptr;
}

// The web reply from the bar's menu (••• then 回复), once its form is there.
inline ReplyWebViewController *openReplyFromMenu(App &app)
{
    return clickedReplyInMenu(app.reader()) ? shownReplyForm(app) : nullptr;
}

} // namespace TourReading
