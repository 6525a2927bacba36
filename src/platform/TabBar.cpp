/*
 * Keeps one QToolButton for each TabBarItem, matched by index. setItems() builds the buttons anew,
 * a change in an item only restyles them, and a resize only places them. A click does not move the
 * selection: it emits itemPressed, and the highlight follows once setSelectedIndex() is called.
 */
#include "platform/TabBar.h"

#include "platform/TabBarItem.h"

#include <QPainter>
#include <QToolButton>

TabBar::TabBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(kHeight);
}

QList<TabBarItem *> TabBar::items() const
{
    QList<TabBarItem *> list;
    for (const auto &item : m_items) {
        if (item)
            list << item;
    }
    return list;
}

void TabBar::setItems(const QList<TabBarItem *> &items)
{
    // Without this a dropped item would go on restyling the bar, and one that stays would be
    // connected twice.
    for (const auto &item : m_items) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (TabBarItem *item : items) {
        m_items << item;
        connect(item, &TabBarItem::changed, this, &TabBar::restyle);
    }
    // A selection past the new end goes to the first item: 3 becomes 0 when two items are left. A
    // bar with nothing selected keeps its -1.
    if (m_selected >= m_items.size())
        m_selected = m_items.isEmpty() ? -1 : 0;
    rebuild();
}

void TabBar::setSelectedIndex(int index)
{
    // -1 is allowed and selects nothing.
    if (index < -1 || index >= m_items.size())
        return;
    m_selected = index;
    restyle();
}

TabBarItem *TabBar::selectedItem() const
{
    return m_selected >= 0 && m_selected < m_items.size() ? m_items.at(m_selected).data() : nullptr;
}

void TabBar::setBackgroundColor(const QColor &color)
{
    m_background = color;
    update();
}

QToolButton *TabBar::buttonAt(int index) const
{
    return m_buttons.value(index);
}

QSize TabBar::sizeHint() const
{
    return QSize(320, kHeight);
}

void TabBar::rebuild()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        // Reached by Tab and pressed with Space; a click leaves the keys where they were.
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(28, 28));
        button->setCursor(Qt::PointingHandCursor);
        const int index = static_cast<int>(i);
        connect(button, &QToolButton::clicked, this, [this, index] { Q_EMIT itemPressed(index); });
        // A child added to a parent already on screen stays hidden until it is shown.
        button->show();
        m_buttons << button;
    }
    restyle();
    place();
}

void TabBar::restyle()
{
    for (qsizetype i = 0; i < m_buttons.size(); ++i) {
        TabBarItem *item = m_items.value(i);
        QToolButton *button = m_buttons.at(i);
        // The item was deleted elsewhere. Its empty slot stays in both lists, so the other indexes
        // still match.
        if (!item) {
            button->hide();
            continue;
        }
        const bool selected = i == m_selected;
        // The badge goes into the text: title "Mail" with badge "3" reads "Mail (3)".
        button->setText(item->badgeValue().isEmpty() ? item->title()
                                                     : item->title() + QStringLiteral(" (") + item->badgeValue() + QLatin1Char(')'));
        button->setIcon(selected ? item->selectedImage() : item->image());
        QFont f = font();
        f.setPixelSize(11);
        button->setFont(f);
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                                  .arg(item->titleColor(selected).name(QColor::HexArgb)));
    }
}

void TabBar::place()
{
    if (m_buttons.isEmpty())
        return;
    const int count = static_cast<int>(m_buttons.size());
    // Tabs keep a phone-like width and gather in the middle of a wide bar.
    const int tabWidth = qMin(width() / count, 110);
    // With 800 pixels and three tabs, each is 110 wide and the first starts at 235. With 320 and
    // three, each is 106 and the 2 pixels left over are split between the sides.
    int x = (width() - tabWidth * count) / 2;
    for (QToolButton *button : m_buttons) {
        button->setGeometry(x, 0, tabWidth, height());
        x += tabWidth;
    }
}

void TabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_background);
}

void TabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TabBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Q_EMIT visibilityChanged();
}

void TabBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    Q_EMIT visibilityChanged();
}
