#pragma once

class HTMLNode;
class QString;

// Makes a post body safe to show in the reader's web view: nothing in it can run script. It
// removes the elements that run or load active content (script, style, frames, flash objects,
// meta, base, link, svg, math, template), every event-handler attribute, srcdoc, and every
// attribute whose value is a script URL (javascript:, vbscript:, data: outside pictures). The
// only handler kept is the reader's own tap-to-load link of a picture placeholder.
class BBSPostBodySanitizer {
public:
    BBSPostBodySanitizer() = delete;

    static void sanitize(const HTMLNode &node);
    // Whether an attribute value would run script when the browser follows or loads it.
    static bool isScriptURL(const QString &value, bool pictureSource);
};
