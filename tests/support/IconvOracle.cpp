/*
 * Wraps iconv in one conversion loop that both directions share and that differs only in what a
 * refused byte does: encode() gives up at the first, decode() writes U+FFFD and goes on. UTF-8 is
 * the other side of each conversion.
 */
#include "IconvOracle.h"

#include <cerrno>
#include <iconv.h>

namespace IconvOracle {

namespace {

struct Handle {
    Handle(const char *to, const char *from) : cd(iconv_open(to, from)) {}
    ~Handle()
    {
        if (valid())
            iconv_close(cd);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    // iconv_open() reports failure as -1 cast to the handle type, not as null.
    bool valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t cd;
};

// Runs the whole input through iconv; on a refused byte calls onBad (answering whether to go on).
template <typename OnBad>
bool convert(Handle &handle, QByteArray input, QByteArray &output, OnBad onBad)
{
    char *in = input.data();
    size_t inLeft = static_cast<size_t>(input.size());
    while (true) {
        char buffer[4096];
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        // With no input left, a null pointer asks iconv only to return to its initial state, so
        // empty input also ends the loop.
        const size_t result = iconv(handle.cd, inLeft ? &in : nullptr, &inLeft, &out, &outLeft);
        output.append(buffer, static_cast<qsizetype>(out - buffer));
        if (result != static_cast<size_t>(-1)) {
            if (inLeft == 0)
                return true;
            continue;
        }
        // Only the buffer was full: its bytes are already appended and `in` has moved on, so the
        // next round resumes there.
        if (errno == E2BIG)
            continue;
        if (!onBad(errno, in, inLeft))
            return false;
        if (inLeft == 0)
            return true;
    }
}

} // namespace

QByteArray encode(const QString &text, const char *charset)
{
    Handle handle(charset, "UTF-8");
    if (!handle.valid())
        return {};
    // Starts empty but not null, so that empty text differs from a failure.
    QByteArray output("");
    const bool ok = convert(handle, text.toUtf8(), output, [](int, char *&, size_t &) { return false; });
    return ok ? output : QByteArray();
}

QString decode(const QByteArray &bytes, const char *charset)
{
    Handle handle("UTF-8", charset);
    if (!handle.valid())
        return {};
    QByteArray output("");
    convert(handle, bytes, output, [&](int error, char *&in, size_t &inLeft) {
        output.append("\xEF\xBF\xBD");
        if (error == EINVAL) {   // cut off at the end
            inLeft = 0;
            return true;
        }
        // Skips just the refused byte, so the one after it is read afresh; the reset below clears
        // any state left from the broken sequence.
        ++in;
        --inLeft;
        iconv(handle.cd, nullptr, nullptr, nullptr, nullptr);
        return true;
    });
    return QString::fromUtf8(output);
}

} // namespace IconvOracle
