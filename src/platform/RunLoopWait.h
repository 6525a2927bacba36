#pragma once

#include <functional>

// Waits on the current thread until a condition holds, in steps, with a limit, while events keep
// flowing (timers, network answers and UI keep working during the wait).
namespace RunLoopWait {

// Answers true when the condition held within `limitMs`, false when the limit was reached.
bool waitUntil(const std::function<bool()> &condition, int limitMs, int stepMs = 10);
// Lets events flow for `ms` milliseconds.
void spin(int ms);

} // namespace RunLoopWait
