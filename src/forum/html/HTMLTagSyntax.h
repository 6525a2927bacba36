#pragma once

// How the HTML parser the app runs on (libxml2) reads the characters of a tag in a page's source:
// the one place that says it, for every scan of a source beside the parser (HTMLTagReader, the row
// scan of a thread page, the repairs of HTMLSourceText). Each works on a UTF-16 unit or a UTF-8
// byte alike: every character that matters is ASCII.
namespace HTMLTagSyntax {

// The blanks between a tag's name and its attributes, and between attributes (no form feed).
constexpr bool isBlank(char16_t c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

constexpr bool isLetter(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What libxml2 takes into a tag's or an attribute's name: it ends a name at anything else, so
// "<script&x>" is a script to it.
constexpr bool isNameChar(char16_t c)
{
    return isLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_' || c == '.';
}

// What may start an attribute's name; anything else is skipped to the next blank or the tag's end.
constexpr bool startsAttributeName(char16_t c)
{
    return isLetter(c) || c == '_' || c == ':' || c == '.';
}

// A start tag begins with "<" and a letter.
constexpr bool startsTagName(char16_t c)
{
    return isLetter(c);
}

// The same for UTF-8 bytes (a byte of a multi-byte sequence is none of them).
constexpr bool isNameByte(char c)
{
    return isNameChar(char16_t(static_cast<unsigned char>(c)));
}

} // namespace HTMLTagSyntax
