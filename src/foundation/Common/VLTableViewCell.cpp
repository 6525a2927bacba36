/*
 * Registers the cell under its class name, gives it a separator line inside the content view and
 * paints that separator as a dashed hairline. The constructor calls initCommon, which makes the
 * Line and links it back to the cell; customDraw then takes the ends from startPoint and endPoint
 * and the colour from the current theme. The line is a widget of its own, so updateBackground and
 * setNeedsDisplay have to ask it for a repaint as well as the cell.
 */
#include "foundation/Common/VLTableViewCell.h"

#include "foundation/Common/Line.h"
#include "foundation/Common/ThemeCenter.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/WidgetBackgroundFill.h"

#include <QPainter>
#include <QPen>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget(QStringLiteral("VLTableViewCell"), [](QWidget *parent) -> QWidget * {
        return new VLTableViewCell(TableViewCell::CellStyle::Default, QString(), parent);
    });
    return true;
}();

constexpr qreal Inset = 8.0;
} // namespace

VLTableViewCell::VLTableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(style, reuseIdentifier, parent)
{
    resize(320, 44);
    // Virtual calls made in a constructor stop at this class, so a subclass's initCommon is not
    // reached from here.
    initCommon();
}

VLTableViewCell::~VLTableViewCell()
{
    // The line is a child that is destroyed only after this body has run, so its link to the cell
    // is cleared first. The pointer is already null if the line went earlier.
    if (m_line)
        m_line->setCell(nullptr);
}

void VLTableViewCell::initCommon()
{
    if (!m_line) {
        setBackgroundColor(Qt::transparent);
        setFilledBackground(contentView(), Qt::transparent);
        m_line = new Line(contentView());
        m_line->setCell(this);
        setBackgroundView(new QWidget);
        backgroundView()->setGeometry(QRect());
    }
    if (m_line->parentWidget() == contentView())
        return;
    // setParent hides a widget, so show has to come after it.
    m_line->setParent(contentView());
    m_line->setGeometry(contentView()->rect());
    contentView()->installEventFilter(m_line);
    m_line->show();
    m_line->lower();
}

QPointF VLTableViewCell::startPoint() const
{
    // The y is the bottom edge, one past the last row. In a 320 by 44 cell the line runs from (8,
    // 44) to (312, 44), and on a viewport 44 high it is stroked at y 43.
    return QPointF(Inset, height());
}

QPointF VLTableViewCell::endPoint() const
{
    return QPointF(width() - Inset, height());
}

void VLTableViewCell::customDraw(QPainter *painter, const QRectF &rect)
{
    Q_UNUSED(rect);
    if (!painter)
        return;
    strokeDashedHairline(painter, ThemeCenter::current().seperateColor, startPoint(), endPoint());
}

void VLTableViewCell::strokeDashedHairline(QPainter *painter, const QColor &color, QPointF from, QPointF to)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(color, 1.0);
    // Square caps would add half a pen width to both ends of a dash and shrink the gaps from 2 to
    // 1.
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({2.0, 2.0});
    pen.setDashOffset(0.0);
    painter->setPen(pen);
    // A one-point stroke is centred on its points; unantialiased, Qt puts it below and right of a
    // whole coordinate. Half of it on the edge shows on the device, so on the edge take the row
    // (or column) inside.
    const QRect area = painter->viewport();
    auto inside = [&](QPointF p) {
        if (p.y() >= area.height())
            p.setY(area.height() - 1);
        if (p.x() >= area.width())
            p.setX(area.width() - 1);
        return p;
    };
    // Only the coordinate across the line is moved inside, so the line keeps its full length; a
    // slanted one is drawn as given.
    if (from.y() == to.y())
        painter->drawLine(QPointF(from.x(), inside(from).y()), QPointF(to.x(), inside(to).y()));
    else if (from.x() == to.x())
        painter->drawLine(QPointF(inside(from).x(), from.y()), QPointF(inside(to).x(), to.y()));
    else
        painter->drawLine(from, to);
    painter->restore();
}

void VLTableViewCell::updateBackground()
{
    const Theme theme = ThemeCenter::current();
    // The cell paints the colour under its content, so that a pressed or marked row shows its
    // highlight behind the texts.
    setFilledBackground(contentView(), Qt::transparent);
    setBackgroundColor(theme.backgroundColor2);
    auto *selected = new QWidget;
    setFilledBackground(selected, theme.hightLightColor);
    setSelectedBackgroundView(selected);
    if (m_line)
        m_line->update();
}

void VLTableViewCell::setNeedsDisplay()
{
    update();
    if (m_line)
        m_line->update();
}
