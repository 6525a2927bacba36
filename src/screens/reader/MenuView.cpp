/*
 * Draws a speech-bubble panel for choosing a page, from a list with one row per page or by typing
 * a number. awakeFromNib finds the parts of the interface file, colours them from the settings and
 * connects them; setTotalRow then sets the number of rows and the highest number accepted. A
 * choice goes to m_menuBlock as a page counted from 1, and a press outside the panel as -1. Typed
 * pages and outside presses share m_fireBlock, so once one of them has reported, the other stays
 * silent while it is set.
 */
#include "screens/reader/MenuView.h"

#include "screens/reader/MenuCell.h"
#include "platform/NumberPadValidator.h"
#include "foundation/EXLib/UIKit-EX/NumberText.h"
#include "platform/OutsidePressWatcher.h"
#include "platform/PlatformUiClasses.h"
#include "services/Settings.h"
#include "platform/TableView.h"
#include "platform/UiClassRegistry.h"
#include "foundation/Common/Utility.h"

#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
// Runs during static initialisation, so the class name is known by the time loadFromNib asks for
// it.
const bool registered = [] {
    UiClassRegistry::registerWidget<MenuView>(QStringLiteral("MenuView"));
    return true;
}();

constexpr qreal kCornerRadius = 8;
constexpr qreal kPointerHalfWidth = 8;
// The pointer's tip: the bottom of the 200-point panel of the interface file, 10 points below
// the body.
constexpr qreal kPointerTipY = 200;
constexpr qreal kPointerHeight = 10;

// A rounded corner from the current point: a line towards `corner`, then a quarter circle of
// `radius` turning towards `to` (the corners of the bubble are all right angles).
void arcToPoint(QPainterPath &path, QPointF corner, QPointF to, qreal radius)
{
    const QPointF from = path.currentPosition();
    // Two equal points have no direction; the zero vector avoids a division by zero and leaves the
    // result on the corner.
    const auto unit = [](QPointF v) {
        const qreal length = std::hypot(v.x(), v.y());
        return length > 0 ? v / length : QPointF();
    };
    // For the corner (300, 0), coming from (0, 0) and turning towards (300, 190) with radius 8,
    // the curve runs from (292, 0) to (300, 8).
    const QPointF start = corner + unit(from - corner) * radius;
    const QPointF end = corner + unit(to - corner) * radius;
    // Control points of the cubic closest to a quarter circle.
    constexpr qreal kappa = 0.5522847498;
    path.lineTo(start);
    path.cubicTo(start + (corner - start) * kappa, end + (corner - end) * kappa, end);
}

QString colourCss(const QColor &colour)
{
    return colour.name(QColor::HexArgb);
}
} // namespace

MenuView::MenuView(QWidget *parent) : QWidget(parent)
{
    m_outsideWatcher = new OutsidePressWatcher(this, [this] { outsideTouched(); });
}

MenuView::~MenuView()
{
    // The list may call back while it goes.
    if (m_tableView) {
        // The list is a child widget and outlives this destructor's body, so it is cut off from
        // the panel here.
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    m_menuBlock = nullptr;
}

MenuView *MenuView::loadFromNib()
{
    Q_UNUSED(registered)
    PlatformUiClasses::ensureRegistered();
    return qobject_cast<MenuView *>(Utility::loadNib(QStringLiteral("MenuView")));
}

void MenuView::awakeFromNib()
{
    m_line1 = findChild<QWidget *>(QStringLiteral("line1"));
    m_line2 = findChild<QWidget *>(QStringLiteral("line2"));
    m_labelDesc = findChild<QLabel *>(QStringLiteral("labelDesc"));
    m_pageField = findChild<QLineEdit *>(QStringLiteral("pageField"));
    m_tableView = findChild<TableView *>(QStringLiteral("tableView"));
    m_btnOk = findChild<QPushButton *>(QStringLiteral("btnOk"));

    // The area around the bubble stays see-through, as paintEvent fills only the bubble. The
    // shadow below is made from what is painted and so follows the outline, pointer included.
    setAttribute(Qt::WA_TranslucentBackground);
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(QColor(0, 0, 0, 128));
    shadow->setOffset(1, -1);
    shadow->setBlurRadius(6);
    setGraphicsEffect(shadow);

    // The pointer stands at x = 60 until setTouchX moves it.
    m_touchX = 60;
    m_rowFormat = QStringLiteral("直接阅读第%d页");

    const Settings *settings = Settings::defaultSetting();
    for (const auto &[line, colour] : {std::pair{m_line1.data(), settings->line3D1()}, std::pair{m_line2.data(), settings->line3D2()}}) {
        // Parts are looked up by name and may be absent from the interface file, so each one is
        // tested before use.
        if (!line)
            continue;
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, colour);
        line->setPalette(palette);
        line->setAutoFillBackground(true);
    }
    if (m_labelDesc) {
        QPalette palette = m_labelDesc->palette();
        palette.setColor(QPalette::WindowText, settings->frontColor());
        m_labelDesc->setPalette(palette);
    }
    if (m_pageField) {
        // The desktop has no on-screen keyboard, so the theme's keyboard look has nothing to set.
        m_pageField->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; }")
                                       .arg(colourCss(settings->frontColor()), colourCss(settings->blockColor()),
                                            colourCss(settings->borderColor())));
        m_pageField->setValidator(new NumberPadValidator(m_pageField));
        connect(m_pageField, &QLineEdit::returnPressed, this, &MenuView::goToPage);
    }
    if (m_btnOk) {
        const Theme theme = settings->theme();
        m_btnOk->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; }")
                                   .arg(colourCss(theme.actionButtonColor()), colourCss(theme.actionButtonTitleColor())));
        connect(m_btnOk, &QPushButton::clicked, this, &MenuView::goToPage);
    }
    if (m_tableView) {
        m_tableView->setBackgroundColor(Qt::transparent);
        m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_tableView->setDelegate(this);
        m_tableView->setDataSource(this);
    }
}

