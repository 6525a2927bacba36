#include "platform/PopoverController.h"

#include "platform/PresentationOverlay.h"

#include "platform/BarButtonItem.h"
#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/OverlayStack.h"
#include "platform/PopoverControllerDelegate.h"
#include "platform/PopoverOverlay.h"
#include "platform/ViewController.h"

#include <QApplication>
#include <QCursor>
#include <QWidget>

namespace {
QPointer<PopoverController> &currentSlot()
{
    static QPointer<PopoverController> slot;
    return slot;
}
} // namespace

PopoverController::PopoverController(ViewController *content, QObject *parent) : QObject(parent)
{
    setContentViewController(content);
}

PopoverController::~PopoverController()
{
    if (m_overlay) {
        if (m_content && m_content->isViewLoaded() && m_content->view()->parentWidget() == m_overlay) {
            m_content->view()->hide();
            m_content->view()->setParent(nullptr);
        }
        delete m_overlay.data();
    }
}

PopoverController *PopoverController::current()
{
    return currentSlot();
}

void PopoverController::setContentViewController(ViewController *content, bool)
{
    if (content == m_content)
        return;
    const bool shown = isPopoverVisible();
    if (shown && m_content && m_content->isViewLoaded()) {
        m_content->beginAppearanceTransition(false, false);
        m_content->view()->hide();
        m_content->view()->setParent(nullptr);
        m_content->endAppearanceTransition();
    }
    m_content = content;
    if (content && !content->parent())
        content->setParent(this);
    if (shown && content) {
        content->beginAppearanceTransition(true, false);
        content->view()->setParent(m_overlay);
        content->view()->show();
        layout();
        content->endAppearanceTransition();
    }
}

QSize PopoverController::popoverContentSize() const
{
    if (m_contentSize.isValid() && !m_contentSize.isEmpty())
        return m_contentSize;
    if (m_content) {
        const QSize preferred = m_content->preferredContentSize();
        if (preferred.isValid() && !preferred.isEmpty())
            return preferred;
    }
    return QSize(320, 600);
}

void PopoverController::setPopoverContentSize(const QSize &size, bool)
{
    m_contentSize = size;
    if (m_overlay)
        layout();
}

QColor PopoverController::boxColor() const
{
    if (m_background.isValid())
        return m_background;
    // The frame around the content matches it, so a screen in the night colours is not ringed
    // in white.
    if (m_content && m_content->isViewLoaded() && m_content->view()->autoFillBackground())
        return m_content->view()->palette().color(QPalette::Window);
    return Qt::white;
}

QRect PopoverController::popoverFrame() const
{
    return m_overlay ? m_overlay->box() : QRect();
}

bool PopoverController::makeWayForPresentation(QWidget *presenter)
{
    PopoverController *shown = currentSlot();
    while (shown && shown->m_overlay) {
        if (presenter && shown->m_overlay->isAncestorOf(presenter))
            return true;
        PopoverController *below = shown->m_parentPopover;
        // Keys in a popover that makes way go to the control it was opened from (the lists'
        // button), which opens it again: there they come back as the sheet goes.
        const bool hadKeys = shown->m_overlay->isAncestorOf(QApplication::focusWidget());
        const QPointer<QWidget> anchor = shown->m_anchorView;
        shown->close(true);
        if (hadKeys && KeyTarget::reachable(anchor))
            anchor->setFocus(Qt::PopupFocusReason);
        shown = below;
    }
    return false;
}

void PopoverController::presentPopoverFromBarButtonItem(BarButtonItem *item, int arrowDirections, bool)
{
    m_centred = false;
    QWidget *widget = item ? item->widget() : nullptr;
    if (widget)
        present(widget->rect(), widget, item, arrowDirections);
    else
        present(QRect(0, 0, 44, 44), nullptr, item, arrowDirections);
}

void PopoverController::presentPopoverFromRect(const QRect &rect, QWidget *inView, int arrowDirections, bool)
{
    m_centred = false;
    present(rect, inView, nullptr, arrowDirections);
}

void PopoverController::presentPopoverInMiddleOf(QWidget *view)
{
    m_centred = true;
    m_arrowVisible = false;
    present(view ? view->rect() : QRect(), view, nullptr, ArrowAny);
}

