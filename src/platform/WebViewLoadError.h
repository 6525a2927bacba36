#pragma once

#include <QString>

// Why a web view's page load ended without the page. A load that was stopped or replaced by the
// next one reports `Cancelled`, as callers that count loads need to tell it from a failure.
struct WebViewLoadError {
    static constexpr int Cancelled = -999;

    int code = 0;
    QString domain;       // "WebKitErrorDomain"-like origin: "net", "http", "certificate", "dns", "internal"
    QString description;  // text meant for people
    QString urlText;      // the address whose load failed

    bool isCancelled() const { return code == Cancelled; }
};
