/*
 * Keeps the state of a bar item and builds the widget that shows it. makeWidget() hands out the
 * custom view or a new tool button, whose click runs trigger(). A new title or enabled state also
 * goes straight to the widget already made, while icon, style, width and tint reach a button only
 * when makeWidget() builds it, so whoever shows the item has to act on changed(). Both widgets are
 * held by guarded pointers, since a parent widget may destroy them first.
 */
#include "platform/BarButtonItem.h"

#include <QStyle>
#include <QToolButton>

namespace {
QString systemTitle(BarButtonItem::SystemItem item)
{
    switch (item) {
    case BarButtonItem::SystemItem::Done: return QStringLiteral("完成");
    case BarButtonItem::SystemItem::Cancel: return QStringLiteral("取消");
    case BarButtonItem::SystemItem::Edit: return QStringLiteral("编辑");
    case BarButtonItem::SystemItem::Save: return QStringLiteral("保存");
    case BarButtonItem::SystemItem::Add: return QStringLiteral("+");
    case BarButtonItem::SystemItem::Action: return QStringLiteral("分享");
    case BarButtonItem::SystemItem::Refresh: return QStringLiteral("刷新");
    case BarButtonItem::SystemItem::Stop: return QStringLiteral("停止");
    default: return QString();
    }
}
} // namespace

BarButtonItem::BarButtonItem(const QString &title, Style style, Action action, QObject *parent)
    : QObject(parent), m_title(title), m_style(style), m_action(std::move(action))
{
}

BarButtonItem::BarButtonItem(const QIcon &image, Style style, Action action, QObject *parent)
    : QObject(parent), m_image(image), m_style(style), m_action(std::move(action))
{
}

// The flag is needed because m_systemItem starts as Done even in items made from a title or
// picture.
BarButtonItem::BarButtonItem(SystemItem item, Action action, QObject *parent)
    : QObject(parent), m_title(systemTitle(item)), m_style(item == SystemItem::Done ? Style::Done : Style::Bordered),
      m_systemItem(item), m_hasSystemItem(true), m_action(std::move(action))
{
}

BarButtonItem *BarButtonItem::withCustomView(QWidget *customView, QObject *parent)
{
    auto *item = new BarButtonItem(QString(), Style::Plain, {}, parent);
    item->setCustomView(customView);
    return item;
}

BarButtonItem::~BarButtonItem()
{
    // Deleted even while a bar is its parent; if the bar went first, the guard is null and this
    // does nothing. A made button is left to its parent.
    delete m_customView.data();
}

void BarButtonItem::setTitle(const QString &title)
{
    m_title = title;
    if (auto *button = qobject_cast<QToolButton *>(m_madeWidget.data()))
        button->setText(title);
    Q_EMIT changed();
}

void BarButtonItem::setImage(const QIcon &image)
{
    m_image = image;
    Q_EMIT changed();
}

void BarButtonItem::setBackgroundImage(const QIcon &image)
{
    m_backgroundImage = image;
    Q_EMIT changed();
}

void BarButtonItem::setCustomView(QWidget *view)
{
    // Setting the same view again must stop here, or the delete below would destroy the view being
    // kept.
    if (m_customView == view)
        return;
    delete m_customView.data();
    m_customView = view;
    Q_EMIT changed();
}

void BarButtonItem::setStyle(Style style)
{
    m_style = style;
    Q_EMIT changed();
}

bool BarButtonItem::isSpace() const
{
    return m_hasSystemItem && (m_systemItem == SystemItem::FlexibleSpace || m_systemItem == SystemItem::FixedSpace);
}

void BarButtonItem::setWidth(int width)
{
    m_width = width;
    Q_EMIT changed();
}

void BarButtonItem::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A custom view without a parent is not reached here; makeWidget() applies the stored state
    // later.
    if (QWidget *w = widget())
        w->setEnabled(enabled);
    Q_EMIT changed();
}

void BarButtonItem::setTintColor(const QColor &color)
{
    m_tintColor = color;
    Q_EMIT changed();
}

void BarButtonItem::trigger()
{
    if (!m_enabled)
        return;
    // Listeners hear the signal before the action runs.
    Q_EMIT triggered();
    if (m_action)
        m_action(this);
}

QWidget *BarButtonItem::widget() const
{
    // A custom view counts as on screen only once it has a parent.
    if (m_customView && m_customView->parentWidget())
        return m_customView;
    return m_madeWidget;
}

QWidget *BarButtonItem::makeWidget(QWidget *parent)
{
    if (m_customView) {
        m_customView->setParent(parent);
        m_customView->setEnabled(m_enabled);
        // setParent() hides a widget, so it must be shown again.
        m_customView->show();
        return m_customView;
    }
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    // Reached by Tab and pressed with Space; a click leaves the keys where they were.
    button->setFocusPolicy(Qt::TabFocus);
    button->setCursor(Qt::PointingHandCursor);
    if (!m_image.isNull()) {
        button->setIcon(m_image);
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(m_title.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
    button->setText(m_title);
    // Zero or less leaves the button its natural width.
    if (m_width > 0)
        button->setFixedWidth(m_width);
    button->setEnabled(m_enabled);
    QFont font = button->font();
    font.setPixelSize(16);
    font.setBold(m_style == Style::Done);
    button->setFont(font);
    // HexArgb keeps the alpha: red at alpha 128 becomes #80ff0000.
    if (m_tintColor.isValid())
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(m_tintColor.name(QColor::HexArgb)));
    connect(button, &QToolButton::clicked, this, &BarButtonItem::trigger);
    // Only the newest button is remembered, so later title changes miss earlier ones.
    m_madeWidget = button;
    return button;
}
