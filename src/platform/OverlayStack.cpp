/*
 * Stacks overlay widgets inside a host window, keeping their level, arrival number and fill flag
 * as dynamic properties on the widgets themselves. add() stamps these, gives the host a watcher if
 * it has none, then reparents, shows and restacks. The watcher refits filling overlays when the
 * host is resized and restacks after the host gains a child. The stacking order itself is the
 * host's child order, which restack() changes and isTopmost() reads.
 */
#include "platform/OverlayStack.h"

#include "platform/Window.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>

namespace {
const char *const kLevel = "molan.overlayLevel";
const char *const kSequence = "molan.overlaySequence";
const char *const kFills = "molan.overlayFills";
const char *const kWatcher = "molan.overlayWatcher";

// An overlay added again gets a new number and so comes above the others of its level.
int nextSequence()
{
    static int sequence = 0;
    return ++sequence;
}

// Keeps a host's overlays on top and sized: new children of the host would otherwise be stacked
// above them, and a resized window would leave them at their old size.
class HostWatcher : public QObject {
public:
    explicit HostWatcher(QWidget *host) : QObject(host), m_host(host)
    {
        // The class has no Q_OBJECT, so findChild() cannot tell it from other QObjects by type;
        // the name is what finds it.
        setObjectName(QLatin1String(kWatcher));
        host->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_host)
            return false;
        if (event->type() == QEvent::Resize) {
            fitOverlays();
        } else if (event->type() == QEvent::ChildAdded && !m_pending) {
            // One queued restack serves every child added before the event loop runs it: five new
            // children cause a single pass.
            m_pending = true;
            QMetaObject::invokeMethod(this, [this] {
                m_pending = false;
                if (m_host)
                    OverlayStack::restack(m_host);
            }, Qt::QueuedConnection);
        }
        return false;
    }

    void fitOverlays()
    {
        const auto children = m_host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *child : children) {
            if (child->property(kFills).toBool())
                child->setGeometry(m_host->rect());
        }
    }

private:
    QPointer<QWidget> m_host;
    bool m_pending = false;
};
} // namespace

namespace OverlayStack {

QWidget *hostFor(QWidget *view)
{
    if (view && view->window() && view->window()->isVisible())
        return view->window();
    if (view && view->window() && !view->window()->isHidden())
        return view->window();
    if (Window *key = Window::keyWindow())
        return key;
    if (QWidget *active = QApplication::activeWindow())
        return active;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Overlays shown without a host are top-level windows too, and must not become hosts
        // themselves.
        if (window->isVisible() && !isOverlay(window) && !(window->windowFlags() & Qt::Popup))
            return window;
    }
    // With no other window to use, the view's own hidden window is still preferred to none.
    if (view && view->window())
        return view->window();
    return nullptr;
}

void add(QWidget *host, QWidget *overlay, Level level, bool fillsHost)
{
    if (!overlay)
        return;
    overlay->setProperty(kLevel, static_cast<int>(level));
    overlay->setProperty(kSequence, nextSequence());
    overlay->setProperty(kFills, fillsHost);
    if (!host) {
        overlay->setParent(nullptr);
        // A size hint of 300 by 500 becomes 480 by 500.
        if (fillsHost)
            overlay->resize(overlay->sizeHint().expandedTo(QSize(480, 360)));
        overlay->show();
        return;
    }
    if (!host->findChild<HostWatcher *>(QLatin1String(kWatcher), Qt::FindDirectChildrenOnly))
        new HostWatcher(host);
    overlay->setParent(host);
    if (fillsHost)
        overlay->setGeometry(host->rect());
    // A change of parent hides a widget, so it has to be shown again, once its geometry is set.
    overlay->show();
    restack(host);
}

void restack(QWidget *host)
{
    if (!host)
        return;
    QList<QWidget *> overlays;
    const auto children = host->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (isOverlay(child))
            overlays << child;
    }
    // Sorted from bottom to top for the raising below: an alert (30) with number 4 comes after a
    // popover (20) with number 9, is raised later and ends above it.
    std::stable_sort(overlays.begin(), overlays.end(), [](QWidget *a, QWidget *b) {
        const int la = a->property(kLevel).toInt(), lb = b->property(kLevel).toInt();
        if (la != lb)
            return la < lb;
        return a->property(kSequence).toInt() < b->property(kSequence).toInt();
    });
    for (QWidget *overlay : overlays)
        overlay->raise();
}

bool isOverlay(const QWidget *widget)
{
    return widget && widget->property(kLevel).isValid();
}

bool isTopmost(const QWidget *overlay)
{
    QWidget *host = overlay ? overlay->parentWidget() : nullptr;
    if (!host)
        return true;
    // Children are kept in stacking order, the last on top.
    const QObjectList &children = host->children();
    // Going down from the top, content widgets and hidden overlays are passed over; a shown
    // overlay met before this one settles the answer.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (*it == overlay)
            return true;
        auto *widget = qobject_cast<QWidget *>(*it);
        if (widget && !widget->isHidden() && isOverlay(widget))
            return false;
    }
    return true;
}

} // namespace OverlayStack
