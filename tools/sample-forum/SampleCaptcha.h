#pragma once

#include <QByteArray>
#include <QString>

// The sample forum's image codes: each drawn code is kept under a token that its cookie carries,
// so the code check and the passport can judge a typed code, and tests can read the right one.
namespace SampleCaptcha {

// The cookie that names a drawn code.
QByteArray cookieName();
// Draws a fresh 4-digit code; answers its token and, through the out values, the code and a PNG.
QString drawCode(QString *code, QByteArray *png);
// The code kept under a token; null for an unknown token.
QString codeForToken(const QString &token);
// The code of the most recent drawing (for tests that type it).
QString latestCode();

} // namespace SampleCaptcha
