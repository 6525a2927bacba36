#pragma once

#include <QList>

#include <functional>

// Handed to controllers when their window changes size (a turn between portrait and landscape):
// work "alongside" runs at once, "completion" work after every controller has been told.
class TransitionCoordinator {
public:
    using Step = std::function<void()>;

    void animateAlongsideTransition(Step alongside, Step completion = {});
    // Runs the completions, in the order they were given; called by the window.
    void finish();

private:
    QList<Step> m_completions;
};
