/*
 * Holds a tab strip inside a scrolling frame and keeps the two in step. Both constructors build
 * the strip through one routine; a resize or update() fits it to the frame and lets its own layout
 * widen it again. A tab chosen in the strip comes back through its tabSelected signal and is
 * scrolled into view. The background and bottom line are painted on the frame itself, while the
 * overflow pictures are labels raised over the strip that change only when updateOverflow() is
 * called.
 */
#include "screens/browse/ChannelScrollView.h"

#include "screens/browse/ChannelView.h"
#include "services/Settings.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

ChannelScrollView::ChannelScrollView(QWidget *parent) : ScrollView(parent)
{
    initChannelView();
}

ChannelScrollView::ChannelScrollView(const QRect &frame, QWidget *parent) : ScrollView(parent)
{
    // Sized first, because the strip is created with the frame's width and height.
    setGeometry(frame);
    initChannelView();
}

ChannelScrollView::~ChannelScrollView() = default;

void ChannelScrollView::initChannelView()
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setAlwaysBounceVertical(false);
    m_channelView = new ChannelView;
    m_channelView->setObjectName(QStringLiteral("channelView"));
    addContentSubview(m_channelView, QRect(0, 0, width(), height()));
    connect(m_channelView, &ChannelView::tabSelected, this, [this](int index) { scrollTabIntoView(index, true); });
    m_showIndicator = true;
    m_showGradient = true;
    configChannelView();
}

void ChannelScrollView::fitChannelView()
{
    // The strip follows the frame's size; its layout widens it again when the tabs need more.
    m_channelView->resize(width(), height());
    m_channelView->refreshRect();
    // The size is read after refreshRect(), which may have widened the strip: in a frame 320 wide,
    // titles and gaps taking 500 make it 520 with the default paddings of 10.
    setContentSubviewFrame(m_channelView, QRect(QPoint(0, 0), m_channelView->size()));
}

void ChannelScrollView::update()
{
    fitChannelView();
    m_channelView->update();
    // Named in full because this class's update() hides the one of QWidget; a plain call here
    // would recurse without end.
    QWidget::update();
}

void ChannelScrollView::setNeedsDisplay()
{
    update();
}

void ChannelScrollView::setShowGradient(bool show)
{
    m_showGradient = show;
    QWidget::update();
}

void ChannelScrollView::setShowBottomLine(bool show)
{
    m_showBottomLine = show;
    QWidget::update();
}

void ChannelScrollView::setBottomSingleLine(bool single)
{
    m_bottomSingleLine = single;
    QWidget::update();
}

void ChannelScrollView::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    QWidget::update();
}

void ChannelScrollView::resizeEvent(QResizeEvent *event)
{
    ScrollView::resizeEvent(event);
    if (m_channelView)
        fitChannelView();
}

void ChannelScrollView::scrollTabIntoView(int index, bool animated)
{
    // Null for an index out of range or an entry without a title, which leaves nothing to scroll
    // to.
    const QRectF tab = m_channelView->touchRect(index);
    if (tab.isNull() || !canScrollHorizontally())
        return;
    // Half a gap and a bit of the next title on each side.
    const int beside = qRound(m_channelView->gapWidth()) + 20;
    const QRect wanted = tab.toAlignedRect()
                             .translated(contentSubviewFrame(m_channelView).topLeft())
                             .adjusted(-beside, 0, beside, 0);
    // Cut to the content: with the default gap of 30 each side grows by 50, so a first tab
    // starting at 0 would otherwise ask for -50.
    scrollRectToVisible(wanted & QRect(QPoint(0, 0), contentSize()), animated);
}

void ChannelScrollView::wheelEvent(QWheelEvent *event)
{
    const bool turned = event->angleDelta().x() == 0 && event->pixelDelta().x() == 0;
    if (turned && canScrollHorizontally() && !canScrollVertically() && !(event->modifiers() & Qt::ShiftModifier)) {
        // The vertical deltas become horizontal ones, (0, 120) turning into (120, 0); the rest is
        // copied from the real event.
        QWheelEvent sideways(event->position(), event->globalPosition(), QPoint(event->pixelDelta().y(), 0),
                             QPoint(event->angleDelta().y(), 0), event->buttons(), event->modifiers(), event->phase(),
                             event->inverted(), event->source());
        ScrollView::wheelEvent(&sideways);
        // The base class saw only the copy, so its answer is carried back: Qt passes an ignored
        // wheel event on to the parent.
        event->setAccepted(sideways.isAccepted());
        return;
    }
    ScrollView::wheelEvent(event);
}

QColor ChannelScrollView::lineColor()
{
    QColor color = QColor::fromRgbF(1, 1, 1, 0.4f);
    const float white = Settings::defaultSetting()->night() ? 35.0f / 255 : 160.0f / 255;
    color.setRgbF(white, white, white, 0.4f);
    return color;
}

void ChannelScrollView::updateOverflow()
{
    const int offsetX = contentOffset().x();
    // With content 500 wide in a frame 320 wide, the right picture shows while the offset is below
    // 180 and the left one once it is above 0.
    if (offsetX < contentSize().width() - width()) {
        if (!m_overFlowRight) {
            m_overFlowRight = new QLabel(this);
            m_overFlowRight->setScaledContents(true);
        }
        // Set on each call because setRightIndicator() only stores the picture.
        m_overFlowRight->setPixmap(m_rightIndicator);
        m_overFlowRight->setGeometry(width() - 40, 0, 40, height() - 2);
        m_overFlowRight->show();
        m_overFlowRight->raise();
    } else if (m_overFlowRight) {
        m_overFlowRight->hide();
    }
    if (offsetX > 0) {
        if (!m_overFlowLeft) {
            m_overFlowLeft = new QLabel(this);
            m_overFlowLeft->setScaledContents(true);
        }
        m_overFlowLeft->setPixmap(m_leftIndicator);
        m_overFlowLeft->setGeometry(0, 0, 40, height() - 2);
        m_overFlowLeft->show();
        m_overFlowLeft->raise();
    } else if (m_overFlowLeft) {
        m_overFlowLeft->hide();
    }
}

void ChannelScrollView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Any alpha above 0 counts as a background and replaces the gradient.
    const bool clear = !m_backgroundColor.isValid() || m_backgroundColor.alpha() == 0;
    if (!clear) {
        painter.fillRect(rect(), m_backgroundColor);
    } else if (m_showGradient) {
        QLinearGradient gradient(0, 0, 0, height());
        if (Settings::defaultSetting()->night()) {
            gradient.setColorAt(0, QColor(30, 30, 30));
            gradient.setColorAt(1, QColor(10, 10, 10));
        } else {
            gradient.setColorAt(0, QColor(235, 235, 235));
            gradient.setColorAt(1, QColor(237, 237, 237));
        }
        painter.fillRect(rect(), gradient);
    }
    if (!m_showBottomLine)
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    const Settings *settings = Settings::defaultSetting();
    if (m_bottomSingleLine) {
        painter.setPen(QPen(settings->borderColor(), 0.6));
        painter.drawLine(QPointF(0, height() - 1), QPointF(width(), height() - 1));
    } else {
        painter.setPen(QPen(settings->line3D1(), 1));
        painter.drawLine(QPointF(0, height() - 2), QPointF(width(), height() - 2));
        painter.setPen(QPen(settings->line3D2(), 1));
        painter.drawLine(QPointF(0, height() - 1), QPointF(width(), height() - 1));
    }
}
