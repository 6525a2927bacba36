#pragma once

#include <QString>

// The interaction trace the forum's reply and new-thread forms carry as "params.action": four
// fields joined by '|': the trace text (with its 13-digit stamp), an MD5 of the message with the
// stamp, an MD5 of the trace text, and the User-Agent the request sends. The new-thread trace
// text comes from the template of the resource "posting.plist" ("newThreadTrace", "%1" for the
// stamp).
namespace InteractionTrace {

QString build(const QString &traceText, const QString &message, const QString &userAgent);
// The new-thread trace text for a fresh stamp; empty when no template is configured.
QString newThreadTraceText(const QString &stamp);

} // namespace InteractionTrace
