/*
 * Compiles a pattern once with ICU's regex engine and runs searches, splits and replacements of Qt
 * strings on it. QString and ICU's UnicodeString both hold UTF-16, so the offsets ICU reports
 * index the QString directly. A pattern that fails to compile leaves m_pattern null and a text in
 * m_error; searches then find nothing and replacements return the text as it was. Searches clear
 * m_timedOut at their start and set it when ICU stops at the time limit. Only match() borrows the
 * kept matcher; globalMatch(), matchesEntirely() and replace() make their own.
 */
#include "platform/IcuRegex.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

// The compiled pattern, shared by copies of one IcuRegex; ICU lets several matchers use it at once.
// One matcher is kept with it for the next match: making a matcher costs about as much as a
// short search. Whoever finds it taken (another thread) makes one of its own.
struct IcuCompiledPattern {
    std::unique_ptr<icu::RegexPattern> pattern;
    mutable std::mutex spareLock;
    // Guarded by spareLock. Declared after pattern, so it is destroyed first: a matcher refers to
    // the pattern that made it.
    mutable std::unique_ptr<icu::RegexMatcher> spare;
};

namespace {

icu::UnicodeString toUnicode(const QString &text)
{
    // Copies the characters, so unlike aliasOf() the result does not depend on the QString's
    // lifetime.
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

// The text lent to ICU without a copy; the text must outlive the alias (and every matcher on it).
icu::UnicodeString aliasOf(const QString &text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), static_cast<int32_t>(text.size()));
}

QString fromUnicode(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

IcuRegex::IcuRegex(const QString &pattern, int options)
    : m_source(pattern)
{
    uint32_t flags = 0;
    if (options & CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & MultiLine)
        flags |= UREGEX_MULTILINE;
    if (options & DotAll)
        flags |= UREGEX_DOTALL;
    UParseError parseError{};
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexPattern> compiled(
        icu::RegexPattern::compile(toUnicode(pattern), flags, parseError, status));
    if (U_FAILURE(status) || !compiled) {
        m_error = QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(u_errorName(status))).arg(parseError.offset);
        return;
    }
    auto holder = std::make_shared<IcuCompiledPattern>();
    holder->pattern = std::move(compiled);
    m_pattern = std::move(holder);
}

namespace {

// A matcher over the text with the time limit set; null when the pattern is unusable.
std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::RegexPattern *pattern, const icu::UnicodeString &text,
                                               int timeLimit)
{
    // Callers pass null for a pattern that did not compile.
    if (!pattern)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
    if (U_FAILURE(status))
        return nullptr;
    // A new matcher has no time limit, so zero or less needs no call.
    if (timeLimit > 0)
        matcher->setTimeLimit(timeLimit, status);
    return matcher;
}

// Call only right after a successful find, since the group positions are read from the matcher's
// current state.
IcuRegex::Match currentMatch(icu::RegexMatcher &matcher, const QString &text)
{
    IcuRegex::Match m;
    m.hasMatch = true;
    m.subject = text;
    const int32_t groups = matcher.groupCount();
    m.bounds.reserve(2 * (qsizetype(groups) + 1));
    // Group g takes bounds[2g] and bounds[2g+1], group 0 being the whole match. A group that took
    // no part gets -1 twice: (a)|(b) on "b" gives 0, 1, -1, -1, 0, 1.
    for (int32_t g = 0; g <= groups; ++g) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t s = matcher.start(g, status);
        const int32_t e = matcher.end(g, status);
        const bool took = U_SUCCESS(status) && s >= 0;
        m.bounds.append(took ? s : -1);
        m.bounds.append(took ? e : -1);
    }
    return m;
}

} // namespace

IcuRegex::Match IcuRegex::match(const QString &text, int from) const
{
    m_timedOut = false;
    // A start equal to the length is allowed, because a pattern can match empty at the end.
    if (!m_pattern || from < 0 || from > text.size())
        return Match();
    const icu::UnicodeString utext = aliasOf(text);
    // The kept matcher when it is free, else a new one; either is set to this text and limit.
    std::unique_lock<std::mutex> spare(m_pattern->spareLock, std::try_to_lock);
    std::unique_ptr<icu::RegexMatcher> own;
    icu::RegexMatcher *matcher = nullptr;
    // The lock is held until return, so no other thread touches the spare during the search. With
    // the lock but no spare yet, the matcher made below becomes the spare.
    if (spare.owns_lock() && m_pattern->spare) {
        matcher = m_pattern->spare.get();
        matcher->reset(utext);
        UErrorCode status = U_ZERO_ERROR;
        // The spare still carries the limit of an earlier match; 0 clears it, and ICU refuses a
        // negative one.
        matcher->setTimeLimit(qMax(0, m_timeLimit), status);
    } else {
        own = makeMatcher(m_pattern->pattern.get(), utext, m_timeLimit);
        matcher = own.get();
    }
    if (!matcher)
        return Match();
    UErrorCode status = U_ZERO_ERROR;
    const bool found = matcher->find(from, status);
    if (status == U_REGEX_TIME_OUT)
        m_timedOut = true;
    // Read before the reset below, which discards the match positions.
    const Match result = (U_FAILURE(status) || !found) ? Match() : currentMatch(*matcher, text);
    // Kept for the next match, let go of this text first.
    static const icu::UnicodeString nothing;
    // The matcher keeps a reference to its input and may outlive this call, so it is pointed at a
    // static string instead of the local alias.
    matcher->reset(nothing);
    // A matcher made while another thread held the lock is not stored; it ends with this call.
    if (spare.owns_lock() && own)
        m_pattern->spare = std::move(own);
    return result;
}

