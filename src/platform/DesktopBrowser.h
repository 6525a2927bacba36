#pragma once

#include <QString>

class QUrl;

// Hands an address to the desktop's browser (or the program the desktop names for its scheme).
// Where the desktop cannot open it, the user is told in the app's status message line
// ("APP_STATUES_BAR_MESSAGENOTIFICATION") and the cause goes to the app's log category at the
// info level (off unless asked for): a click must never just do nothing, and the terminal stays
// quiet in normal use.
namespace DesktopBrowser {

// Answers whether the desktop took the address. An opener that fails later, when it ends
// (DesktopOpener), is told the same way.
bool open(const QUrl &address);
// Tells the user and the log that the address was not opened; `cause` goes to the log only.
void tellUnopened(const QUrl &address, const QString &cause);

} // namespace DesktopBrowser
