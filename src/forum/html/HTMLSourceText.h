#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

// The text libxml2 is given to read, repaired where libxml2 would lose the rest of the page:
// - a NUL character makes libxml2 stop reading, so it becomes U+FFFD, as a browser reads it;
// - a comment, or an element the parser reads as text (a script, a style: HTMLRawText), that is
//   never closed would swallow everything after it (every later post of a thread page), so its
//   opening is written as text instead;
// - a "</body>" or "</html>" ends the body for libxml2, which leaves out everything after it, so
//   each but the page's last is written as text.
// Tag names are matched case-blind in ASCII and end where libxml2 ends them (at any byte that is
// no letter, digit, ':', '-', '_' or '.').
namespace HTMLSourceText {

// `utf8` must be well-formed UTF-8; the repairs work on the bytes, without a detour through UTF-16.
QByteArray repairedUtf8(QByteArray utf8);
QByteArray utf8ForReading(const QString &text);

// Whether libxml2 reads what follows a page's end tag as nothing but blanks, comments and scripts
// (what a server may write after its page), ending with a whole tag.
bool readsAsPageTrailer(QStringView text);

} // namespace HTMLSourceText
