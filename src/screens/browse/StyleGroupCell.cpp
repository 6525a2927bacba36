#include "screens/browse/StyleGroupCell.h"

#include "services/Settings.h"
#include "platform/UiClassRegistry.h"

#include <QPainter>
#include <QPainterPath>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<StyleGroupCell>(QStringLiteral("StyleGroupCell"));
    return true;
}();

// How long a card keeps its highlight after the press ends.
constexpr int kHighlightLingerMs = 200;
constexpr qreal kCornerMark = 20.0;
// Room between the card's outline and what it holds.
constexpr int kPadding = 12;
} // namespace

StyleGroupCell::StyleGroupCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : VLTableViewCell(style, reuseIdentifier, parent)
{
    Q_UNUSED(registered)
    // The card paints its own highlight; the base's selected background would cover the gaps
    // beside the card.
    setSelectionStyle(SelectionStyle::None);
    m_unhighlight.setSingleShot(true);
    m_unhighlight.setInterval(kHighlightLingerMs);
    connect(&m_unhighlight, &QTimer::timeout, this, [this] {
        m_showsHighlight = false;
        setNeedsDisplay();
    });
}

void StyleGroupCell::setGroupType(qint32 groupType)
{
    if (groupType == m_groupType)
        return;
    m_groupType = groupType;
    setNeedsDisplay();
    refresh();
}

void StyleGroupCell::setGroupStyle(int groupStyle)
{
    if (groupStyle == m_groupStyle)
        return;
    m_groupStyle = groupStyle;
    setNeedsDisplay();
    refresh();
}

QPointF StyleGroupCell::startPoint() const
{
    return QPointF(xOffset(), height());
}

QPointF StyleGroupCell::endPoint() const
{
    return QPointF(width() - xOffset(), height());
}

void StyleGroupCell::setHighlighted(bool highlighted, bool animated)
{
    VLTableViewCell::setHighlighted(highlighted, animated);
    if (highlighted) {
        m_unhighlight.stop();
        m_showsHighlight = true;
        setNeedsDisplay();
    } else if (m_showsHighlight) {
        m_unhighlight.start();
    }
}

void StyleGroupCell::layoutInCard(QWidget *title, QWidget *control)
{
    const QRect area = contentView()->rect();
    const int left = int(xOffset()) + kPadding;
    const int right = area.width() - int(xOffset()) - kPadding;
    int titleRight = right;
    if (control) {
        const int width = qMin(control->width(), qMax(0, right - left));
        const int height = qMin(control->height(), area.height());
        control->setGeometry(right - width, (area.height() - height) / 2, width, height);
        titleRight = right - width - kPadding;
    }
    if (title)
        title->setGeometry(left, 0, qMax(0, titleRight - left), area.height());
}

void StyleGroupCell::customDraw(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect)
    if (!painter)
        return;
    const Settings *settings = Settings::defaultSetting();
    // The whole row, not only the part being repainted.
    const QRectF area(painter->viewport());
    const qreal x = xOffset();
    const qreal w = area.width() - 2 * x;
    // Unantialiased strokes land below and right of their coordinate: the card's right and
    // bottom edges are drawn on the last pixel inside the row.
    const qreal h = area.height();
    const qreal right = qMin(x + w, area.width() - 1);
    const qreal bottom = h - 1;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(area, settings->backgroundColor2());
    painter->fillRect(QRectF(x, 0.5, w, h), m_showsHighlight ? settings->hightLightColor() : settings->backgroundColor2());

    if (m_groupStyle == 1) {
        QPainterPath corner;
        corner.moveTo(x, 0.5);
        corner.lineTo(x + kCornerMark, 0.5);
        corner.lineTo(x, 0.5 + kCornerMark);
        corner.closeSubpath();
        painter->save();
        painter->setClipPath(corner);
        painter->fillPath(corner, Qt::red);
        painter->restore();
    }

    // The half-point outline is one device pixel on a dense screen: a hairline here.
    QPen pen(settings->borderColor());
    pen.setWidth(0);
    painter->setPen(pen);
    if (m_groupType == GroupInner || m_groupType == GroupLast) {
        painter->drawLine(QPointF(x, bottom), QPointF(x, 0));
        painter->drawLine(QPointF(x, 0), QPointF(right, 0));
        painter->drawLine(QPointF(right, 0), QPointF(right, bottom));
        if (m_groupType == GroupLast)
            painter->drawLine(QPointF(right, bottom), QPointF(x, bottom));
    }
    painter->restore();
}
