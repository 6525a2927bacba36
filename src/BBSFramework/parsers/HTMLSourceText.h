#pragma once

#include <QByteArray>
#include <QString>

// The text libxml2 is given to read, repaired where libxml2 would lose the rest of the page:
// - a NUL character makes libxml2 stop reading, so it becomes U+FFFD, as a browser reads it;
// - a comment, script or style that is never closed would swallow everything after it (every
//   later post of a thread page), so its opening is written as text instead.
namespace HTMLSourceText {

QByteArray utf8ForReading(const QString &text);

} // namespace HTMLSourceText
