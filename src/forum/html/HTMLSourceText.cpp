#include "forum/html/HTMLSourceText.h"

#include <QByteArrayView>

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

// Whether libxml2 reads the byte as part of a tag name: it ends a name at any other byte, so
// "<script&x>" is a script to it (and no script to a browser).
bool isNameByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' || c == '-'
        || c == '_' || c == '.';
}

// Whether the tag name spelled at `at` (after "<" or "</") is `word` as a whole name.
bool namesAt(QByteArrayView text, qsizetype at, const char *word, qsizetype length)
{
    return spellsAt(text, at, word, length) && (at + length >= text.size() || !isNameByte(text[at + length]));
}

// A "</body" or "</html" at `at`.
bool isPageEnd(QByteArrayView text, qsizetype at)
{
    return namesAt(text, at + 2, "body", 4) || namesAt(text, at + 2, "html", 4);
}

// An opener of the three kinds: "<!--" always, "<script" and "<style" only as a whole tag name
// ("<scripts>" is no script).
struct Opener {
    const char *open;    // after the "<"
    const char *close;   // the closer, "<" included
    bool nameEnds;       // the opener must be a whole tag name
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
    // libxml2 ends the body at a "</body>" or "</html>" and leaves out what follows: one that a
    // post wrote is written as text, only the page's last of each stays.
    qsizetype lastBodyEnd = -1;
    qsizetype lastHtmlEnd = -1;
    int pageEnds = 0;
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
            else if (isPageEnd(view, at)) {
                ++pageEnds;
                (asciiLower(lt[2]) == 'b' ? lastBodyEnd : lastHtmlEnd) = at;
            }
            break;
        default:
            break;
        }
    }
    if (lastOpen[0] >= 0) {
        const qsizetype close = view.lastIndexOf(QByteArrayView("-->"));
        lastClose[0] = close < 0 ? 0 : close + 3;
    }
    bool change = nul || pageEnds > (lastBodyEnd >= 0) + (lastHtmlEnd >= 0);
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
        if (at + 1 < view.size() && view[at + 1] == '/') {
            if (at != lastBodyEnd && at != lastHtmlEnd && isPageEnd(view, at)) {
                repaired.append(view.sliced(copied, at - copied));
                repaired.append("&lt;");
                copied = at + 1;
            }
            continue;
        }
        for (int kind = 0; kind < 3; ++kind) {
            const Opener &opener = kOpeners[kind];
            const qsizetype length = qsizetype(std::strlen(opener.open));
            if (lastOpen[kind] < 0 || at < lastClose[kind] || !spellsAt(view, at + 1, opener.open, length))
                continue;
            if (!opener.nameEnds || namesAt(view, at + 1, opener.open, length)) {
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
