/*
 * Draws a dark rounded box in the middle of the widget and lays a spinner and an optional label
 * over it. The label's text drives the geometry: boxRect() derives the box from it, and both
 * resizeEvent() and paintEvent() ask boxRect(), so children and background agree. Animated showing
 * and hiding run a 200 ms fade through a temporary opacity effect, removed when the fade finishes.
 */
#include "platform/ProgressHud.h"

#include "platform/ActivityIndicatorView.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>

ProgressHud::ProgressHud(QWidget *parent) : QWidget(parent)
{
    m_spinner = new ActivityIndicatorView(ActivityIndicatorView::Style::WhiteLarge, this);
    m_label = new QLabel(this);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    m_label->hide();
    // An explicit hide keeps the overlay down when its parent is shown. The base is named because
    // hide(bool) shadows it.
    QWidget::hide();
}

QString ProgressHud::labelText() const
{
    return m_label->text();
}

void ProgressHud::setLabelText(const QString &text)
{
    m_label->setText(text);
    m_label->setVisible(!text.isEmpty());
    // New text changes the box but not the widget's size, so the layout is run by hand. Null works
    // because resizeEvent() does not read its argument.
    resizeEvent(nullptr);
    update();
}

QRect ProgressHud::boxRect() const
{
    // Text 200 pixels wide gives a box of 232 by 120; short text stops at a width of 120.
    const QSize size(m_label->text().isEmpty() ? 100 : qMax(120, m_label->sizeHint().width() + 32), m_label->text().isEmpty() ? 100 : 120);
    QRect box(QPoint(0, 0), size);
    box.moveCenter(rect().center());
    return box;
}

void ProgressHud::show(bool animated)
{
    raise();
    QWidget::show();
    m_spinner->startAnimating();
    if (!animated) {
        setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(200);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProgressHud::hide(bool animated)
{
    m_spinner->stopAnimating();
    // A widget that is not on screen has nothing to fade, so it is hidden at once.
    if (!animated || !isVisible()) {
        QWidget::hide();
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this] {
        QWidget::hide();
        setGraphicsEffect(nullptr);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProgressHud::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.drawRoundedRect(boxRect(), 10, 10);
}

void ProgressHud::resizeEvent(QResizeEvent *)
{
    const QRect box = boxRect();
    const QSize spinner = m_spinner->sizeHint();
    const int spinnerTop = m_label->text().isEmpty() ? box.center().y() - spinner.height() / 2 : box.top() + 24;
    m_spinner->setGeometry(box.center().x() - spinner.width() / 2, spinnerTop, spinner.width(), spinner.height());
    // bottom() is the last row inside the box: with the top at 0 and a height of 120 it is 119, so
    // the label starts at row 79.
    m_label->setGeometry(box.left() + 8, box.bottom() - 40, box.width() - 16, 24);
}
