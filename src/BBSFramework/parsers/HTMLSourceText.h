#pragma once

#include <QByteArray>
#include <QString>

// The text libxml2 is given to read, repaired where libxml2 would lose the rest of the page:
// - a NUL character makes libxml2 stop reading, so it becomes U+FFFD, as a browser reads it;
// - a comment, script or style that is never closed would swallow everything after it (every
//   later post of a thread page), so its opening is written as text instead.
// Tag names are matched case-blind in ASCII, as the browser and libxml2 read them.
namespace HTMLSourceText {

// `utf8` must be well-formed UTF-8; the repairs work on the bytes, without a detour through UTF-16.
QByteArray repairedUtf8(QByteArray utf8);
QByteArray utf8ForReading(const QString &text);

} // namespace HTMLSourceText
