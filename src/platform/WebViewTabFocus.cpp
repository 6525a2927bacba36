#include "platform/WebViewTabFocus.h"

#include "platform/KeyCommands.h"

#include <QWidget>

namespace WebViewTabFocus {

QString stepScript(bool forward, bool entering)
{
    // Positive tab indexes first, in their order, then the page's order; an element that is
    // disabled, out of the Tab order or not drawn is passed over, as the browser's Tab does.
    static const QString function = QStringLiteral(
        "(function (forward, entering) {"
        " var candidates = document.querySelectorAll('a[href],area[href],button,input:not([type=hidden]),select,textarea,iframe,"
        "summary,[tabindex],[contenteditable]:not([contenteditable=false])');"
        " var shown = Array.prototype.filter.call(candidates, function (e) {"
        "   if (e.disabled || e.tabIndex < 0 || !e.getClientRects().length) return false;"
        "   var s = getComputedStyle(e); return s.visibility !== 'hidden' && s.display !== 'none'; });"
        " var order = shown.filter(function (e) { return e.tabIndex > 0; })"
        "   .sort(function (a, b) { return a.tabIndex - b.tabIndex; })"
        "   .concat(shown.filter(function (e) { return e.tabIndex === 0; }));"
        " var active = document.activeElement;"
        " var here = active && active !== document.body && active !== document.documentElement ? active : null;"
        " var next;"
        " if (entering) next = forward ? 0 : order.length - 1;"
        " else if (!here) next = forward ? 0 : -1;"
        " else if (order.indexOf(here) >= 0) next = order.indexOf(here) + (forward ? 1 : -1);"
        " else {"
        "   next = forward ? order.length : -1;"
        "   for (var i = 0; i < order.length; ++i) {"
        "     var after = here.compareDocumentPosition(order[i]) & Node.DOCUMENT_POSITION_FOLLOWING;"
        "     if (forward && after) { next = i; break; }"
        "     if (!forward && !after) next = i; } }"
        " if (next < 0 || next >= order.length) { if (here && here.blur) here.blur(); return false; }"
        " var e = order[next]; e.focus();"
        " if (!e.matches(':focus-visible')) {"
        "   var kept = e.style.outline; e.style.outline = '2px solid Highlight';"
        "   e.addEventListener('blur', function () { e.style.outline = kept; }, {once: true}); }"
        " return true; })");
    return QStringLiteral("%1(%2, %3)").arg(function, forward ? QStringLiteral("true") : QStringLiteral("false"),
                                             entering ? QStringLiteral("true") : QStringLiteral("false"));
}

bool focusBeside(QWidget *view, bool forward)
{
    if (!view)
        return false;
    // The controls of what lies on top, when the view lies in it; else the window's.
    QWidget *scope = KeyCommands::topmostTransient(view->window());
    if (!scope || !scope->isAncestorOf(view))
        scope = view->window();
    // The chain is circular; the view's own widgets follow it in the chain.
    QWidget *candidate = view;
    for (int step = 0; step < 100000; ++step) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (!candidate || candidate == view)
            return false;
        if (view->isAncestorOf(candidate) || !scope->isAncestorOf(candidate))
            continue;
        if (!(candidate->focusPolicy() & Qt::TabFocus) || !candidate->isEnabled() || !candidate->isVisible()
            || candidate->focusProxy())
            continue;
        candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return false;
}

} // namespace WebViewTabFocus
