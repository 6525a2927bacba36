/*
 * Supplies page script source that tells whether an element takes typed text.
 */
#include "platform/PageTextFields.h"

namespace PageTextFields {

QString takesTextFunction()
{
    // Inputs are judged by exclusion: a missing or unlisted type counts as text, and a null
    // element gives false.
    return QStringLiteral(
        "function (el) {"
        " var noText = ['button', 'checkbox', 'radio', 'submit', 'reset', 'image', 'file', 'color', 'range', 'hidden'];"
        " if (!el) return false;"
        " if (el.isContentEditable) return true;"
        " if (el.tagName === 'TEXTAREA' || el.tagName === 'SELECT') return true;"
        " if (el.tagName !== 'INPUT') return false;"
        " return noText.indexOf((el.type || 'text').toLowerCase()) < 0; }");
}

} // namespace PageTextFields
