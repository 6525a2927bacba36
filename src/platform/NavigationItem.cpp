/*
 * Holds what one screen shows in the navigation bar and emits changed() when a setter alters it,
 * so that a listener can update. Button items are held by guarded pointers, and adopt takes over
 * those without a parent. The item setters store the new items before handing the old ones to
 * releaseUnused, which depends on that order to see what is still in use.
 */
#include "platform/NavigationItem.h"

#include "platform/BarButtonItem.h"

NavigationItem::NavigationItem(QObject *parent) : QObject(parent) {}

NavigationItem::~NavigationItem()
{
    // A title view nobody else adopted goes with the item.
    if (m_titleView && !m_titleView->parentWidget())
        delete m_titleView.data();
}

void NavigationItem::setTitle(const QString &title)
{
    // A null and an empty QString compare equal, so the second test lets a change between them
    // through.
    if (title == m_title && title.isNull() == m_title.isNull())
        return;
    m_title = title;
    Q_EMIT changed();
}

void NavigationItem::setTitleView(QWidget *view)
{
    if (view == m_titleView)
        return;
    // Without this the old view would go on showing in its parent beside the new one.
    if (m_titleView)
        m_titleView->hide();
    m_titleView = view;
    Q_EMIT changed();
}

QList<BarButtonItem *> NavigationItem::live(const QList<QPointer<BarButtonItem>> &items)
{
    QList<BarButtonItem *> list;
    for (const auto &item : items) {
        if (item)
            list << item;
    }
    return list;
}

QList<BarButtonItem *> NavigationItem::leftBarButtonItems() const { return live(m_left); }
QList<BarButtonItem *> NavigationItem::rightBarButtonItems() const { return live(m_right); }

void NavigationItem::adopt(BarButtonItem *item)
{
    // An item that already has a parent stays with it, and releaseUnused will then leave it alone.
    if (item && !item->parent())
        item->setParent(this);
}

void NavigationItem::releaseUnused(const QList<QPointer<BarButtonItem>> &old)
{
    // Items this navigation item owns and no longer shows are released, so a screen that sets new
    // buttons on every appearance does not pile them up.
    for (const auto &item : old) {
        if (!item || item->parent() != this)
            continue;
        // All three places are checked, so an item moved from left to right survives. Replacing
        // left items A, B with B, C releases only A, if it is owned here.
        const bool used = m_left.contains(item) || m_right.contains(item) || m_back == item;
        if (!used)
            item->deleteLater();
    }
}

void NavigationItem::setLeftBarButtonItem(BarButtonItem *item, bool animated)
{
    setLeftBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{}, animated);
}

void NavigationItem::setLeftBarButtonItems(const QList<BarButtonItem *> &items, bool)
{
    const auto old = m_left;
    m_left.clear();
    for (BarButtonItem *item : items) {
        adopt(item);
        m_left << item;
    }
    releaseUnused(old);
    Q_EMIT changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItem *item, bool animated)
{
    setRightBarButtonItems(item ? QList<BarButtonItem *>{item} : QList<BarButtonItem *>{}, animated);
}

void NavigationItem::setRightBarButtonItems(const QList<BarButtonItem *> &items, bool)
{
    const auto old = m_right;
    m_right.clear();
    for (BarButtonItem *item : items) {
        adopt(item);
        m_right << item;
    }
    releaseUnused(old);
    Q_EMIT changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItem *item)
{
    // A null previous item is fine here, as releaseUnused skips it.
    const QList<QPointer<BarButtonItem>> old{m_back};
    adopt(item);
    m_back = item;
    releaseUnused(old);
    Q_EMIT changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool)
{
    m_hidesBackButton = hides;
    Q_EMIT changed();
}

void NavigationItem::setLeftItemsSupplementBackButton(bool supplement)
{
    m_supplementBack = supplement;
    Q_EMIT changed();
}
