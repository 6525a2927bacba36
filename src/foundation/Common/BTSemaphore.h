#pragma once

#include <semaphore.h>

// A counting semaphore with a timed probe, mirroring its count. Result codes: 0 for success, the
// system's error number otherwise; trywait answers 258 when no unit came in time.
class BTSemaphore {
public:
    static constexpr int TimedOut = 258;

    BTSemaphore() = default;
    ~BTSemaphore();
    BTSemaphore(const BTSemaphore &) = delete;
    BTSemaphore &operator=(const BTSemaphore &) = delete;

    int initialize(int count);
    // Blocks until a unit is free and takes it.
    int wait();
    // Waits at most mSeconds (whole seconds; the fraction is dropped) plus 1000 ns for a unit; a
    // unit that comes is given straight back, so this only tests availability.
    int trywait();
    int post();

    bool isWait() const { return m_isWait; }
    int mValue() const { return m_mValue; }
    void setMValue(int value) { m_mValue = value; }
    double mSeconds() const { return m_mSeconds; }
    void setMSeconds(double seconds) { m_mSeconds = seconds; }

private:
    sem_t m_msem{};
    bool m_made = false;
    int m_mValue = 0;
    double m_mSeconds = 0;
    bool m_isWait = false;
};
