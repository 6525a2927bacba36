#pragma once

#include "foundation/Common/Theme.h"

#include <QList>

class QPushButton;

// The look of a search bar's scope buttons (全文/标题/作者 and the like): plain titles in the
// theme's segment title colour, the checked one bold in its selected colour.
namespace ScopeButtonLook {

// Styles each button (null ones are skipped); call again whenever the theme changes.
void apply(const QList<QPushButton *> &buttons, const Theme &theme);

} // namespace ScopeButtonLook
