#include "PendingSteps.h"

#include <QAbstractAnimation>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace {

constexpr int NoStep = -1;

bool isRunningSingleShot(const QObject *object)
{
    const auto *timer = qobject_cast<const QTimer *>(object);
    return timer && timer->isActive() && timer->isSingleShot();
}

// When (ms from now) the step an object stands for falls due: a running single-shot timer, or an
// animation that will end by itself (and may run a completion then). NoStep for anything else.
int dueIn(const QObject *object)
{
    if (isRunningSingleShot(object))
        return qMax(0, static_cast<const QTimer *>(object)->remainingTime());
    const auto *animation = qobject_cast<const QAbstractAnimation *>(object);
    if (animation && animation->state() == QAbstractAnimation::Running && animation->loopCount() >= 0
        && animation->totalDuration() >= 0)
        return qMax(0, animation->totalDuration() - animation->currentTime());
    return NoStep;
}

// A QTimer::singleShot with a delay is a timer object that the thread's event dispatcher parents
// until it fires (a zero delay is a queued call instead).
QList<int> singleShotsDue()
{
    QList<int> due;
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return due;
    for (QObject *child : dispatcher->children()) {
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(child))
            due << qMax(0, dispatcher->remainingTime(timer.timerId));
    }
    return due;
}

// The look above rests on how this Qt makes a QTimer::singleShot: a new Qt that makes it otherwise
// must not leave the probe blind while it still answers.
void checkSingleShotsAreSeen()
{
    static const bool seen = [] {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        const QList<QObject *> before = dispatcher ? dispatcher->children() : QList<QObject *>();
        QObject receiver;
        QTimer::singleShot(std::chrono::hours(1), &receiver, [] {});
        QList<QObject *> added = dispatcher ? dispatcher->children() : QList<QObject *>();
        for (QObject *old : before)
            added.removeAll(old);
        const bool one = added.size() == 1 && !dispatcher->registeredTimers(added.first()).isEmpty();
        qDeleteAll(added);  // stops the hour's timer
        return one;
    }();
    if (!seen)
        qFatal("PendingSteps: QTimer::singleShot is not seen on this Qt");
}

// The steps that fall due before `concern` runs out, each said as "what (its parent) in N ms":
// the QTimer::singleShot of this thread, and the timers and animations of `owner`'s tree and of
// every window's. Only the first is looked for unless `all`.
QStringList stepsDue(const QObject *owner, const QDeadlineTimer &concern, bool all)
{
    const qint64 left = concern.remainingTime();  // -1: no end
    const auto counts = [left](int due) { return due != NoStep && (left < 0 || due <= left); };
    QStringList due;
    for (int shot : singleShotsDue()) {
        if (counts(shot)) {
            due << QStringLiteral("QTimer::singleShot in %1 ms").arg(shot);
            if (!all)
                return due;
        }
    }
    QList<const QObject *> roots;
    if (owner)
        roots << owner;
    for (const QWidget *window : QApplication::topLevelWidgets())
        roots << window;
    for (const QObject *root : std::as_const(roots)) {
        QList<QObject *> tree = root->findChildren<QObject *>();
        tree.prepend(const_cast<QObject *>(root));
        for (const QObject *o : std::as_const(tree)) {
            if (!counts(dueIn(o)))
                continue;
            const QObject *parent = o->parent();
            due << QStringLiteral("%1 %2 (of %3 %4) in %5 ms")
                       .arg(QString::fromLatin1(o->metaObject()->className()), o->objectName(),
                            parent ? QString::fromLatin1(parent->metaObject()->className()) : QStringLiteral("nothing"),
                            parent ? parent->objectName() : QString())
                       .arg(dueIn(o));
            if (!all)
                return due;
        }
    }
    return due;
}

bool anyStepDue(const QObject *owner, const QDeadlineTimer &concern)
{
    return !stepsDue(owner, concern, false).isEmpty();
}

// Says what is still to come when a wait gives up.
bool gaveUp(const QObject *owner, const QDeadlineTimer &concern)
{
    qWarning().noquote() << "PendingSteps: steps still coming:" << stepsDue(owner, concern, true).join(QStringLiteral("; "));
    return false;
}

// True once every call queued before this one has run (the thread runs its queued calls in order).
bool runQueuedCalls(const QDeadlineTimer &deadline)
{
    QObject marker;
    bool reached = false;
    QMetaObject::invokeMethod(&marker, [&reached] { reached = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([&reached] { return reached; }, int(deadline.remainingTime()));
}

bool settleUntil(const QObject *owner, const QDeadlineTimer &concern, int timeoutMs)
{
    checkSingleShotsAreSeen();
    const QDeadlineTimer deadline(timeoutMs);
    const QPointer<const QObject> watched(owner);  // the steps may end the owner
    // A step may queue a call or start a timer; a queued call may start a timer: round after round
    // until a round finds nothing more.
    for (;;) {
        if (!runQueuedCalls(deadline))
            return gaveUp(watched, concern);
        if (!anyStepDue(watched, concern))
            return true;
        if (!QTest::qWaitFor([&watched, &concern] { return !anyStepDue(watched, concern); }, int(deadline.remainingTime())))
            return gaveUp(watched, concern);
    }
}

} // namespace

namespace PendingSteps {

bool any(const QObject *owner, Qt::FindChildOptions options)
{
    if (!owner)
        return false;
    const QList<QTimer *> timers = owner->findChildren<QTimer *>(options);
    return std::any_of(timers.cbegin(), timers.cend(), [](const QTimer *timer) { return isRunningSingleShot(timer); });
}

bool settle(const QObject *owner, int timeoutMs)
{
    return settleUntil(owner, QDeadlineTimer(QDeadlineTimer::Forever), timeoutMs);
}

bool settleWithin(const QObject *owner, int horizonMs, int timeoutMs)
{
    return settleUntil(owner, QDeadlineTimer(horizonMs), timeoutMs);
}

bool outlast(int delayMs, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QObject marker;
    bool fired = false;
    QTimer::singleShot(delayMs + delayMs / 20 + 1, Qt::PreciseTimer, &marker, [&fired] { fired = true; });
    if (!QTest::qWaitFor([&fired] { return fired; }, int(deadline.remainingTime())))
        return false;
    return runQueuedCalls(deadline);
}

} // namespace PendingSteps
