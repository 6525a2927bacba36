#include "HTMLSourceText.h"

#include <QByteArrayView>
#include <QChar>

#include <cstring>

namespace {

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

// Whether the bytes at `at` spell `word` (lower-case ASCII), case-blind.
bool spellsAt(QByteArrayView text, qsizetype at, const char *word, qsizetype length)
{
    if (at < 0 || at + length > text.size())
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        if (asciiLower(text[at + i]) != word[i])
            return false;
    }
    return true;
}

// The code point of the UTF-8 sequence at `at` (well-formed by contract).
char32_t codePointAt(QByteArrayView text, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return char32_t(static_cast<unsigned char>(text[i])); };
    const char32_t lead = byte(at);
    if (lead < 0x80)
        return lead;
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t code = lead & (0x3F >> more);
    for (qsizetype i = at + 1; more > 0 && i < text.size(); ++i, --more)
        code = (code << 6) | (byte(i) & 0x3F);
    return code;
}

// An opener of the three kinds: "<!--" always, "<script" and "<style" only as a whole tag name
// ("<scripts>" is no script).
struct Opener {
    const char *open;    // after the "<"
    const char *close;   // the closer, "<" included
    bool nameEnds;       // the opener must be followed by a blank, ">", "/" or the end
};
constexpr Opener kOpeners[] = {
    {"!--", "-->", false},
    {"script", "</script", true},
    {"style", "</style", true},
};

} // namespace

namespace HTMLSourceText {

QByteArray repairedUtf8(QByteArray utf8)
{
    const QByteArrayView view(utf8);
    if (view.isEmpty())
        return utf8;
    // A quick look first: most pages close what they open and hold no NUL. One pass over the
    // "<" finds the last opener of each kind and the last "</script" and "</style".
    const char *const bytes = view.data();
    const size_t size = size_t(view.size());
    const bool nul = std::memchr(bytes, '\0', size) != nullptr;
    qsizetype lastOpen[3] = {-1, -1, -1};
    qsizetype lastClose[3] = {0, 0, 0};   // where openers start to count
    // The byte after the "<" tells which of the five spellings can stand there.
    for (const char *lt = static_cast<const char *>(std::memchr(bytes, '<', size)); lt;
         lt = static_cast<const char *>(std::memchr(lt + 1, '<', size - size_t(lt + 1 - bytes)))) {
        const qsizetype at = lt - bytes;
        switch (at + 1 < view.size() ? asciiLower(lt[1]) : '\0') {
        case '!':
            if (spellsAt(view, at + 1, "!--", 3))
                lastOpen[0] = at;
            break;
        case 's':
            if (spellsAt(view, at + 1, "script", 6))
                lastOpen[1] = at;
            else if (spellsAt(view, at + 1, "style", 5))
                lastOpen[2] = at;
            break;
        case '/':
            if (spellsAt(view, at, "</script", 8))
                lastClose[1] = at + 8;
            else if (spellsAt(view, at, "</style", 7))
                lastClose[2] = at + 7;
            break;
        default:
            break;
        }
    }
    if (lastOpen[0] >= 0) {
        const qsizetype close = view.lastIndexOf(QByteArrayView("-->"));
        lastClose[0] = close < 0 ? 0 : close + 3;
    }
    bool change = nul;
    for (int kind = 0; kind < 3; ++kind)
        change = change || lastOpen[kind] >= lastClose[kind];
    if (!change)
        return utf8;
    QByteArray repaired;
    repaired.reserve(utf8.size() + 64);
    qsizetype copied = 0;
    // Every byte when there is a NUL to replace, else from one "<" to the next.
    const auto next = [&](qsizetype from) { return nul ? from : view.indexOf('<', from); };
    for (qsizetype at = next(0); at >= 0 && at < view.size(); at = next(at + 1)) {
        const char c = view[at];
        if (c == '\0') {
            repaired.append(view.sliced(copied, at - copied));
            repaired.append("\xEF\xBF\xBD");
            copied = at + 1;
            continue;
        }
        if (c != '<')
            continue;
        for (int kind = 0; kind < 3; ++kind) {
            const Opener &opener = kOpeners[kind];
            const qsizetype length = qsizetype(std::strlen(opener.open));
            if (lastOpen[kind] < 0 || at < lastClose[kind] || !spellsAt(view, at + 1, opener.open, length))
                continue;
            const qsizetype after = at + 1 + length;
            bool ends = !opener.nameEnds || after >= view.size();
            if (!ends) {
                const char32_t next = codePointAt(view, after);
                ends = next == '>' || next == '/' || QChar::isSpace(next);
            }
            if (ends) {
                repaired.append(view.sliced(copied, at - copied));
                repaired.append("&lt;");
                copied = at + 1;
            }
            break;
        }
    }
    if (copied == 0)
        return utf8;
    repaired.append(view.sliced(copied));
    return repaired;
}

QByteArray utf8ForReading(const QString &text)
{
    return repairedUtf8(text.toUtf8());
}

} // namespace HTMLSourceText
