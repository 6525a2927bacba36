#include "platform/KeyReadingOrder.h"

#include "platform/KeyTarget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace {

const char *const kRootProperty = "molan.readingOrder";

// The one filter of the application that answers Tab inside the screens that asked for it.
class ReadingOrderTabs : public QObject {
public:
    explicit ReadingOrderTabs(QObject *parent) : QObject(parent) { setObjectName(QStringLiteral("molan.readingOrderTabs")); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool backward = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!backward && key->key() != Qt::Key_Tab)
            return false;
        // The key as it reaches the focused widget; receivers are compared by address before
        // anything of them is used (the web engine's own objects come here too).
        QWidget *focus = QApplication::focusWidget();
        if (!focus || watched != static_cast<QObject *>(focus))
            return false;
        QWidget *root = focus->parentWidget();
        while (root && !root->property(kRootProperty).toBool())
            root = root->isWindow() ? nullptr : root->parentWidget();
        if (!root)
            return false;
        const QList<QWidget *> order = KeyReadingOrder::stops(root);
        // A control that steps through its own parts (a page) keeps Tab to itself.
        const auto here = std::find(order.cbegin(), order.cend(), focus);
        if (here == order.cend())
            return false;
        const qsizetype at = here - order.cbegin();
        const qsizetype count = order.size();
        QWidget *next = order.at((at + (backward ? count - 1 : 1)) % count);
        next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        key->accept();
        return true;
    }
};

struct Placed {
    QWidget *widget;
    QRect box;
};

} // namespace

namespace KeyReadingOrder {

void apply(QWidget *root)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!root || !app)
        return;
    root->setProperty(kRootProperty, true);
    if (!app->findChild<ReadingOrderTabs *>(QStringLiteral("molan.readingOrderTabs"), Qt::FindDirectChildrenOnly))
        app->installEventFilter(new ReadingOrderTabs(app));
}

QList<QWidget *> stops(QWidget *root)
{
    if (!root)
        return {};
    QList<Placed> placed;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *widget : all) {
        if (!KeyTarget::reachable(widget))
            continue;
        // A screen inside that orders its own controls is not this one's business.
        bool own = true;
        for (QWidget *up = widget->parentWidget(); up && up != root; up = up->parentWidget()) {
            if (up->property(kRootProperty).toBool())
                own = false;
        }
        if (own)
            placed << Placed{widget, QRect(widget->mapTo(root, QPoint(0, 0)), widget->size())};
    }
    // Rows from the top: a control joins the row of the first control above it when each one's
    // middle lies within the other's height (a tall control beside short ones, a text box beside
    // its bar's buttons, stays a row of its own); each row is read from the left.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) { return a.box.top() < b.box.top(); });
    const auto sameRow = [](const QRect &a, const QRect &b) {
        return a.top() <= b.center().y() && b.center().y() <= a.bottom() && b.top() <= a.center().y() && a.center().y() <= b.bottom();
    };
    QList<QWidget *> order;
    qsizetype rowStart = 0;
    const auto closeRow = [&](qsizetype end) {
        std::stable_sort(placed.begin() + rowStart, placed.begin() + end, [](const Placed &a, const Placed &b) { return a.box.left() < b.box.left(); });
        for (qsizetype i = rowStart; i < end; ++i)
            order << placed.at(i).widget;
        rowStart = end;
    };
    for (qsizetype i = 1; i < placed.size(); ++i) {
        if (!sameRow(placed.at(rowStart).box, placed.at(i).box))
            closeRow(i);
    }
    closeRow(placed.size());
    return order;
}

} // namespace KeyReadingOrder
