#pragma once

#include <QString>

class QUrl;

// What the desktop can open: a URL scheme has a handler when a mimeapps.list of the XDG folders
// names one for "x-scheme-handler/<scheme>" (default or added association).
namespace DesktopSchemeHandlers {

bool hasHandler(const QString &scheme);
// Web and file addresses always; any other scheme when it has a handler.
bool canOpenUrl(const QUrl &url);

} // namespace DesktopSchemeHandlers