void PopoverController::present(const QRect &rect, QWidget *inView, BarButtonItem *item, int arrowDirections)
{
    if (!m_content)
        return;
    m_anchorItem = item;
    PopoverController *shown = currentSlot();
    if (shown && shown != this) {
        // Asked for from inside the popover on screen: it goes above that one, which stays (closing
        // it would take away the very view this one points at). Any other popover replaces it.
        if (inView && shown->m_overlay && shown->m_overlay->isAncestorOf(inView))
            m_parentPopover = shown;
        else
            shown->close(false);
    }
    m_anchorView = inView;
    m_anchorRect = rect;
    m_allowed = arrowDirections & ArrowAny ? arrowDirections : ArrowAny;
    const bool wasShown = isPopoverVisible();
    if (!m_overlay) {
        auto *overlay = new PopoverOverlay;
        overlay->setOutsideTapHandler([this] {
            // Only the popover on top answers, and not a click in a sheet or alert above it.
            if (currentSlot() == this && m_overlay && OverlayStack::isTopmost(m_overlay)) {
                m_tappedBesideKeys = tapBesideSheetOf(m_focusBefore, QCursor::pos());
                outsideTapped();
                m_tappedBesideKeys = false;
            }
        });
        // The window changed size: place the box inside it again, and once more when the window
        // has laid out its own content (the anchor may have moved).
        overlay->setResizeHandler([this] {
            layout();
            QMetaObject::invokeMethod(this, [this] { layout(); }, Qt::QueuedConnection);
        });
        KeyCommands::setHandler(overlay, KeyCommand::Escape, [this] { return escapePressed(); });
        m_overlay = overlay;
        OverlayStack::add(OverlayStack::hostFor(inView), overlay, OverlayStack::Level::Popover, true);
    }
    // The bar button that opened the popover closes it again with its own click.
    m_overlay->setPassThrough(item ? inView : nullptr);
    m_overlay->setArrowVisible(m_arrowVisible);
    currentSlot() = this;
    if (!wasShown) {
        m_content->beginAppearanceTransition(true, false);
        m_focusBefore = QApplication::focusWidget();
    }
    QWidget *view = m_content->view();
    view->setParent(m_overlay);
    view->show();
    layout();
    if (!wasShown) {
        m_content->endAppearanceTransition();
        // The keys go where the popover shows what to choose, as a menu takes them (unless the
        // content gave them to one of its own widgets as it appeared).
        KeyTarget::give(view, Qt::PopupFocusReason);
        m_keysLost = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
            if (!now)
                QMetaObject::invokeMethod(this, [this] { takeLostKeys(); }, Qt::QueuedConnection);
        });
    }
}

void PopoverController::takeLostKeys()
{
    // Keys that went nowhere while the popover is on top (what had them went away) come back to
    // it: left to the window, Tab and the rest would reach the screen it covers. A window that
    // went to the back keeps its own.
    if (QApplication::focusWidget() || !m_overlay || !m_content || !m_overlay->isVisible() || !OverlayStack::isTopmost(m_overlay)
        || QApplication::activeWindow() != m_overlay->window())
        return;
    KeyTarget::give(m_content->view(), Qt::OtherFocusReason);
}

void PopoverController::layout()
{
    if (!m_overlay || !m_content)
        return;
    m_overlay->setColors(boxColor(), m_border);
    const QRect area = m_overlay->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    QRect anchor = m_anchorRect;
    if (m_anchorView && m_anchorView != m_overlay->parentWidget() && m_anchorView->window() == m_overlay->window())
        anchor = QRect(m_anchorView->mapTo(m_overlay->window(), anchor.topLeft()), anchor.size());
    if (m_overlay->parentWidget())
        anchor.translate(-m_overlay->pos());
    const int frame = m_arrowVisible ? 12 : 2;
    const int arrow = m_arrowVisible ? PopoverOverlay::kArrow : 0;
    QSize box = popoverContentSize() + QSize(frame, frame + (m_arrowVisible ? 4 : 0));

    // Room on each side of the anchor, in the order the arrow directions are tried.
    struct Choice {
        int direction;
        int room;
    };
    const Choice choices[] = {
        {ArrowUp, area.bottom() - anchor.bottom() - arrow},
        {ArrowDown, anchor.top() - area.top() - arrow},
        {ArrowLeft, area.right() - anchor.right() - arrow},
        {ArrowRight, anchor.left() - area.left() - arrow},
    };
    int direction = 0, best = -1;
    for (const Choice &choice : choices) {
        if (!(m_allowed & choice.direction))
            continue;
        const bool vertical = choice.direction == ArrowUp || choice.direction == ArrowDown;
        const int need = vertical ? box.height() : box.width();
        if (choice.room >= need) {
            direction = choice.direction;
            break;
        }
        if (choice.room > best) {
            best = choice.room;
            direction = choice.direction;
        }
    }
    const bool vertical = direction == ArrowUp || direction == ArrowDown;
    const int room = [&] {
        for (const Choice &choice : choices) {
            if (choice.direction == direction)
                return choice.room;
        }
        return 0;
    }();
    if (vertical)
        box.setHeight(qMin(box.height(), qMax(40, room)));
    else
        box.setWidth(qMin(box.width(), qMax(40, room)));
    box = box.boundedTo(area.size());

    QRect rect(QPoint(0, 0), box);
    QPoint tip;
    PopoverOverlay::Edge edge = PopoverOverlay::Edge::None;
    if (m_centred) {
        rect = QRect(QPoint(0, 0), (popoverContentSize() + QSize(frame, frame)).boundedTo(area.size()));
        rect.moveCenter(anchor.center());
        tip = anchor.center();
    } else if (vertical) {
        rect.moveLeft(anchor.center().x() - box.width() / 2);
        if (direction == ArrowUp) {
            rect.moveTop(anchor.bottom() + 1 + arrow);
            tip = QPoint(anchor.center().x(), anchor.bottom() + 1);
            edge = PopoverOverlay::Edge::Top;
        } else {
            rect.moveBottom(anchor.top() - 1 - arrow);
            tip = QPoint(anchor.center().x(), anchor.top() - 1);
            edge = PopoverOverlay::Edge::Bottom;
        }
    } else {
        rect.moveTop(anchor.center().y() - box.height() / 2);
        if (direction == ArrowLeft) {
            rect.moveLeft(anchor.right() + 1 + arrow);
            tip = QPoint(anchor.right() + 1, anchor.center().y());
            edge = PopoverOverlay::Edge::Left;
        } else {
            rect.moveRight(anchor.left() - 1 - arrow);
            tip = QPoint(anchor.left() - 1, anchor.center().y());
            edge = PopoverOverlay::Edge::Right;
        }
    }
    // Keep the box inside the window; the arrow keeps pointing at the anchor.
    if (rect.left() < area.left())
        rect.moveLeft(area.left());
    if (rect.right() > area.right())
        rect.moveRight(area.right());
    if (rect.top() < area.top())
        rect.moveTop(area.top());
    if (rect.bottom() > area.bottom())
        rect.moveBottom(area.bottom());
    const int inner = PopoverOverlay::kRadius + PopoverOverlay::kArrow;
    if (vertical)
        tip.setX(qBound(rect.left() + inner, tip.x(), rect.right() - inner));
    else
        tip.setY(qBound(rect.top() + inner, tip.y(), rect.bottom() - inner));
    m_direction = m_arrowVisible ? direction : 0;
    m_overlay->setBox(rect, edge, tip);
    m_content->view()->setGeometry(m_overlay->contentRect());
}

