#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct IcuCompiledPattern;

// A regular expression in ICU syntax over QString (UTF-16: offsets count UTF-16 code units).
// Patterns that come from a server get a time limit: a match that runs past it answers "no match"
// and sets timedOut() instead of hanging.
class IcuRegex {
public:
    enum Option {
        NoOptions = 0,
        CaseInsensitive = 1,
        MultiLine = 2,   // ^ and $ at line ends
        DotAll = 4,      // . matches line ends too
    };

    struct Match {
        bool hasMatch = false;
        QString subject;        // the text searched (shared, not copied)
        QList<int> bounds;      // start and end of each group, 0 the whole match; -1 for a group that took no part

        // A group's text, cut from the subject when asked; a group that took no part is a null string.
        QString captured(int group = 0) const
        {
            const int start = capturedStart(group);
            return start < 0 ? QString() : subject.mid(start, capturedEnd(group) - start);
        }
        int capturedStart(int group = 0) const { return group < 0 ? -1 : bounds.value(2 * qsizetype(group), -1); }
        int capturedEnd(int group = 0) const { return group < 0 ? -1 : bounds.value(2 * qsizetype(group) + 1, -1); }
        int groupCount() const { return static_cast<int>(bounds.size() / 2) - 1; }
    };

    IcuRegex() = default;
    explicit IcuRegex(const QString &pattern, int options = NoOptions);

    bool isValid() const { return m_pattern != nullptr; }
    QString errorString() const { return m_error; }
    QString pattern() const { return m_source; }

    // Limit in ICU match steps (roughly milliseconds); 0 is no limit.
    void setTimeLimit(int steps) { m_timeLimit = steps; }
    // Whether the last operation stopped at the time limit.
    bool timedOut() const { return m_timedOut; }

    // The first match at or after `from`.
    Match match(const QString &text, int from = 0) const;
    // Every match, left to right, never overlapping.
    QList<Match> globalMatch(const QString &text) const;
    // A match anywhere in the text.
    bool contains(const QString &text) const { return match(text).hasMatch; }
    // The whole text matches.
    bool matchesEntirely(const QString &text) const;
    // Replacement in ICU syntax: $1 is a group, \$ a dollar sign.
    QString replaceAll(const QString &text, const QString &replacement) const;
    QString replaceFirst(const QString &text, const QString &replacement) const;
    // Splits the text at every match.
    QStringList split(const QString &text) const;

    // Convenience forms for one-off use (no time limit).
    static bool contains(const QString &text, const QString &pattern, int options = NoOptions);
    static QString replaceAll(const QString &text, const QString &pattern, const QString &replacement,
                              int options = NoOptions);
    // The text quoted so that it matches itself literally.
    static QString escape(const QString &text);

private:
    QString replace(const QString &text, const QString &replacement, bool all) const;

    std::shared_ptr<const IcuCompiledPattern> m_pattern;
    QString m_source;
    QString m_error;
    int m_timeLimit = 0;
    mutable bool m_timedOut = false;
};
