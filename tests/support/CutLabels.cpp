/*
 * Finds layout faults in a widget tree without looking at pixels. cutLabels measures each visible
 * label's text against its box and its place in the root, and widgetsCovering walks up from a
 * widget to find later siblings that overlap it. Both map rectangles into the root's coordinates,
 * so the widgets must lie below that root.
 */
#include "CutLabels.h"

#include "foundation/Common/ElidedLabelText.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

bool textFitsBox(const QLabel *label)
{
    const QRect box = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const QFontMetrics metrics(label->font());
    const QString text = label->text();
    if (label->wordWrap()) {
        // The height of 100000 leaves room for the wrapped lines, so the result shows the height
        // the text needs; a single word wider than the box shows in the width.
        const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap | Qt::AlignLeft, text);
        return needed.width() <= box.width() && needed.height() <= box.height();
    }
    return metrics.horizontalAdvance(text) <= box.width() && metrics.height() <= box.height();
}

bool endsElided(const QLabel *label)
{
    const QString shown = label->text();
    const QString full = ElidedLabelText::fullText(label);
    if (shown == full)
        return true;
    // A shown "Long na…" passes when the full text starts with "Long na"; an ellipsis after other
    // text does not.
    return shown.endsWith(QChar(0x2026)) && full.startsWith(shown.left(shown.size() - 1));
}

} // namespace

QStringList cutLabels(const QWidget *root)
{
    QStringList cut;
    const QList<QLabel *> labels = root->findChildren<QLabel *>();
    for (const QLabel *label : labels) {
        // Rich text is passed over because plain font metrics would measure its tags too.
        if (!label->isVisibleTo(root) || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        const QRect onRoot(label->mapTo(root, QPoint(0, 0)), label->size());
        const bool inside = root->rect().contains(onRoot);
        // A label passes only when all three hold.
        if (inside && textFitsBox(label) && endsElided(label))
            continue;
        cut << QStringLiteral("%1 \"%2\" (%3×%4%5)")
                   .arg(label->objectName(), label->text())
                   .arg(label->width())
                   .arg(label->height())
                   .arg(inside ? QString() : QStringLiteral(", past the edge"));
    }
    return cut;
}

QStringList widgetsCovering(const QWidget *widget, const QWidget *root)
{
    QStringList covering;
    const QRect area(widget->mapTo(root, QPoint(0, 0)), widget->size());
    for (const QWidget *level = widget; level && level != root; level = level->parentWidget()) {
        const QWidget *parent = level->parentWidget();
        if (!parent)
            break;
        bool after = false;
        for (const QObject *child : parent->children()) {
            // Children are listed in stacking order, so only those after this one are drawn above
            // it.
            if (child == level) {
                after = true;
                continue;
            }
            const auto *sibling = qobject_cast<const QWidget *>(child);
            // Only widgets that fill their box hide what lies below (overlays paint parts of theirs).
            if (!after || !sibling || !sibling->isVisibleTo(root) || sibling->isWindow() || !sibling->autoFillBackground())
                continue;
            const QRect onRoot(sibling->mapTo(root, QPoint(0, 0)), sibling->size());
            if (onRoot.intersects(area))
                covering << QStringLiteral("%1 %2 at %3,%4 %5×%6")
                                .arg(QLatin1String(sibling->metaObject()->className()), sibling->objectName())
                                .arg(onRoot.x()).arg(onRoot.y()).arg(onRoot.width()).arg(onRoot.height());
        }
    }
    return covering;
}
