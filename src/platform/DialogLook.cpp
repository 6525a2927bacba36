/*
 * Chooses the dialogs' colours from one process-wide flag that setDark sets. colours is the base
 * table, and dress and palette turn it into a style sheet for a menu and a QPalette for Qt's own
 * widgets. The flag is read at the moment of each call and the results are plain values, so a menu
 * dressed earlier keeps its colours until it is dressed again.
 */
#include "platform/DialogLook.h"

#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QStyle>

namespace {
bool g_dark = false;

QString css(const QColor &colour)
{
    // HexArgb writes the alpha first, as #AARRGGBB, which is the order Qt style sheets read; the
    // light box colour becomes #fff8f8f8.
    return colour.name(QColor::HexArgb);
}
} // namespace

namespace DialogLook {

void setDark(bool dark)
{
    g_dark = dark;
}

bool dark()
{
    return g_dark;
}

Colours colours()
{
    // Both lists are matched to the fields of Colours by position, so adding or moving a field
    // there means changing the two lists in step.
    if (g_dark) {
        return {QColor(0x2C, 0x2C, 0x2E), QColor(0xF2, 0xF2, 0xF2), QColor(0x5A, 0xAA, 0xFF), QColor(0xFF, 0x6F, 0x66),
                QColor(0x48, 0x48, 0x4A), QColor(0x3A, 0x3A, 0x3C), QColor(0, 0, 0, 140)};
    }
    return {QColor(0xF8, 0xF8, 0xF8), QColor(0x10, 0x10, 0x10), QColor(0x00, 0x5E, 0xC4), QColor(0xC8, 0x1E, 0x14),
            QColor(0xDB, 0xDB, 0xDF), QColor(0xE5, 0xE5, 0xEA), QColor(0, 0, 0, 80)};
}

QColor secondaryTitle()
{
    return g_dark ? QColor(0xA8, 0xA8, 0xAC) : QColor(0x5E, 0x5E, 0x63);
}

void dress(QMenu *menu)
{
    // %2 is used twice: a selected item keeps the title colour and only its ground changes.
    const Colours look = colours();
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; color: %2; border: 1px solid %3; padding: 4px 0; }"
                                       " QMenu::item { padding: 6px 24px; background: transparent; }"
                                       " QMenu::item:selected { background: %4; color: %2; }")
                            .arg(css(look.box), css(look.title), css(look.separator), css(look.pressed)));
}

QPalette palette()
{
    // Starts from the style's own palette, not the application's current one, so a dark palette
    // set earlier does not leak into the light answer.
    QPalette look = QApplication::style()->standardPalette();
    if (!g_dark)
        return look;
    const Colours dark = colours();
    const QColor field(0x1E, 0x1E, 0x20);
    const QColor disabled(0x8A, 0x8A, 0x8E);
    // Set group by group because window, button and input text turn grey in the Disabled group;
    // roles not named here keep the style's colours.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor text = group == QPalette::Disabled ? disabled : dark.title;
        look.setColor(group, QPalette::Window, dark.box);
        look.setColor(group, QPalette::WindowText, text);
        look.setColor(group, QPalette::Base, field);
        look.setColor(group, QPalette::AlternateBase, dark.pressed);
        look.setColor(group, QPalette::Text, text);
        look.setColor(group, QPalette::Button, dark.pressed);
        look.setColor(group, QPalette::ButtonText, text);
        look.setColor(group, QPalette::PlaceholderText, disabled);
        look.setColor(group, QPalette::Highlight, QColor(0x0A, 0x5E, 0xB0));
        look.setColor(group, QPalette::HighlightedText, Qt::white);
        look.setColor(group, QPalette::ToolTipBase, dark.box);
        look.setColor(group, QPalette::ToolTipText, dark.title);
        look.setColor(group, QPalette::Light, dark.separator);
        look.setColor(group, QPalette::Midlight, dark.separator);
        look.setColor(group, QPalette::Mid, dark.pressed);
        look.setColor(group, QPalette::Dark, QColor(0x12, 0x12, 0x12));
        look.setColor(group, QPalette::Shadow, Qt::black);
    }
    return look;
}

} // namespace DialogLook
