/*
 * Runs one step immediately and queues the other for finish().
 */
#include "platform/TransitionCoordinator.h"

void TransitionCoordinator::animateAlongsideTransition(Step alongside, Step completion)
{
    if (alongside)
        alongside();
    if (completion)
        m_completions << std::move(completion);
}

void TransitionCoordinator::finish()
{
    // Moved out first, so a step may queue more while this loop runs.
    const QList<Step> steps = std::move(m_completions);
    m_completions.clear();
    for (const Step &step : steps)
        step();
}
