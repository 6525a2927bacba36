#pragma once

#include <libxml/HTMLparser.h>

// How every page is read: recover, no error reports, no warnings; and no depth limit: past 256
// levels of nesting (unclosed tags pile up on broken pages) libxml2 would otherwise stop reading and
// lose the rest of the page. Nothing we run over a tree recurses, so depth costs no stack.
constexpr int kHTMLReadOptions = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | XML_PARSE_HUGE;
