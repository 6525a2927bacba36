/*
 * Keeps a stretched picture fitted to the parent widget. An event filter on the parent reports its
 * resizes, and the view's own events report a new parent or a resize of its own; each of these
 * leads to layoutSubviews, which recomputes the geometry from the parent.
 */
#include "foundation/Common/ComicPopoverBackgroundView.h"

#include "platform/AppPaths.h"
#include "foundation/EXLib/UIKit-EX/UIImage+Stretchable.h"

#include <QEvent>
#include <QLabel>

ComicPopoverBackgroundView::ComicPopoverBackgroundView(QWidget *parent) : QWidget(parent)
{
    m_picture = QPixmap(AppPaths::resourceFile(QStringLiteral("UIPopoverControllerBackground.png")));
    _imageView = new QLabel(this);
    _imageView->setScaledContents(false);
    m_watchedParent = parent;
    if (parent)
        parent->installEventFilter(this);
    layoutSubviews();
}

void ComicPopoverBackgroundView::layoutSubviews()
{
    const QWidget *host = parentWidget();
    // A 300 x 400 parent gives a 310 x 410 picture; without a parent the size is empty and the
    // pixmap is left as it was.
    const QSize size = host ? host->size() + QSize(10, 10) : QSize();
    _imageView->setGeometry(QRect(QPoint(0, 0), size));
    if (!size.isEmpty())
        _imageView->setPixmap(UIImage_Stretchable::stretched(m_picture, LeftCap, TopCap, size));
}

bool ComicPopoverBackgroundView::event(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // The filter has to move with the view, or the former parent's resizes would still arrive
        // here.
        if (m_watchedParent)
            m_watchedParent->removeEventFilter(this);
        m_watchedParent = parentWidget();
        if (m_watchedParent)
            m_watchedParent->installEventFilter(this);
        layoutSubviews();
    } else if (event->type() == QEvent::Resize) {
        layoutSubviews();
    }
    return QWidget::event(event);
}

bool ComicPopoverBackgroundView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedParent && event->type() == QEvent::Resize)
        layoutSubviews();
    return QWidget::eventFilter(watched, event);
}
