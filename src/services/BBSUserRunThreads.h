#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <functional>

// The threads that run forum users' logins and checks. When the application quits, every run
// still going is told to stop and the process waits (events flowing, with a limit) until its
// thread has ended, so no run outlives the objects it uses.
class BBSUserRunThreads : public QObject {
    Q_OBJECT
public:
    static BBSUserRunThreads &shared();

    // Runs `work` on a new thread; `stop` is called (on the main thread) if the app quits first.
    void start(std::function<void()> work, std::function<void()> stop);
    int runningCount() const;
    // Stops every run and waits up to `limitMs` for their threads; answers whether all ended.
    bool stopAll(int limitMs);

private:
    BBSUserRunThreads();

    struct Run {
        QPointer<QThread> thread;
        std::function<void()> stop;
    };
    mutable QMutex m_mutex;
    QList<Run> m_runs;
};
