#pragma once

#include <QString>

// Entity helpers for text that goes into or comes out of HTML and XML.
namespace NSString_XML {

// Named (the HTML entity set and "&apos;") and numeric ("&#39;", "&#x27;") references to
// characters; a reference that names nothing stays as it is, and a number that is no character
// becomes U+FFFD.
QString stringByDecodingXMLEntities(const QString &text);
// "&", "<", ">", the double quote and the apostrophe as references; all else unchanged.
QString stringByEncodingXMLEntities(const QString &text);
// Copies escaped or unescaped by the five-character XML escaping.
QString xmlSimpleEscapeString(const QString &text);
QString xmlSimpleUnescapeString(const QString &text);

} // namespace NSString_XML