QList<IcuRegex::Match> IcuRegex::globalMatch(const QString &text) const
{
    m_timedOut = false;
    QList<Match> all;
    const icu::UnicodeString utext = aliasOf(text);
    auto matcher = makeMatcher(m_pattern ? m_pattern->pattern.get() : nullptr, utext, m_timeLimit);
    if (!matcher)
        return all;
    for (;;) {
        UErrorCode status = U_ZERO_ERROR;
        // Each find continues after the previous match and steps past an empty one, so the loop
        // ends. On a time-out the matches found so far are returned.
        const bool found = matcher->find(status);
        if (status == U_REGEX_TIME_OUT)
            m_timedOut = true;
        if (U_FAILURE(status) || !found)
            break;
        all.append(currentMatch(*matcher, text));
    }
    return all;
}

bool IcuRegex::matchesEntirely(const QString &text) const
{
    m_timedOut = false;
    const icu::UnicodeString utext = toUnicode(text);
    auto matcher = makeMatcher(m_pattern ? m_pattern->pattern.get() : nullptr, utext, m_timeLimit);
    if (!matcher)
        return false;
    UErrorCode status = U_ZERO_ERROR;
    // Unlike find(), this succeeds only if the match covers the whole text: "b" fails on "abc".
    const bool whole = matcher->matches(status);
    if (status == U_REGEX_TIME_OUT)
        m_timedOut = true;
    return U_SUCCESS(status) && whole;
}

QString IcuRegex::replaceAll(const QString &text, const QString &replacement) const
{
    return replace(text, replacement, true);
}

QString IcuRegex::replaceFirst(const QString &text, const QString &replacement) const
{
    return replace(text, replacement, false);
}

QString IcuRegex::replace(const QString &text, const QString &replacement, bool all) const
{
    m_timedOut = false;
    const icu::UnicodeString utext = toUnicode(text);
    auto matcher = makeMatcher(m_pattern ? m_pattern->pattern.get() : nullptr, utext, m_timeLimit);
    if (!matcher)
        return text;
    UErrorCode status = U_ZERO_ERROR;
    // ICU expands group references such as $1 in the replacement and treats a backslash as an
    // escape.
    const icu::UnicodeString result = all ? matcher->replaceAll(toUnicode(replacement), status)
                                          : matcher->replaceFirst(toUnicode(replacement), status);
    if (status == U_REGEX_TIME_OUT)
        m_timedOut = true;
    // After a failure, a time-out included, the whole text comes back unchanged, never partly
    // replaced.
    return U_FAILURE(status) ? text : fromUnicode(result);
}

QStringList IcuRegex::split(const QString &text) const
{
    QStringList parts;
    int last = 0;
    for (const Match &m : globalMatch(text)) {
        // Skips an empty match directly behind the previous separator, which would add an empty
        // piece. For x* on "axb", the empty match at 2 follows the "x" ending there and is
        // skipped, giving "", "a", "b", "".
        if (m.capturedEnd() == m.capturedStart() && m.capturedStart() == last && last != 0)
            continue;
        parts.append(text.mid(last, m.capturedStart() - last));
        last = m.capturedEnd();
    }
    // The rest after the last separator, or the whole text when nothing matched, so the list has
    // at least one piece.
    parts.append(text.mid(last));
    return parts;
}

bool IcuRegex::contains(const QString &text, const QString &pattern, int options)
{
    return IcuRegex(pattern, options).contains(text);
}

QString IcuRegex::replaceAll(const QString &text, const QString &pattern, const QString &replacement, int options)
{
    // Compiles the pattern on each call, and the temporary takes its error and time-out state with
    // it.
    return IcuRegex(pattern, options).replaceAll(text, replacement);
}

QString IcuRegex::escape(const QString &text)
{
    // \Q…\E quotes everything but a literal "\E", which is split out.
    QString quoted = text;
    // Done before the outer quotes are added, or the closing \E would be split too. For example,
    // a\Eb becomes \Qa\E\\E\Qb\E.
    quoted.replace(QLatin1String("\\E"), QLatin1String("\\E\\\\E\\Q"));
    return QLatin1String("\\Q") + quoted + QLatin1String("\\E");
}
