/*
 * Recolours the shipped arrow picture and puts it on a button with a flat style sheet. The theme's
 * dress() only picks the two colours and hands them to the other one, which does the work.
 */
#include "screens/shell/BackButtonLook.h"

#include "platform/AppPaths.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace {

// The arrow's shape (the picture's coverage), drawn in `ink`.
QIcon arrowIn(const QColor &ink)
{
    QImage arrow(AppPaths::resourceFile(QStringLiteral("nav_btn_back.png")));
    if (arrow.isNull())
        return {};
    arrow = arrow.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&arrow);
    // SourceIn keeps the arrow's alpha and replaces its colour, so soft edges survive. This needs
    // an alpha channel, hence the conversion above.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(arrow.rect(), ink);
    painter.end();
    return QIcon(QPixmap::fromImage(arrow));
}

} // namespace

namespace BackButtonLook {

QColor arrowInk(bool night)
{
    // The colours of the shipped arrows ("nav_btn_back.png", "nav_btn_back_nt.png").
    return night ? QColor(0xB4, 0xB4, 0xB4) : QColor(0x3C, 0x3C, 0x3C);
}

QColor pressedGround(bool night)
{
    return night ? QColor(0x2E, 0x2E, 0x2E) : QColor(0xD6, 0xD6, 0xD6);
}

void dress(QAbstractButton *button, bool night)
{
    dress(button, arrowInk(night), pressedGround(night));
}

void dress(QAbstractButton *button, const QColor &ink, const QColor &pressed)
{
    if (!button)
        return;
    // If the picture cannot be loaded the icon is empty, but the button still gets its style.
    button->setIcon(arrowIn(ink));
    button->setStyleSheet(QStringLiteral("QAbstractButton { border: none; background: transparent; border-radius: 6px; }"
                                         " QAbstractButton:pressed, QAbstractButton:checked { background: %1; }")
                              .arg(pressed.name()));
}

} // namespace BackButtonLook
