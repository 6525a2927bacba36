#pragma once

#include "platform/Error.h"

// The errors of a web view's page loads: domain "WebViewErrorDomain". A load that was stopped or
// replaced by the next one has the code `Cancelled` (callers that count loads tell it from a
// failure by it); other codes are Chromium's network error numbers. The failing address is
// under "url", Chromium's error domain ("net", "dns", "certificate", "http", …) under "origin".
namespace WebViewError {

constexpr qint64 Cancelled = -999;

QString domain();
Error make(qint64 code, const QString &description, const QString &urlText, const QString &origin);
bool isCancelled(const Error &error);

} // namespace WebViewError
