/*
 * Defines the log category once, with its default threshold at warning.
 */
#include "platform/AppLog.h"

Q_LOGGING_CATEGORY(lcMolan, "molan", QtWarningMsg)
