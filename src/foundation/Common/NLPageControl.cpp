/*
 * Draws a centred row of dots and turns a left-button release into a step of at most one page.
 * RectForPointList() places the row and rectForNumberOfPages() takes a dot's rectangle from it;
 * painting and click handling both use that rectangle, so they agree. Setting the page from code
 * repaints but sends no signal.
 */
#include "foundation/Common/NLPageControl.h"

#include "platform/UiClassRegistry.h"

#include <QMouseEvent>
#include <QPainter>

namespace {
const bool registered = [] {
    UiClassRegistry::registerWidget<NLPageControl>(QStringLiteral("NLPageControl"));
    return true;
}();
} // namespace

NLPageControl::NLPageControl(QWidget *parent) : QWidget(parent)
{
    m_roundColor = QColor::fromRgbF(1 / 255.0f, 190 / 255.0f, 78 / 255.0f, 0.2f);
    m_currentRoundColor = m_roundColor;
    m_currentRoundColor.setAlphaF(1.0f);
}

void NLPageControl::setNumberOfPages(int numberOfPages)
{
    if (numberOfPages == m_numberOfPages)
        return;
    m_numberOfPages = numberOfPages;
    update();
}

void NLPageControl::setCurrentPage(int currentPage)
{
    if (currentPage == m_currentPage)
        return;
    m_currentPage = currentPage;
    update();
}

void NLPageControl::setRoundColor(const QColor &color)
{
    m_roundColor = color;
    update();
}

void NLPageControl::setMCurrentRoundColor(const QColor &color)
{
    m_currentRoundColor = color;
    update();
}

QRectF NLPageControl::RectForPointList() const
{
    const QRectF bounds = rect();
    const qreal width = Slot * m_numberOfPages;
    // Single precision, as the positions are kept.
    const float left = float(bounds.x() + (bounds.width() - width) / 2);
    const float top = float(bounds.y() + (bounds.height() - Slot) / 2);
    return QRectF(left, top, width, Slot);
}

QRectF NLPageControl::rectForNumberOfPages(int page) const
{
    if (page < 0 || page >= m_numberOfPages)
        return QRectF();
    const QRectF row = RectForPointList();
    // Slots are 8 apart and dots 6 wide, leaving a gap of 2. With 3 pages in a width of 100 the
    // row is 24 wide and starts at 38, so page 1's dot spans 46 to 52.
    return QRectF(row.x() + Slot * page, row.y(), Dot, Dot);
}

void NLPageControl::paintEvent(QPaintEvent *)
{
    if (m_numberOfPages < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_numberOfPages; ++page) {
        painter.setBrush(page == m_currentPage ? m_currentRoundColor : m_roundColor);
        painter.drawEllipse(rectForNumberOfPages(page));
    }
}

void NLPageControl::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes this widget the one that gets the matching release; an ignored
    // press would go on to the parent.
    event->accept();
}

void NLPageControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    endTrackingWithTouch(event->position());
}

void NLPageControl::endTrackingWithTouch(const QPointF &position)
{
    if (!QRectF(rect()).contains(position))
        return;
    const QRectF current = rectForNumberOfPages(m_currentPage);
    // With the current dot at 46 to 52, a release at 53 goes on and one at 45 goes back. On the
    // dot itself, or beyond it at the first or last page, the page stays but the signal is still
    // sent.
    if (position.x() > current.right() && m_currentPage < m_numberOfPages - 1)
        setCurrentPage(m_currentPage + 1);
    else if (position.x() < current.left() && m_currentPage > 0)
        setCurrentPage(m_currentPage - 1);
    Q_EMIT valueChanged();
}
