/*
 * Passes the page's events to TypeAhead::keyIntoPage and holds back those it answers true for. The
 * filter is a named child of the page, which is how watch() knows a page already has one.
 */
#include "platform/PageKeys.h"

#include "platform/TypeAhead.h"

#include <QWidget>

namespace {
const char *const kName = "molan.pageKeys";
}

PageKeys::PageKeys(QWidget *page) : QObject(page), m_page(page)
{
    setObjectName(QLatin1String(kName));
    page->installEventFilter(this);
}

void PageKeys::watch(QWidget *page)
{
    if (page && !page->findChild<QObject *>(QLatin1String(kName), Qt::FindDirectChildrenOnly))
        new PageKeys(page);
}

bool PageKeys::eventFilter(QObject *watched, QEvent *event)
{
    return watched == m_page && TypeAhead::keyIntoPage(m_page, event);
}
