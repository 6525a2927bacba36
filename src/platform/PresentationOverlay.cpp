#include "platform/PresentationOverlay.h"

#include "platform/KeyCommands.h"
#include "platform/KeyTarget.h"
#include "platform/OverlayStack.h"
#include "platform/PopoverController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

PresentationOverlay::PresentationOverlay(ViewController *presented, QWidget *host)
    : QWidget(nullptr), m_presented(presented), m_content(presented->view()), m_style(presented->modalPresentationStyle())
{
    setAttribute(Qt::WA_NoMousePropagation);
    KeyCommands::setHandler(this, KeyCommand::Escape, [this] {
        // A screen still sliding in or out takes no Esc, and none goes to what lies below.
        if (m_presented && !m_presented->isBeingPresented() && !m_presented->isBeingDismissed())
            m_presented->escapeAction();
        return true;
    });
    m_content->setParent(this);
    // A sheet never opens beneath a popover: one presented from a screen inside a popover goes
    // above it, any other closes it.
    ViewController *presenter = presented->presentingViewController();
    const bool abovePopover = PopoverController::makeWayForPresentation(
        presenter && presenter->isViewLoaded() ? presenter->view() : nullptr);
    m_keysBefore = QApplication::focusWidget();
    OverlayStack::add(host, this, abovePopover ? OverlayStack::Level::Popover : OverlayStack::Level::Presentation, true);
    m_content->setGeometry(contentRect());
    m_content->show();
}

QRect PresentationOverlay::contentRect() const
{
    QRect area = rect();
    if (m_style == ViewController::ModalPresentationStyle::FullScreen)
        return area.translated(0, m_slide);
    QSize size = m_style == ViewController::ModalPresentationStyle::FormSheet ? QSize(540, 620)
                                                                             : QSize(768, area.height());
    const int margin = m_style == ViewController::ModalPresentationStyle::FormSheet ? 20 : 0;
    // A form sheet too tall for the window with its margins takes the window's whole height: a
    // margin there would leave a sliver of the bar beneath, its title cut in two.
    const int verticalMargin = area.height() - 2 * margin < size.height() ? 0 : margin;
    size = size.boundedTo(area.size() - QSize(2 * margin, 2 * verticalMargin)).expandedTo(QSize(1, 1));
    QRect r(QPoint(0, 0), size);
    r.moveCenter(area.center());
    if (m_style == ViewController::ModalPresentationStyle::PageSheet)
        r.moveTop(0);
    return r.translated(0, m_slide);
}

void PresentationOverlay::showAnimated(bool animated, std::function<void()> done)
{
    slide(animated, 1.0, 0.0, QEasingCurve::OutCubic, std::move(done));
}

void PresentationOverlay::hideAnimated(bool animated, std::function<void()> done)
{
    // What is going away takes no more clicks: they reach the screen it uncovers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    slide(animated, 0.0, 1.0, QEasingCurve::InCubic, std::move(done));
}

void PresentationOverlay::slide(bool animated, qreal from, qreal to, QEasingCurve::Type easing, std::function<void()> done)
{
    if (!animated) {
        if (done)
            done();
        return;
    }
    // `from` and `to` are how far the content is below its place, as a share of the way down.
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(kAnimationMs);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(easing);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_slide = 0;
        const int top = contentRect().top();
        m_slide = qRound(value.toReal() * (height() - top));
        m_dim = 1.0 - value.toReal();
        if (m_content)
            m_content->setGeometry(contentRect());
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, [done] {
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void PresentationOverlay::paintEvent(QPaintEvent *)
{
    if (m_style == ViewController::ModalPresentationStyle::FullScreen)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, qRound(102 * m_dim)));
}

void PresentationOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(contentRect());
}

void PresentationOverlay::mousePressEvent(QMouseEvent *event)
{
    // A modal sheet keeps what lies below from being touched.
    event->accept();
}

bool PresentationOverlay::focusNextPrevChild(bool next)
{
    KeyTarget::cycleWithin(this, next);
    return true;
}
