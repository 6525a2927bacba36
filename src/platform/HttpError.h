#pragma once

#include "platform/Error.h"

#include <QUrl>

// The errors of the HTTP layer: domain "HTTPRequestErrorDomain" and these codes. A failure
// for an answer outside 2xx carries the status under "status" and the URL under "url".
namespace HttpError {

enum Code {
    ConnectionFailure = 1,
    TimedOut = 2,
    Authentication = 3,
    Cancelled = 4,
    UnableToCreateRequest = 5,
    HttpStatus = 6,
    TooManyRedirects = 7,
    FileWrite = 8,
    // The server answered, but with a page that stands for no answer (a cache server's error page).
    UnusableAnswer = 9,
    // The answer came compressed and could not be opened (damaged, cut short, an unknown coding).
    DamagedAnswer = 10,
    // The answer (or, opened, a compressed answer), or a body to send, passed the request's size bound.
    TooLarge = 11,
};

QString domain();
Error make(Code code, const QString &description, QVariantMap details = QVariantMap());
Error cancelled();
Error timedOut();
// The request as a whole outlasted its deadline, however steadily bytes were arriving.
Error deadlinePassed(double seconds);
Error tooLarge(const QString &description, const QUrl &url);
// The status code of an HttpStatus error, else 0.
int statusOf(const Error &error);

} // namespace HttpError
