#include "platform/AlertOverlay.h"

#include "platform/DialogLook.h"
#include "platform/KeyCommands.h"
#include "platform/KeyFocusFrame.h"
#include "platform/KeyTarget.h"
#include "platform/WrappingTextView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
QPushButton *makeButton(const QString &title, bool bold, QWidget *parent)
{
    const DialogLook::Colours look = DialogLook::colours();
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; font-size: 17px; border: none; border-top: 1px solid %2;"
                                         " background: transparent; %3 }"
                                         "QPushButton:pressed { background: %4; }")
                              .arg(look.button.name(), look.separator.name(), bold ? QStringLiteral("font-weight: bold;") : QString(),
                                   look.pressed.name()));
    return button;
}
} // namespace

AlertOverlay::AlertOverlay(const QString &title, const QString &message, const QStringList &buttons, int cancelIndex,
                           std::function<void(int)> pressed)
    : m_cancel(cancelIndex), m_pressed(std::move(pressed))
{
    setAttribute(Qt::WA_NoMousePropagation);
    setFocusPolicy(Qt::StrongFocus);
    // Esc cancels even when the focus stayed below; an alert without a cancel button keeps it.
    KeyCommands::setHandler(this, KeyCommand::Escape, [this] {
        if (m_cancel >= 0)
            m_pressed(m_cancel);
        return true;
    });
    m_box = new QFrame(this);
    m_box->setObjectName(QStringLiteral("alertBox"));
    // The dialogs' colours of the moment: a dark box while the app shows its night look.
    const DialogLook::Colours look = DialogLook::colours();
    m_dim = look.dim;
    m_box->setStyleSheet(QStringLiteral("QFrame#alertBox { background: %1; border-radius: 12px; }").arg(look.box.name()));
    auto *layout = new QVBoxLayout(m_box);
    layout->setContentsMargins(0, 18, 0, 0);
    layout->setSpacing(4);
    auto makeText = [&](const QString &text, int pixels, bool bold) {
        // A long file path in a message wraps inside itself rather than being cut at both sides.
        auto *label = new WrappingTextView(text, m_box);
        label->setContentsMargins(16, 0, 16, 0);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, look.title);
        label->setPalette(palette);
        QFont f = label->font();
        f.setPixelSize(pixels);
        f.setBold(bold);
        label->setFont(f);
        return label;
    };
    if (!title.isEmpty())
        layout->addWidget(makeText(title, 17, true));
    if (!message.isEmpty()) {
        // A message taller than the window scrolls, so that the buttons stay on the screen.
        m_message = makeText(message, 13, false);
        m_messageScroll = new QScrollArea(m_box);
        m_messageScroll->setFrameShape(QFrame::NoFrame);
        m_messageScroll->setFocusPolicy(Qt::NoFocus);
        KeyFocusFrame::frameWhenFocused(m_messageScroll);
        m_messageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_messageScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_messageScroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
        m_messageScroll->setWidget(m_message);
        layout->addWidget(m_messageScroll);
    }
    layout->addSpacing(14);

    for (int i = 0; i < buttons.size(); ++i) {
        if (i != cancelIndex) {
            m_default = i;
            break;
        }
    }
    if (m_default < 0)
        m_default = cancelIndex;
    QList<int> order;
    for (int i = 0; i < buttons.size(); ++i) {
        if (i != cancelIndex)
            order << i;
    }
    if (buttons.size() == 2 && cancelIndex >= 0) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        for (int index : {cancelIndex, order.value(0)}) {
            QPushButton *button = makeButton(buttons.at(index), index != cancelIndex, m_box);
            connect(button, &QPushButton::clicked, this, [this, index] { m_pressed(index); });
            if (index == m_default)
                m_defaultButton = button;
            row->addWidget(button);
        }
        layout->addLayout(row);
    } else {
        if (cancelIndex >= 0 && cancelIndex < buttons.size())
            order << cancelIndex;
        for (int index : order) {
            QPushButton *button = makeButton(buttons.at(index), index == cancelIndex, m_box);
            connect(button, &QPushButton::clicked, this, [this, index] { m_pressed(index); });
            if (index == m_default)
                m_defaultButton = button;
            layout->addWidget(button);
        }
    }
}

void AlertOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_dim);
}

void AlertOverlay::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Wrapped text needs the height it takes at this width, not at its preferred one, or a long
    // message is cut off; a message too tall for the window gets a wider box, and when even that
    // is too tall, the message scrolls inside it.
    const int roomWide = this->width() - 40;
    const int roomHigh = this->height() - 40;
    int width = qMin(300, qMax(200, roomWide));
    auto boxHeight = [this](int w) { return m_box->hasHeightForWidth() ? m_box->heightForWidth(w) : m_box->sizeHint().height(); };
    // The box's height with the whole message shown at this width, the message itself `shown` high.
    auto heightAt = [&](int w, int shown = -1) {
        if (m_message) {
            m_message->setFixedSize(w, m_message->heightForWidth(w));
            m_messageScroll->setFixedHeight(shown < 0 ? m_message->height() : shown);
        }
        return boxHeight(w);
    };
    while (heightAt(width) > roomHigh && width + 100 <= qMin(roomWide, 600))
        width += 100;
    int height = heightAt(width);
    if (m_message) {
        m_messageScroll->setVerticalScrollBarPolicy(height > roomHigh ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        // Tab stops at the message only where there is something to scroll with the keys.
        m_messageScroll->setFocusPolicy(height > roomHigh ? Qt::StrongFocus : Qt::NoFocus);
    }
    if (m_message && height > roomHigh) {
        const int full = m_message->height();
        const int lines = 3 * m_message->fontMetrics().lineSpacing();
        const int shown = qMax(lines, full - (height - roomHigh));
        height = heightAt(width, shown);
        // The scroll bar takes its column from the text.
        const int textWidth = width - m_messageScroll->verticalScrollBar()->sizeHint().width();
        m_message->setFixedSize(textWidth, m_message->heightForWidth(textWidth));
    }
    m_box->setFixedWidth(width);
    m_box->adjustSize();
    QRect box(QPoint(0, 0), QSize(width, height));
    box.moveCenter(rect().center());
    m_box->setGeometry(box);
}

void AlertOverlay::keyPressEvent(QKeyEvent *event)
{
    // A plain push button leaves Return and the arrows up and down to the alert.
    auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
    if (focused && !m_box->isAncestorOf(focused))
        focused = nullptr;
    if (event->key() == Qt::Key_Escape && m_cancel >= 0) {
        m_pressed(m_cancel);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focused)
            focused->click();
        else if (m_default >= 0)
            m_pressed(m_default);
    } else if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) {
        KeyTarget::cycleWithin(m_box, event->key() == Qt::Key_Down);
    } else {
        QWidget::keyPressEvent(event);
    }
}

void AlertOverlay::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The keys the alert is given start on the button Return presses, so that it shows which
    // one that is (a button with the keys is framed while they are in use).
    if (m_defaultButton && m_defaultButton->isVisible())
        m_defaultButton->setFocus(Qt::OtherFocusReason);
}

bool AlertOverlay::focusNextPrevChild(bool next)
{
    // The alert is modal: the keys never go to what it dims.
    KeyTarget::cycleWithin(m_box, next);
    return true;
}

void AlertOverlay::mousePressEvent(QMouseEvent *event)
{
    // An alert is modal: touches beside it do nothing.
    event->accept();
}
