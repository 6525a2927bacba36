/*
 * Keeps a list of threads, each with a callback that asks it to stop. start() adds the entry
 * before the thread begins, the thread's finished signal takes it out again, and quitting goes
 * through stopAll(). The mutex guards the list alone and is not held during callbacks or waits.
 */
#include "services/BBSUserRunThreads.h"

#include "platform/RunLoopWait.h"

#include <QCoreApplication>
#include <QThread>

namespace {
constexpr int kQuitLimitMs = 10000;
}

BBSUserRunThreads &BBSUserRunThreads::shared()
{
    static BBSUserRunThreads *runs = [] {
        auto *made = new BBSUserRunThreads;
        if (QCoreApplication *app = QCoreApplication::instance()) {
            // Parent and child must live in the same thread, so the move comes before setParent().
            made->moveToThread(app->thread());
            made->setParent(app);
        }
        return made;
    }();
    return *runs;
}

BBSUserRunThreads::BBSUserRunThreads()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { stopAll(kQuitLimitMs); }, Qt::DirectConnection);
}

void BBSUserRunThreads::start(std::function<void()> work, std::function<void()> stop)
{
    QThread *thread = QThread::create(std::move(work));
    // deleteLater() needs an event loop in the object's thread, which the calling thread may lack.
    if (QCoreApplication *app = QCoreApplication::instance())
        thread->moveToThread(app->thread());
    {
        QMutexLocker locker(&m_mutex);
        m_runs.append({thread, std::move(stop)});
    }
    connect(thread, &QThread::finished, this, [this, thread] {
        {
            QMutexLocker locker(&m_mutex);
            m_runs.removeIf([thread](const Run &run) { return run.thread == thread; });
        }
        thread->deleteLater();
    });
    thread->start();
}

int BBSUserRunThreads::runningCount() const
{
    QMutexLocker locker(&m_mutex);
    int running = 0;
    for (const Run &run : m_runs)
        running += run.thread && !run.thread->isFinished() ? 1 : 0;
    return running;
}

bool BBSUserRunThreads::stopAll(int limitMs)
{
    QList<Run> runs;
    {
        QMutexLocker locker(&m_mutex);
        // Works on a copy: while events flow, the finished handler takes the same mutex and would
        // block if it were held here.
        runs = m_runs;
    }
    for (const Run &run : runs) {
        if (run.stop)
            run.stop();
    }
    // Events keep flowing: a run may be waiting for the main thread to answer it.
    return RunLoopWait::waitUntil(
        [&runs] {
            for (const Run &run : runs) {
                if (run.thread && !run.thread->isFinished())
                    return false;
            }
            return true;
        },
        limitMs, 10);
}
