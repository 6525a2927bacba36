#pragma once

#include <QString>

// The five XML special characters escaped and unescaped in place; both answer the text.
namespace NSMutableString_NSMutableString_XMLEncoding {

// "&" first, so the references put in stay intact: "&lt;" becomes "&amp;lt;".
QString &xmlSimpleEscape(QString &text);
// The references back to characters, "&amp;" last; "&#x39;", "&#x92;" and "&#x96;" also become
// an apostrophe.
QString &xmlSimpleUnescape(QString &text);

} // namespace NSMutableString_NSMutableString_XMLEncoding
