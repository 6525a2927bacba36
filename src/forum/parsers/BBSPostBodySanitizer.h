#pragma once

#include <QSet>
#include <QString>

class HTMLNode;

// Makes a post body safe to show in the reader's web view: nothing in it can run script, load
// active content or post a form, judged by how Chromium reads what we hand it (libxml2 reads some
// markup differently, so what libxml2 sees as harmless is no proof).
//
// Script and style elements go with their content. Frames, plug-ins, page-wide settings (meta,
// base, link), foreign content (svg, math), templates, forms and their controls go but leave what
// libxml2 put inside them (fallback, choices, or markup libxml2 nested in an element Chromium
// holds empty) as content, cleaned like the rest; so an unclosed one takes nothing with it.
// Comments and processing instructions go: Chromium ends "<!-->" where libxml2 does not.
// Elements whose content Chromium reads as raw text (noscript, xmp, title, textarea, noembed,
// noframes, plaintext, listing) become their plain text, so no "</noscript>" inside them can open
// live markup. Every event-handler attribute, srcdoc, formaction and ping, every attribute whose
// value is a script URL (javascript:, vbscript:, data: outside pictures, also behind character
// references that only Chromium reads), and every style with a script hook goes. Every id and
// name is written with the prefix "user-content-", so that no body names an element of the
// reader's page or shadows what its script reads through the document or the window; so is every
// class name, so that no body is drawn as one of the page's own elements (the owner's name, an
// author line, a picture placeholder): the page draws a body's classes only by their prefixed
// names. The only exceptions are the picture placeholders the parser made in the body, named by
// their ids: their link keeps its tap handler and its class, their picture its id.
class BBSPostBodySanitizer {
public:
    BBSPostBodySanitizer() = delete;

    // Cleans the node's subtree in place (the node's own attributes included). `placeholderIds`
    // are the ids of the picture placeholders the parser made in it (none: every element is
    // the body's).
    static void sanitize(const HTMLNode &node, const QSet<QString> &placeholderIds = {});
    // The same clean-up for markup that was built as text (by the rules, say): the markup read
    // as a body fragment, cleaned, and written out again.
    static QString sanitizedHtml(const QString &html, const QSet<QString> &placeholderIds = {});
    // Whether an attribute value would run script when the browser follows or loads it.
    static bool isScriptURL(const QString &value, bool pictureSource);
};
