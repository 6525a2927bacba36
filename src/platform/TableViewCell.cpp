/*
 * Implements one row widget whose labels are created on first request and whose changes go through
 * three shared steps. refreshAccessory rebuilds the built-in mark, layoutSubviews divides the
 * width between content and accessory, and refreshSelectionLook shows or hides the selected
 * background and asks for a repaint. The setters store their value first and then run the steps
 * that depend on it. Mouse presses drive the highlight, and a release inside the cell becomes
 * clicked(). prepareForReuse uses the same setters, so a recycled cell goes through the same
 * steps.
 */
#include "platform/TableViewCell.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int kAccessoryWidth = 34;
// The gap left of the image, between image and text, and right of the text.
constexpr int kMargin = 15;
} // namespace

TableViewCell::TableViewCell(CellStyle style, const QString &reuseIdentifier, QWidget *parent)
    : QWidget(parent), m_style(style), m_reuseIdentifier(reuseIdentifier)
{
    // Made before anything else because layoutSubviews uses the content view without a null check,
    // unlike the labels.
    m_contentView = new QWidget(this);
    m_contentView->setObjectName(QStringLiteral("contentView"));
    resize(320, 44);
}

TableViewCell::~TableViewCell() = default;

// Asking for the label creates it, so a cell that never asks carries none, and layout and reuse
// test the pointer first. The explicit show() is needed because a child added to an already
// visible parent stays hidden.
QLabel *TableViewCell::textLabel()
{
    if (!m_textLabel) {
        m_textLabel = new QLabel(m_contentView);
        QFont f = font();
        f.setPixelSize(17);
        m_textLabel->setFont(f);
        m_textLabel->show();
        layoutSubviews();
    }
    return m_textLabel;
}

QLabel *TableViewCell::detailTextLabel()
{
    if (!m_detailLabel) {
        m_detailLabel = new QLabel(m_contentView);
        QFont f = font();
        f.setPixelSize(m_style == CellStyle::Subtitle ? 12 : 15);
        m_detailLabel->setFont(f);
        QPalette p = m_detailLabel->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        m_detailLabel->setPalette(p);
        if (m_style == CellStyle::Value1)
            m_detailLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_detailLabel->show();
        layoutSubviews();
    }
    return m_detailLabel;
}

QLabel *TableViewCell::imageView()
{
    if (!m_imageView) {
        m_imageView = new QLabel(m_contentView);
        m_imageView->setAlignment(Qt::AlignCenter);
        m_imageView->show();
        // The label has no pixmap yet, so this layout gives it zero width. It gets its square at
        // the next layout after a picture is set.
        layoutSubviews();
    }
    return m_imageView;
}

void TableViewCell::setAccessoryType(AccessoryType type)
{
    m_accessoryType = type;
    // Has to come before the layout, which reserves width according to whether a standard
    // accessory exists.
    refreshAccessory();
    layoutSubviews();
}

void TableViewCell::setAccessoryView(QWidget *view)
{
    // Passing the current view again must stop here, or the delete below would destroy the view
    // being set.
    if (view == m_accessoryView)
        return;
    delete m_accessoryView.data();
    m_accessoryView = view;
    if (view) {
        view->setParent(this);
        view->show();
    }
    refreshAccessory();
    layoutSubviews();
}

void TableViewCell::refreshAccessory()
{
    delete m_standardAccessory;
    m_standardAccessory = nullptr;
    // A custom view wins over the type, but the type is kept: setting the view back to nullptr
    // brings the standard mark back.
    if (m_accessoryView || m_accessoryType == AccessoryType::None)
        return;
    if (m_accessoryType == AccessoryType::DetailDisclosureButton) {
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("ⓘ"));
        button->setAutoRaise(true);
        // Tapping the button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, &TableViewCell::accessoryButtonTapped);
        m_standardAccessory = button;
    } else {
        auto *mark = new QLabel(this);
        mark->setAlignment(Qt::AlignCenter);
        mark->setText(m_accessoryType == AccessoryType::Checkmark ? QStringLiteral("✓") : QStringLiteral("›"));
        QFont f = font();
        f.setPixelSize(20);
        mark->setFont(f);
        QPalette p = mark->palette();
        p.setColor(QPalette::WindowText, m_accessoryType == AccessoryType::Checkmark ? QColor(0, 122, 255) : QColor(199, 199, 204));
        mark->setPalette(p);
        m_standardAccessory = mark;
    }
    m_standardAccessory->show();
}

