/*
 * Draws a bar with a back button, left and right buttons and a title, taken from the top of a
 * stack of navigation items. Changes of the stack all go through setItems, which connects the
 * items so that a later change in one of them also leads to itemsChanged and layoutSubviews.
 * layoutSubviews throws away the old buttons, makes new ones and chooses between title text and
 * title view; place then only computes positions, so a resize calls it alone. Colours and images
 * that concern just the background need no more than a repaint.
 */
#include "platform/NavigationBar.h"

#include "platform/BarButtonItem.h"
#include "platform/NavigationItem.h"

#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QToolButton>

NavigationBar::NavigationBar(QWidget *parent) : QWidget(parent)
{
    m_titleFont = font();
    m_titleFont.setPixelSize(17);
    m_titleFont.setBold(true);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setFont(m_titleFont);
    // The label may lie over a large part of the bar; clicks on it pass through to the bar itself.
    m_titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_backButton = new QToolButton(this);
    m_backButton->setAutoRaise(true);
    // Reached by Tab and pressed with Space; a click leaves the keys where they were.
    m_backButton->setFocusPolicy(Qt::TabFocus);
    m_backButton->setCursor(Qt::PointingHandCursor);
    m_backButton->hide();
    connect(m_backButton, &QToolButton::clicked, this, [this] {
        // Anything connected to backButtonClicked takes over the step back, and the bar leaves its
        // items alone. Without a connection the bar pops its own top item.
        if (isSignalConnected(QMetaMethod::fromSignal(&NavigationBar::backButtonClicked)))
            Q_EMIT backButtonClicked();
        else
            popNavigationItem(true);
    });
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setFixedHeight(kHeight);
    itemsChanged();
}

NavigationBar::~NavigationBar() = default;

QList<NavigationItem *> NavigationBar::items() const
{
    QList<NavigationItem *> list;
    // Entries that have become null are skipped, so topItem and backItem count only the remaining
    // ones.
    for (const auto &item : m_items) {
        if (item)
            list << item;
    }
    return list;
}

void NavigationBar::setItems(const QList<NavigationItem *> &items, bool)
{
    // Push and pop keep most items in the new list. Without this disconnect each of those would be
    // connected once more, and a single change would lay out the bar several times.
    for (const auto &item : m_items) {
        if (item)
            disconnect(item, nullptr, this, nullptr);
    }
    m_items.clear();
    for (NavigationItem *item : items) {
        m_items << item;
        connect(item, &NavigationItem::changed, this, &NavigationBar::itemsChanged);
        // A destroyed item must leave the bar too, with its title and buttons.
        connect(item, &QObject::destroyed, this, &NavigationBar::itemsChanged);
    }
    itemsChanged();
}

void NavigationBar::pushNavigationItem(NavigationItem *item, bool animated)
{
    QList<NavigationItem *> list = items();
    list << item;
    setItems(list, animated);
}

NavigationItem *NavigationBar::popNavigationItem(bool animated)
{
    QList<NavigationItem *> list = items();
    if (list.isEmpty())
        return nullptr;
    // The item is handed back and not deleted. Popping the last one is allowed and leaves the bar
    // empty.
    NavigationItem *top = list.takeLast();
    setItems(list, animated);
    return top;
}

NavigationItem *NavigationBar::topItem() const
{
    const auto list = items();
    return list.isEmpty() ? nullptr : list.last();
}

NavigationItem *NavigationBar::backItem() const
{
    const auto list = items();
    return list.size() < 2 ? nullptr : list.at(list.size() - 2);
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    m_barTint = color;
    update();
}

void NavigationBar::setBackgroundImage(const QPixmap &image)
{
    m_backgroundImage = image;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_tint = color;
    // The tint is written into the style sheets of the buttons, so they have to be made again; a
    // repaint would not change them.
    itemsChanged();
}

void NavigationBar::setTranslucent(bool translucent)
{
    m_translucent = translucent;
    update();
}

void NavigationBar::setTitleTextAttributes(const QColor &color, const QFont &font)
{
    // An invalid colour means the default, black. The font is taken as given.
    m_titleColor = color.isValid() ? color : QColor(Qt::black);
    m_titleFont = font;
    itemsChanged();
}

void NavigationBar::setShowsShadowLine(bool shows)
{
    m_shadowLine = shows;
    update();
}

QSize NavigationBar::sizeHint() const
{
    return QSize(320, kHeight);
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor fill = m_barTint;
    // Only a fully opaque tint is thinned; a colour that brings its own alpha keeps it.
    if (m_translucent && fill.alpha() == 255)
        fill.setAlpha(250);
    // Painted from back to front: the tint, then the image stretched over it, then the line on the
    // bottom pixel row.
    painter.fillRect(rect(), fill);
    if (!m_backgroundImage.isNull())
        painter.drawPixmap(rect(), m_backgroundImage);
    if (m_shadowLine)
        painter.fillRect(QRect(0, height() - 1, width(), 1), QColor(178, 178, 178));
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void NavigationBar::itemsChanged()
{
    layoutSubviews();
}

void NavigationBar::clearButtons()
{
    auto drop = [](QList<QPointer<QWidget>> &widgets) {
        for (const auto &w : widgets) {
            if (!w)
                continue;
            // A caller's custom view stays alive (its item owns it); made buttons go. They are
            // hidden at once: a bar laid out during start-up (before the event loop deletes
            // anything) would otherwise show its old buttons under the new ones.
            w->hide();
            if (!w->property("molan.customView").toBool())
                w->deleteLater();
        }
        widgets.clear();
    };
    drop(m_leftWidgets);
    drop(m_rightWidgets);
}

QList<QWidget *> NavigationBar::makeButtons(const QList<BarButtonItem *> &items)
{
    QList<QWidget *> widgets;
    for (BarButtonItem *item : items) {
        // Spaces get no widget, so they do not move their neighbours apart.
        if (item->isSpace())
            continue;
        // The mark is stored on the widget because clearButtons and place see only the widget, not
        // its item: it decides about deletion there and about the size here.
        const bool custom = item->customView() != nullptr;
        QWidget *w = item->makeWidget(this);
        w->setProperty("molan.customView", custom);
        if (!custom) {
            // The item's own tint goes before the bar's. Custom views keep their own style.
            w->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; padding: 0 6px; }")
                                 .arg((item->tintColor().isValid() ? item->tintColor() : m_tint).name(QColor::HexArgb)));
        }
        // A child added to a parent that is already visible stays hidden until it is shown.
        w->show();
        widgets << w;
    }
    return widgets;
}