void MenuView::setTotalRow(int rows)
{
    m_totalRow = rows;
    if (m_tableView)
        m_tableView->reloadData();
}

void MenuView::setTouchX(int x)
{
    m_touchX = x;
    update();
}

void MenuView::goToPage()
{
    if (!m_pageField)
        return;
    const qint64 page = NumberText::leadingInteger(m_pageField->text());
    // With 12 pages, 1 to 12 pass; 0, 13 and a field without a number do nothing, and the panel
    // stays ready for another try.
    if (page < 1 || page > m_totalRow || !m_menuBlock || m_fireBlock)
        return;
    // Held for the call: the block may let the panel go.
    const MenuBlock block = m_menuBlock;
    // Set before the call, because the panel may be gone when the block returns; no member is
    // touched after it.
    m_fireBlock = true;
    block(int(page));
}

void MenuView::outsideTouched()
{
    if (!m_menuBlock || m_fireBlock)
        return;
    const MenuBlock block = m_menuBlock;
    m_fireBlock = true;
    // No page is below 1, so -1 cannot be mistaken for a choice.
    block(-1);
}

int MenuView::tableViewNumberOfRowsInSection(TableView *, int)
{
    // A negative total counts as an empty list.
    return qMax(0, m_totalRow);
}

TableViewCell *MenuView::tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath)
{
    auto *cell = qobject_cast<MenuCell *>(tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MenuCell")));
    if (!cell)
        cell = MenuCell::loadFromNib();
    if (!cell)
        return nullptr;
    // A reused cell still has its old text, so it is set each time. Rows count from 0 and pages
    // from 1; the selection below adds the same 1, so the page reported is the page shown.
    if (cell->menu())
        cell->menu()->setText(rowText(indexPath.row + 1));
    cell->updateBackground();
    return cell;
}

QString MenuView::rowText(int page) const
{
    // Only the number's place is filled: the format is never handed to a printf.
    return QString(m_rowFormat).replace(QStringLiteral("%d"), QString::number(page));
}

void MenuView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (m_menuBlock) {
        const MenuBlock block = m_menuBlock;
        block(indexPath.row + 1);
    }
}

QPainterPath MenuView::bubblePath(const QSizeF &size) const
{
    const qreal w = size.width();
    const qreal h = size.height() - kPointerHeight;
    const qreal x = m_touchX;
    QPainterPath path(QPointF(0, 0));
    // The outline runs clockwise from the top left. In a panel 300 by 200 with the touch at 60,
    // the body ends at 190 and the pointer goes from (68, 190) to (60, 200) to (52, 190).
    arcToPoint(path, QPointF(w, 0), QPointF(w, h), kCornerRadius);
    // Near an edge the pointer takes the corner's place: at x = 295 the right side runs straight
    // down to (300, 190), and at x = 5 the left base is held at 0. That corner is then not
    // rounded.
    if (w > x + kPointerHalfWidth)
        arcToPoint(path, QPointF(w, h), QPointF(x + kPointerHalfWidth, h), kCornerRadius);
    path.lineTo(qMin(x + kPointerHalfWidth, w), h);
    path.lineTo(x, kPointerTipY);
    path.lineTo(qMax(x - kPointerHalfWidth, 0.0), h);
    if (x > kPointerHalfWidth)
        arcToPoint(path, QPointF(0, h), QPointF(0, 0), kCornerRadius);
    arcToPoint(path, QPointF(0, 0), QPointF(w, 0), kCornerRadius);
    // The last corner ends at (8, 0) while the path began at (0, 0). The closing line runs back
    // along the top edge and encloses no area, so the corner stays round.
    path.closeSubpath();
    return path;
}

void MenuView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip gives the plain rectangle filled below the shape of the bubble.
    painter.setClipPath(bubblePath(size()));
    painter.fillRect(rect(), Settings::defaultSetting()->backgroundColor2());
}
