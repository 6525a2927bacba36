/*
 * Draws a navigation title with an arrow at its right and flips the arrow on each click. The
 * constructor connects the toggle to clicked, and the factory functions connect the owner's action
 * to the same signal afterwards, so the action already sees the new menuDown() value. That state
 * and the theme's night flag together pick the arrow picture, which is looked up at each paint.
 */
#include "foundation/Common/NavigtionTitleButton.h"

#include "platform/AppPaths.h"
#include "platform/DeviceProfile.h"
#include "foundation/Common/ThemeCenter.h"

#include <QPainter>
#include <QPixmap>

namespace {
constexpr int ArrowSide = 12;

QColor tabletDefaultTitleColor()
{
    return QColor::fromRgbF(0.4f, 0.4f, 0.4f, 1.0f);
}
} // namespace

NavigtionTitleButton::NavigtionTitleButton(QWidget *parent) : QAbstractButton(parent)
{
    QFont titleFont = font();
    titleFont.setPixelSize(17);
    setFont(titleFont);
    m_titleColor = palette().color(QPalette::ButtonText);
    setGeometry(0, 0, 320, 44);
    connect(this, &QAbstractButton::clicked, this, [this] { toggerSection(this); });
    // The arrow follows the night.
    ThemeCenter::repaintOnChange(this);
}

NavigtionTitleButton *NavigtionTitleButton::navigationTitleButtonWithString(const QString &title,
                                                                            const QColor &titleColor, bool status,
                                                                            QObject *target, Action action)
{
    // Made without a parent, so the caller has to place it in a widget or delete it.
    auto *button = new NavigtionTitleButton;
    button->m_menuDown = status;
    button->updateTitle(title);
    // Must follow updateTitle(), because sizeHint() measures the current text.
    button->resize(button->sizeHint());
    // On a phone without a valid colour, the palette's button text colour from the constructor
    // stays.
    if (DeviceProfile::isiPad() || titleColor.isValid())
        button->m_titleColor = titleColor.isValid() ? titleColor : tabletDefaultTitleColor();
    if (target && action) {
        // After the button's own toggle, which was connected first.
        QPointer<NavigtionTitleButton> self(button);
        // With target as the context object, Qt drops the connection when the target is destroyed.
        QObject::connect(button, &QAbstractButton::clicked, target, [self, action] {
            if (self)
                action(self);
        });
    }
    return button;
}

NavigtionTitleButton *NavigtionTitleButton::navigationTitleButtonWithString(const QString &title, bool status,
                                                                            QObject *target, Action action)
{
    // The invalid QColor() asks for the device's default title colour.
    return navigationTitleButtonWithString(title, QColor(), status, target, std::move(action));
}

NavigtionTitleButton *NavigtionTitleButton::navigationTitleButtonWithString(const QString &title, QObject *target,
                                                                            Action action)
{
    return navigationTitleButtonWithString(title, QColor(), true, target, std::move(action));
}

void NavigtionTitleButton::setMenuDown(bool menuDown)
{
    m_menuDown = menuDown;
    update();
}

void NavigtionTitleButton::toggerSection(QObject *sender)
{
    Q_UNUSED(sender);
    setMenuDown(!m_menuDown);
}

void NavigtionTitleButton::updateTitle(const QString &title)
{
    // The blanks count in sizeHint(), so they widen the button. As the text is drawn centred, the
    // longer run after the title shifts the visible words left, away from the arrow.
    setText(QStringLiteral("  %1     ").arg(title));
    updateGeometry();
    update();
}

void NavigtionTitleButton::updateTitleColor(const QColor &color)
{
    // An invalid colour means the default: a tablet goes back to its grey, while other devices
    // keep the colour they have.
    if (!color.isValid()) {
        if (!DeviceProfile::isiPad())
            return;
        m_titleColor = tabletDefaultTitleColor();
    } else {
        m_titleColor = color;
    }
    update();
}

QString NavigtionTitleButton::arrowImageName() const
{
    if (ThemeCenter::current().night)
        return m_menuDown ? QStringLiteral("nav_title_down_nt.png") : QStringLiteral("nav_title_up_nt.png");
    return m_menuDown ? QStringLiteral("nav_title_down.png") : QStringLiteral("nav_title_up.png");
}

QRectF NavigtionTitleButton::arrowRect(const QSizeF &size)
{
    // The system the app answers as is iOS 7 or later: 10 from the right edge.
    return QRectF(size.width() - 10, (size.height() - ArrowSide) / 2.0, ArrowSide, ArrowSide);
}

QSize NavigtionTitleButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // At least 44 high, the height the constructor gives too, however small the font.
    return QSize(metrics.horizontalAdvance(text()), qMax(metrics.height(), 44));
}

void NavigtionTitleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    QColor color = m_titleColor;
    // While held down the title fades to 40% of its own opacity, so a colour of alpha 0.5 is drawn
    // at 0.2.
    if (isDown())
        color.setAlphaF(color.alphaF() * 0.4f);
    painter.setPen(color);
    painter.drawText(rect(), Qt::AlignCenter, text());
    const QPixmap arrow(AppPaths::resourceFile(arrowImageName()));
    if (!arrow.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(arrowRect(size()), arrow, QRectF(arrow.rect()));
    }
}