void NavigationBar::layoutSubviews()
{
    clearButtons();
    NavigationItem *top = topItem();
    NavigationItem *back = backItem();
    // The old title view is hidden unless the new top item uses the same one, which then stays on
    // screen without flicker.
    if (m_titleView && (!top || top->titleView() != m_titleView))
        m_titleView->hide();
    m_titleView = nullptr;

    // Going back needs a second item below the top. Left buttons replace the back button unless
    // the top item says they supplement it.
    const bool showBack = top && back && !top->hidesBackButton()
                          && (top->leftBarButtonItems().isEmpty() || top->leftItemsSupplementBackButton());
    if (showBack) {
        // The text comes from the item one would return to: its back button's title if it has such
        // a button, else its own title. If that is empty, a fixed word is used.
        QString title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
        if (title.isEmpty())
            title = QStringLiteral("返回");
        m_backButton->setText(QStringLiteral("‹ ") + title);
        QFont f = font();
        f.setPixelSize(16);
        m_backButton->setFont(f);
        m_backButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; border: none; }").arg(m_tint.name(QColor::HexArgb)));
        m_backButton->adjustSize();
        m_backButton->show();
    } else {
        m_backButton->hide();
    }

    if (top) {
        for (QWidget *w : makeButtons(top->leftBarButtonItems()))
            m_leftWidgets << w;
        for (QWidget *w : makeButtons(top->rightBarButtonItems()))
            m_rightWidgets << w;
        if (QWidget *titleView = top->titleView()) {
            // setParent hides a widget, so it is called only when needed and show follows it.
            if (titleView->parentWidget() != this)
                titleView->setParent(this);
            titleView->show();
            m_titleView = titleView;
        }
    }
    m_titleLabel->setFont(m_titleFont);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, m_titleColor);
    m_titleLabel->setPalette(palette);
    // With a title view the label is emptied and hidden, as place positions only one of the two.
    m_titleLabel->setText(top && !m_titleView ? top->title() : QString());
    m_titleLabel->setVisible(!m_titleView);
    place();
}

void NavigationBar::place()
{
    const int margin = 8;
    int left = margin;
    if (m_backButton->isVisible()) {
        // The width is capped at 160, so a long title ends at 168 and the next button starts at
        // 172.
        m_backButton->setGeometry(left, (height() - 32) / 2, qMin(m_backButton->sizeHint().width(), 160), 32);
        left += m_backButton->width() + 4;
    }
    for (const auto &w : m_leftWidgets) {
        if (!w)
            continue;
        // A custom view keeps the size its owner gave it; its size hint steps in only when it has
        // no width yet. Made buttons follow their hint, up to 200 wide and the bar's height.
        const QSize size = w->sizeHint().isValid() && w->width() <= 0 ? w->sizeHint() : w->size();
        const QSize use = w->property("molan.customView").toBool() ? size : w->sizeHint().boundedTo(QSize(200, height()));
        w->setGeometry(left, (height() - use.height()) / 2, use.width(), use.height());
        left += use.width() + 4;
    }
    // This side is filled from the edge inwards, so the first right item is the outermost. On a
    // bar 320 wide, a first button of 40 starts at 272 and the second ends at 268.
    int right = width() - margin;
    for (const auto &w : m_rightWidgets) {
        if (!w)
            continue;
        const QSize size = w->property("molan.customView").toBool() ? w->size() : w->sizeHint().boundedTo(QSize(200, height()));
        right -= size.width();
        w->setGeometry(right, (height() - size.height()) / 2, size.width(), size.height());
        right -= 4;
    }
    // The title is centred on the bar when it fits between the buttons, else in the space left.
    QWidget *title = m_titleView ? m_titleView.data() : static_cast<QWidget *>(m_titleLabel);
    QSize titleSize = m_titleView ? m_titleView->size() : QSize(m_titleLabel->sizeHint().width(), height());
    if (titleSize.isEmpty() && m_titleView)
        titleSize = m_titleView->sizeHint();
    // With left at 172 and right at 268 the space is 96, so a title 120 wide is cut to 96. If the
    // buttons meet, the space is 0, never negative.
    const int space = qMax(0, right - left);
    titleSize.setWidth(qMin(titleSize.width(), space));
    titleSize.setHeight(qMin(titleSize.height(), height()));
    // Centred on 320, that title would start at 112, under the back button; it is moved to 172 and
    // ends exactly at 268. A title that would run past the right buttons is pushed left in the
    // same way.
    int x = (width() - titleSize.width()) / 2;
    if (x < left)
        x = left;
    if (x + titleSize.width() > right)
        x = right - titleSize.width();
    title->setGeometry(x, (height() - titleSize.height()) / 2, titleSize.width(), titleSize.height());
}
