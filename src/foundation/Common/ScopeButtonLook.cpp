/*
 * Builds one style sheet from two theme colours and sets it on each button given.
 */
#include "foundation/Common/ScopeButtonLook.h"

#include <QPushButton>

namespace ScopeButtonLook {

void apply(const QList<QPushButton *> &buttons, const Theme &theme)
{
    // The checked rule takes effect only on checkable buttons. name() gives "#rrggbb", so a
    // colour's alpha is lost.
    const QString sheet =
        QStringLiteral("QPushButton { border: none; background: transparent; color: %1; font-size: 17px; font-weight: normal; }"
                       "QPushButton:checked { color: %2; font-weight: bold; }"
                       "QPushButton:disabled { background: transparent; }")
            .arg(theme.segmentTitleColor().name(), theme.segmentSelectedColor().name());
    for (QPushButton *button : buttons) {
        if (button)
            button->setStyleSheet(sheet);
    }
}

} // namespace ScopeButtonLook