void TableViewCell::setSelectionStyle(SelectionStyle style)
{
    m_selectionStyle = style;
    refreshSelectionLook();
}

void TableViewCell::setBackgroundView(QWidget *view)
{
    if (view == m_backgroundView)
        return;
    delete m_backgroundView.data();
    m_backgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
        view->show();
        // Puts the new view behind the content view, which would otherwise be covered by this
        // later sibling.
        view->lower();
    }
    refreshSelectionLook();
}

void TableViewCell::setSelectedBackgroundView(QWidget *view)
{
    if (view == m_selectedBackgroundView)
        return;
    delete m_selectedBackgroundView.data();
    m_selectedBackgroundView = view;
    if (view) {
        view->setParent(this);
        view->setGeometry(rect());
    }
    // Decides whether the new view is visible; until the cell is marked it stays hidden.
    refreshSelectionLook();
}

void TableViewCell::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    // From now on paintEvent fills with this colour even when autoFillBackground is on.
    m_backgroundColorSet = true;
    update();
}

void TableViewCell::setSelected(bool selected, bool)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    refreshSelectionLook();
}

// Selection style None suppresses the mark while the selected and highlighted flags keep their
// values. The selected view is lowered first and the plain background after it, which leaves the
// order, from the bottom, background, selected background, content.
void TableViewCell::refreshSelectionLook()
{
    const bool marked = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    if (m_selectedBackgroundView) {
        m_selectedBackgroundView->setVisible(marked);
        if (marked) {
            m_selectedBackgroundView->lower();
            if (m_backgroundView)
                m_backgroundView->lower();
        }
    }
    update();
}

void TableViewCell::prepareForReuse()
{
    setSelected(false);
    setHighlighted(false);
    // A release that arrives after the cell was recycled is then ignored instead of counting as a
    // click on the new row.
    m_pressed = false;
    if (m_textLabel)
        m_textLabel->clear();
    if (m_detailLabel)
        m_detailLabel->clear();
    if (m_imageView)
        m_imageView->clear();
    // Deletes the custom view, so each row must supply a new one. The layout run here also
    // collapses the image label cleared above. Backgrounds, colours, selection style and separator
    // are left as they were.
    setAccessoryView(nullptr);
    setAccessoryType(AccessoryType::None);
}

void TableViewCell::setSeparator(bool visible, const QColor &color, int leftInset)
{
    m_separator = visible;
    // An invalid colour keeps the previous one.
    if (color.isValid())
        m_separatorColor = color;
    m_separatorInset = leftInset;
    update();
}

void TableViewCell::adoptChildrenIntoContentView()
{
    const auto children = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        if (child == m_contentView || child == m_backgroundView || child == m_selectedBackgroundView
            || child == m_accessoryView || child == m_standardAccessory)
            continue;
        // setParent moves a widget to (0, 0) and hides it, hence the saved geometry and the
        // show(). The content view starts at the cell's origin, so the same numbers give the same
        // place.
        const QRect geometry = child->geometry();
        child->setParent(m_contentView);
        child->setGeometry(geometry);
        child->show();
    }
}

