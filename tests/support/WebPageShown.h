#pragma once

#include "platform/WebView.h"

#include <QString>

// The view shows a page at `path` whose load it has reported finished. Asked of the page itself:
// the view's address turns to a load's target as soon as the load is asked for, before the request
// goes out and before the view reports the load started, so the address alone would also be true
// while the page before it is still shown.
inline bool webPageShownAt(WebView *view, const QString &path)
{
    return view && !view->isLoading() && view->url().path() == path
           && view->stringByEvaluatingJavaScript(QStringLiteral("location.pathname + ' ' + document.readyState"), 5000)
                  == path + QStringLiteral(" complete");
}
