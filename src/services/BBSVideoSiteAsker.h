#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QSemaphore>
#include <QStringList>

#include <memory>

// Asks the video sites of a page from one thread kept for the run, whose network manager keeps
// its connections open between pages: no thread, manager or connection is made per page. Each
// lane is one site's addresses, asked one after another; the lanes are asked side by side. Every
// answer (a failure as a null text) is remembered in BBSVideoAnswers; an address met after the
// page's budget is spent is remembered as a failure without being asked.
class BBSVideoSiteAsker {
public:
    // Lanes being asked; wait() returns once every lane is answered (or the limits have run out).
    class Asking {
    public:
        void wait();
        // Whether every lane is answered already (never waits).
        bool answered() const;

    private:
        friend class BBSVideoSiteAsker;
        std::shared_ptr<QSemaphore> m_finished;   // null once waited for (or asked in place)
        QDeadlineTimer m_deadline;
    };

    // Starts asking and returns at once, so that the caller reads on while the sites answer.
    static std::shared_ptr<Asking> start(const QList<QStringList> &lanes, int timeoutMs, int budgetMs,
                                         const QElapsedTimer &clock);
    // Returns once every lane is answered (or the limits have run out).
    static void ask(const QList<QStringList> &lanes, int timeoutMs, int budgetMs, const QElapsedTimer &clock);

    // The time the page's budget leaves for asking `url`. When none is left the address is
    // remembered as not answered (unless the budget is nothing: "ask no site") and 0 comes back.
    static qint64 timeLeftFor(const QString &url, int budgetMs, const QElapsedTimer &clock);

    // The lanes asked from the calling thread, in one local event loop.
    static void askHere(const QList<QStringList> &lanes, int timeoutMs, int budgetMs, const QElapsedTimer &clock);
};
