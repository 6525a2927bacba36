#pragma once

#include <QString>
#include <QUrl>

// What a web view is about to load, as its delegate is asked about it. `urlText` is the target's
// absolute text exactly as the page gave it to us: resolved and serialised when it is a valid
// address ("http://next" arrives as "http://next/"), the page's own text when it is not
// ("http://reply:4f2a…", which has no valid port, arrives unchanged).
struct WebViewNavigation {
    enum class Type { LinkClicked, FormSubmitted, BackForward, Reload, Other };

    QString urlText;
    Type type = Type::Other;
    bool mainFrame = true;

    // The target as a URL; invalid for texts such as "http://reply:4f2a…".
    QUrl url() const { return QUrl(urlText, QUrl::StrictMode); }
};
