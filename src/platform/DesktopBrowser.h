#pragma once

class QUrl;

// Hands an address to the desktop's browser (or the program the desktop names for its scheme).
// Where the desktop cannot open it, the user is told in the app's status message line
// ("APP_STATUES_BAR_MESSAGENOTIFICATION") and the failure is logged: a click must never just
// do nothing.
namespace DesktopBrowser {

// Answers whether the desktop took the address.
bool open(const QUrl &address);

} // namespace DesktopBrowser
