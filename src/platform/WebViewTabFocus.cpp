#include "platform/WebViewTabFocus.h"

#include "platform/KeyCommands.h"
#include "platform/PageTextFields.h"
#include "platform/OverlayStack.h"

#include <QWidget>

namespace WebViewTabFocus {

Hidden hiddenEdges(const QWidget *view)
{
    Hidden hidden;
    if (!view || !view->isVisible())
        return hidden;
    const QWidget *window = view->window();
    const QRect page(view->mapTo(window, QPoint(0, 0)), view->size());
    // What is stacked above the view or above one of its parents: the later children of each
    // parent on the way up.
    for (const QWidget *inner = view; inner != window && inner->parentWidget(); inner = inner->parentWidget()) {
        const QObjectList &siblings = inner->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(const_cast<QWidget *>(inner)) + 1; i < siblings.size(); ++i) {
            auto *over = qobject_cast<QWidget *>(siblings.at(i));
            if (!over || over->isWindow() || !over->isVisible() || OverlayStack::isOverlay(over))
                continue;
            // Only what paints a ground of its own hides the page (not a layer that only catches
            // gestures).
            if (!over->autoFillBackground() && !over->testAttribute(Qt::WA_OpaquePaintEvent) && !over->testAttribute(Qt::WA_StyledBackground))
                continue;
            const QRect laid = QRect(over->mapTo(window, QPoint(0, 0)), over->size()) & page;
            // A bar across the page at one of its edges; a box inside the page (an open menu)
            // takes the keys itself while it shows.
            if (laid.isEmpty() || laid.width() * 2 < page.width())
                continue;
            if (laid.bottom() >= page.bottom())
                hidden.bottom = qMax(hidden.bottom, page.bottom() - laid.top() + 1);
            else if (laid.top() <= page.top())
                hidden.top = qMax(hidden.top, laid.bottom() - page.top() + 1);
        }
    }
    return hidden;
}

QString focusTakesTextScript()
{
    return QStringLiteral("(") + PageTextFields::takesTextFunction() + QStringLiteral(")(document.activeElement)");
}

QString stepScript(bool forward, bool entering, Hidden hidden)
{
    // Positive tab indexes first, in their order, then the page's order; an element that is
    // disabled, out of the Tab order or not drawn (no box, or one without area) is passed over, as
    // the browser's Tab does. What shows lies between the hidden edges.
    static const QString function = QStringLiteral(
        "(function (forward, entering, hiddenTop, hiddenBottom, takesText) {"
        " var candidates = document.querySelectorAll('a[href],area[href],button,input:not([type=hidden]),select,textarea,iframe,"
        "summary,[tabindex],[contenteditable]:not([contenteditable=false])');"
        " var shown = Array.prototype.filter.call(candidates, function (e) {"
        "   if (e.disabled || e.tabIndex < 0) return false;"
        "   var drawn = Array.prototype.some.call(e.getClientRects(), function (r) { return r.width > 0 && r.height > 0; });"
        "   if (!drawn) return false;"
        "   var s = getComputedStyle(e); return s.visibility !== 'hidden' && s.display !== 'none'; });"
        " var order = shown.filter(function (e) { return e.tabIndex > 0; })"
        "   .sort(function (a, b) { return a.tabIndex - b.tabIndex; })"
        "   .concat(shown.filter(function (e) { return e.tabIndex === 0; }));"
        " var seenTop = hiddenTop, seenBottom = window.innerHeight - hiddenBottom;"
        " if (seenBottom - seenTop < 40) { seenTop = 0; seenBottom = window.innerHeight; }"
        " var box = function (e) { return e.getBoundingClientRect(); };"
        " var active = document.activeElement;"
        " var here = active && active !== document.body && active !== document.documentElement ? active : null;"
        " var typing = takesText(here);"
        " var next;"
        " if (entering) next = forward ? 0 : order.length - 1;"
        " else if (!here && !forward) next = -1;"
        " else if (!here || (!typing && (box(here).bottom <= seenTop || box(here).top >= seenBottom))) {"
        // Nothing focused, or the focused element scrolled out of sight: on from what shows. A
        // field being typed in is where the keys are, whether it shows or not.
        "   next = forward ? order.length : -1;"
        "   for (var k = 0; k < order.length; ++k) {"
        "     if (forward && box(order[k]).bottom > seenTop) { next = k; break; }"
        "     if (!forward && box(order[k]).top < seenBottom) next = k; } }"
        " else if (order.indexOf(here) >= 0) next = order.indexOf(here) + (forward ? 1 : -1);"
        " else {"
        "   next = forward ? order.length : -1;"
        "   for (var i = 0; i < order.length; ++i) {"
        "     var after = here.compareDocumentPosition(order[i]) & Node.DOCUMENT_POSITION_FOLLOWING;"
        "     if (forward && after) { next = i; break; }"
        "     if (!forward && !after) next = i; } }"
        " if (next < 0 || next >= order.length) { if (here && here.blur) here.blur(); return false; }"
        " var e = order[next]; e.focus({preventScroll: true});"
        " e.scrollIntoView({block: 'nearest', inline: 'nearest'});"
        // Clear of what lies over the page's edges, its frame with it.
        " var r = box(e), margin = 6, by = 0;"
        " if (r.top < seenTop + margin || r.height + 2 * margin > seenBottom - seenTop) by = r.top - seenTop - margin;"
        " else if (r.bottom > seenBottom - margin) by = r.bottom - seenBottom + margin;"
        " if (by) window.scrollBy({top: by, left: 0, behavior: 'instant'});"
        " if (!e.matches(':focus-visible')) {"
        "   var kept = e.style.outline; e.style.outline = '2px solid Highlight';"
        "   e.addEventListener('blur', function () { e.style.outline = kept; }, {once: true}); }"
        " return true; })");
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("%1(%2, %3, %4, %5, %6)")
        .arg(function, flag(forward), flag(entering))
        .arg(hidden.top)
        .arg(hidden.bottom)
        .arg(PageTextFields::takesTextFunction());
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