// Esc goes back one level while the content shows a pushed screen; at the root it is a tap
// outside: an action sheet answers its cancel button, a delegate may keep the popover.
bool PopoverController::escapePressed()
{
    if (m_overlay && KeyCommands::dispatch(m_overlay, KeyCommand::Back))
        return true;
    outsideTapped();
    return true;
}

bool PopoverController::tapBesideSheetOf(const QWidget *keys, const QPoint &globalTap)
{
    for (const QWidget *w = keys; w; w = w->parentWidget()) {
        if (const auto *sheet = qobject_cast<const PresentationOverlay *>(w)) {
            const QRect content = sheet->contentRect();
            return !QRect(sheet->mapToGlobal(content.topLeft()), content.size()).contains(globalTap);
        }
    }
    return false;
}

void PopoverController::outsideTapped()
{
    if (PopoverControllerDelegate *d = m_delegate.get(); d && !d->popoverControllerShouldDismissPopover(this))
        return;
    close(true);
}

void PopoverController::dismissPopoverAnimated(bool)
{
    close(false);
}

void PopoverController::close(bool notifyDelegate)
{
    if (!m_overlay)
        return;
    QPointer<PopoverController> self(this);
    // The keys the popover had go back where they were (nowhere when they were nowhere), not on
    // to whatever control follows it.
    const bool hadKeys = KeyTarget::takeOutOf(m_overlay);
    if (m_content)
        m_content->beginAppearanceTransition(false, false);
    if (m_content && m_content->isViewLoaded() && m_content->view()->parentWidget() == m_overlay) {
        m_content->view()->hide();
        m_content->view()->setParent(nullptr);
    }
    disconnect(m_keysLost);
    PopoverOverlay *overlay = m_overlay;
    m_overlay = nullptr;
    m_direction = 0;
    overlay->hide();
    overlay->deleteLater();
    // A tap beside the sheet the keys were in was aimed at something else: what is typed next
    // is not that sheet's, and goes nowhere.
    if (hadKeys && !m_tappedBesideKeys)
        KeyTarget::giveBack(m_focusBefore, Qt::PopupFocusReason);
    m_focusBefore = nullptr;
    if (currentSlot() == this)
        currentSlot() = m_parentPopover && m_parentPopover->isPopoverVisible() ? m_parentPopover.data() : nullptr;
    m_parentPopover = nullptr;
    if (m_content)
        m_content->endAppearanceTransition();
    if (notifyDelegate && self) {
        if (PopoverControllerDelegate *d = m_delegate.get())
            d->popoverControllerDidDismissPopover(this);
    }
    if (self)
        Q_EMIT popoverClosed();
}
