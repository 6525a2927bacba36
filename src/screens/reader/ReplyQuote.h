#pragma once

#include <QString>

// The quote of a post that a reply starts with is made for the forum's reply page, whose text
// area takes it as escaped HTML: its line breaks are written "&#13;&#10;", everything else is
// the post's own text. The app's composer takes plain text, so it gets the quote as the page's
// text area shows it.
namespace ReplyQuote {

// A line break of the quote, as the reply page's text area takes it.
QString lineBreak();
// The quote as text: each escaped line break a line break ("\n"), the rest as it stands.
QString asText(const QString &quote);

} // namespace ReplyQuote
