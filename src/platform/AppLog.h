#pragma once

#include <QLoggingCategory>

// The app's own diagnostics. Only warnings (real faults) show by default; the rest is asked for,
// e.g. QT_LOGGING_RULES="molan*=true" (this category and its sub-categories such as
// "molan.analytics"), so that the standard output and error stay quiet in normal use.
Q_DECLARE_LOGGING_CATEGORY(lcMolan)
