/*
 * Keeps what a tab's button shows; the setters here emit changed() after storing, even when the
 * value is the same as before.
 */
#include "platform/TabBarItem.h"

TabBarItem::TabBarItem(const QString &title, const QIcon &image, int tag, QObject *parent)
    : QObject(parent), m_title(title), m_image(image), m_tag(tag)
{
}

void TabBarItem::setTitle(const QString &title)
{
    m_title = title;
    Q_EMIT changed();
}

void TabBarItem::setImage(const QIcon &image)
{
    m_image = image;
    Q_EMIT changed();
}

void TabBarItem::setSelectedImage(const QIcon &image)
{
    m_selectedImage = image;
    Q_EMIT changed();
}

// Both pictures are stored before the one signal, so a listener does not see the new selected
// picture beside the old plain one.
void TabBarItem::setFinishedSelectedImage(const QIcon &selected, const QIcon &unselected)
{
    m_selectedImage = selected;
    m_image = unselected;
    Q_EMIT changed();
}

void TabBarItem::setBadgeValue(const QString &badge)
{
    m_badge = badge;
    Q_EMIT changed();
}

void TabBarItem::setTitleColor(const QColor &color, bool selected)
{
    (selected ? m_selectedColor : m_normalColor) = color;
    Q_EMIT changed();
}
