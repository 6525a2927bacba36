#pragma once

// A source-located line in the system log: "file:line function; message".
class ZNLog {
public:
    // `format` is printf-style; nothing is written without one.
    static void file(const char *file, const char *function, int lineNumber, const char *format, ...)
        __attribute__((format(printf, 4, 5)));
};
