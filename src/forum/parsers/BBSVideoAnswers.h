#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <optional>

// What the video sites answered, per address, for the whole run of the app: a page read again
// (a page turn back, a reload) asks no site again, and a site that did not answer in time is not
// waited for twice. A failure is remembered as a null answer.
class BBSVideoAnswers {
public:
    static BBSVideoAnswers &shared();

    // The remembered answer (null for a failure), or nothing when the address was never asked.
    std::optional<QString> answerFor(const QString &url) const;
    void remember(const QString &url, const QString &answer);
    // Forgets every answer (for a fresh start of the video sites, and for tests).
    void clear();

private:
    BBSVideoAnswers() = default;

    mutable QMutex m_mutex;
    QHash<QString, QString> m_answers;
};