void TableViewCell::layoutSubviews()
{
    const bool accessory = m_accessoryView || m_standardAccessory;
    // In a 320 wide cell, a custom view 50 wide reserves 60: the content gets 260 and the view
    // sits at x 260, with 10 free on its right. A standard mark reserves 34, leaving 286 for the
    // content.
    const int accessoryWidth = m_accessoryView ? m_accessoryView->width() + 10 : (accessory ? kAccessoryWidth : 0);
    m_contentView->setGeometry(0, 0, qMax(0, width() - accessoryWidth), height());
    if (m_accessoryView)
        m_accessoryView->move(width() - accessoryWidth, (height() - m_accessoryView->height()) / 2);
    if (m_standardAccessory)
        m_standardAccessory->setGeometry(width() - kAccessoryWidth, 0, kAccessoryWidth - 4, height());
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setGeometry(rect());

    const int w = m_contentView->width(), h = m_contentView->height();
    int x = kMargin;
    if (m_imageView && m_imageView->pixmap().isNull() == false) {
        // The image is a square no taller than the row less 8. In a 44 high row, a pixmap 60 high
        // gives side 36 at y 4, and the text starts at 15 + 36 + 15 = 66.
        const int side = qMin(h - 8, m_imageView->pixmap().height() > 0 ? m_imageView->pixmap().height() : h - 8);
        m_imageView->setGeometry(x, (h - side) / 2, side, side);
        x += side + kMargin;
    } else if (m_imageView) {
        m_imageView->setGeometry(x, 0, 0, 0);
    }
    const int textWidth = qMax(0, w - x - kMargin);
    switch (m_style) {
    case CellStyle::Subtitle:
        // The two lines meet just below the middle: at height 44 the text spans 2 to 24 and the
        // detail 24 to 42.
        if (m_textLabel)
            m_textLabel->setGeometry(x, h / 2 - 22 + 2, textWidth, 22);
        if (m_detailLabel)
            m_detailLabel->setGeometry(x, h / 2 + 2, textWidth, 18);
        break;
    case CellStyle::Value1:
    case CellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, textWidth / 2, h);
        // The detail takes the odd pixel: a text width of 291 splits into 145 and 146.
        if (m_detailLabel)
            m_detailLabel->setGeometry(x + textWidth / 2, 0, textWidth - textWidth / 2, h);
        break;
    case CellStyle::Default:
        if (m_textLabel)
            m_textLabel->setGeometry(x, 0, textWidth, h);
        // This style shows no detail, so a label that was asked for anyway is shrunk to nothing.
        if (m_detailLabel)
            m_detailLabel->setGeometry(x, 0, 0, 0);
        break;
    }
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // A cell its owner filled through the palette shows that fill everywhere, under the accessory
    // too: the white a cell starts with would cover it there.
    const bool filledByPalette = autoFillBackground() && !m_backgroundColorSet;
    if (!filledByPalette && m_backgroundColor.isValid() && m_backgroundColor.alpha() > 0)
        painter.fillRect(rect(), m_backgroundColor);
    const bool marked = (m_selected || m_highlighted) && m_selectionStyle != SelectionStyle::None;
    if (marked && !m_selectedBackgroundView) {
        // Blue is translucent and lets the background colour through; Gray and Default share the
        // opaque grey.
        const QColor color = m_selectionStyle == SelectionStyle::Blue ? QColor(0, 122, 255, 70) : QColor(217, 217, 217);
        painter.fillRect(rect(), color);
    }
    // Drawn last so that neither fill covers the line.
    if (m_separator)
        painter.fillRect(QRect(m_separatorInset, height() - 1, width() - m_separatorInset, 1), m_separatorColor);
}

void TableViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void TableViewCell::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // An ignored event goes on to the parent widget.
        event->ignore();
        return;
    }
    m_pressed = true;
    setHighlighted(true);
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    m_pressed = false;
    setHighlighted(false);
    event->accept();
    // Qt keeps sending the mouse to the pressed widget, so the release may lie outside; that drops
    // the highlight without a click. The signal comes last, when the cell is already back in its
    // unpressed state.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
