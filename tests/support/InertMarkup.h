#pragma once

#include <QString>

// Markup that can run nothing later: no script, frame, object or embed, no inline handler and no
// script address in any attribute. A page whose part is inert has run all it ever will of it at
// the moment the part went in.
namespace InertMarkup {

// A page script answering "true" when every element below `selector` is inert, else the first
// element that is not (its tag and the attribute at fault).
QString check(const QString &selector);

} // namespace InertMarkup
