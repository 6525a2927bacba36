/*
 * Paints a table cell as an inset, bordered block that changes colour while highlighted.
 * awakeFromNib sets the insets and copies the theme's colours, setHighlighted triggers redraws,
 * and paintEvent draws the block through drawRectInContext.
 */
#include "foundation/Common/StyleCell.h"

#include "platform/DelayedPerform.h"
#include "foundation/Common/ThemeCenter.h"
#include "platform/UiClassRegistry.h"

#include <QPainter>
#include <QPen>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("StyleCell"), [](QWidget *parent) -> QWidget * {
        return new StyleCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();
const QString RedrawKey = QStringLiteral("StyleCell.redraw");
} // namespace

StyleCell::StyleCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
}

void StyleCell::awakeFromNib()
{
    m_xOffset = 8;
    m_yOffset = 8;
    const Theme theme = ThemeCenter::current();
    m_blockColor = theme.blockColor;
    m_blockSelectColor = theme.hightLightColor;
    m_borderColor = theme.borderColor;
}

void StyleCell::setHighlighted(bool highlighted, bool animated)
{
    TableViewCell::setHighlighted(highlighted, animated);
    // Highlighting shows at once through repaint(), while its removal waits, so a short tap stays
    // visible. Cancelling first drops a redraw still pending from an earlier release.
    if (highlighted) {
        DelayedPerform::cancel(this, RedrawKey);
        repaint();
    } else {
        DelayedPerform::perform(this, RedrawKey, 200, [this] { update(); });
    }
}

QRectF StyleCell::blockRect(const QRectF &rect) const
{
    // With both offsets 8, a 320 by 60 cell gives a block at (8,8) of 304 by 51, leaving 1 free
    // below.
    return QRectF(m_xOffset, m_yOffset, rect.width() - 2 * m_xOffset, rect.height() - m_yOffset - 1);
}

void StyleCell::drawRectInContext(const QRectF &rect, QPainter *painter)
{
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    const QRectF block = blockRect(rect);
    painter->fillRect(block, isHighlighted() ? m_blockSelectColor : m_blockColor);
    if (m_borderColor.isValid()) {
        painter->setPen(QPen(m_borderColor, 0.6));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(block);
    }
    painter->restore();
}

void StyleCell::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the block lies over whatever it drew.
    TableViewCell::paintEvent(event);
    QPainter painter(this);
    drawRectInContext(rect(), &painter);
}
