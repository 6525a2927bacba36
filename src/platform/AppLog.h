#pragma once

#include <QLoggingCategory>

// The app's own debug output. Off unless asked for, e.g. QT_LOGGING_RULES="molan.debug=true";
// information and warnings of the category show as usual.
Q_DECLARE_LOGGING_CATEGORY(lcMolan)
