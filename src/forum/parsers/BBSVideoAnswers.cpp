/*
 * Keeps one table of answers for the whole process, and each access holds the mutex so that
 * threads can share it.
 */
#include "forum/parsers/BBSVideoAnswers.h"

#include <QMutexLocker>

BBSVideoAnswers &BBSVideoAnswers::shared()
{
    static BBSVideoAnswers answers;
    return answers;
}

std::optional<QString> BBSVideoAnswers::answerFor(const QString &url) const
{
    QMutexLocker lock(&m_mutex);
    const auto found = m_answers.constFind(url);
    if (found == m_answers.cend())
        return std::nullopt;
    // Copied while the lock is held, since another thread's insert could invalidate the iterator.
    return *found;
}

void BBSVideoAnswers::remember(const QString &url, const QString &answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.insert(url, answer);
}

void BBSVideoAnswers::clear()
{
    QMutexLocker lock(&m_mutex);
    m_answers.clear();
}
