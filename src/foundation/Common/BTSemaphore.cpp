/*
 * Wraps an unnamed POSIX semaphore private to this process. Until initialize succeeds, wait and
 * post answer EINVAL and trywait answers TimedOut, without touching the semaphore.
 */
#include "foundation/Common/BTSemaphore.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <ctime>

BTSemaphore::~BTSemaphore()
{
    if (m_made)
        sem_destroy(&m_msem);
    m_mValue = -1;
}

int BTSemaphore::initialize(int count)
{
    if (m_made || count < 0)
        return EINVAL;
    if (sem_init(&m_msem, 0, unsigned(count)) != 0)
        return errno;
    m_made = true;
    m_mValue = count;
    return 0;
}

int BTSemaphore::wait()
{
    if (!m_made)
        return EINVAL;
    int result;
    // A signal handler can interrupt the wait with EINTR while no unit was taken, so it is started
    // again.
    do {
        result = sem_wait(&m_msem);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return errno;
    --m_mValue;
    m_isWait = true;
    return 0;
}

int BTSemaphore::trywait()
{
    if (!m_made)
        return TimedOut;
    timespec deadline{};
    // sem_timedwait takes an absolute CLOCK_REALTIME moment, not a duration.
    clock_gettime(CLOCK_REALTIME, &deadline);
    // Whole seconds only; a limit beyond any real wait (or not a number) is bounded, not overflowed.
    const double whole = std::floor(m_mSeconds);
    deadline.tv_sec += whole > 0 ? time_t(std::min(whole, 1.0e9)) : 0;
    deadline.tv_nsec += 1000;
    // tv_nsec must stay below one second or the call fails: 999999500 + 1000 becomes one second
    // more and 500 ns.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    int result;
    do {
        result = sem_timedwait(&m_msem, &deadline);
    } while (result != 0 && errno == EINTR);
    if (result != 0)
        return TimedOut;
    --m_mValue;
    // Raises the mirrored count again, which evens out the decrement above.
    post();
    return 0;
}

int BTSemaphore::post()
{
    if (!m_made)
        return EINVAL;
    if (sem_post(&m_msem) != 0)
        return errno;
    ++m_mValue;
    m_isWait = false;
    return 0;
}
