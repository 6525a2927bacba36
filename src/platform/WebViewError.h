#pragma once

#include "platform/Error.h"

// The errors of a web view's page loads: domain "WebViewErrorDomain". A load that was stopped or
// replaced by the next one has the code `Cancelled` (callers that count loads tell it from a
// failure by it); other codes are Chromium's network error numbers, or the HTTP status for a page
// the server refused without one of its own. The failing address is under "url", Chromium's error
// domain ("net", "dns", "certificate", "http", "http-status", …) under "origin".
//
// The description is the app's own sentence, for people: why the page did not come, then its
// address. The web engine's own text (English) is kept under "detail", for the log.
namespace WebViewError {

constexpr qint64 Cancelled = -999;

QString domain();
Error make(qint64 code, const QString &detail, const QString &urlText, const QString &origin);
bool isCancelled(const Error &error);
// Why a load failed, in the app's words.
QString reason(qint64 code, const QString &origin);

} // namespace WebViewError
