#pragma once
// Waits of the tests, on the calling thread. A limit only bounds a failure, so the
// one default is generous for a loaded machine; no test may depend on the machine's
// speed.

#include <chrono>
#include <functional>

namespace tarsimo::testing {

inline constexpr std::chrono::milliseconds kWaitLimit = std::chrono::seconds(30);

// Runs the thread's events until `condition` holds or the limit is up; returns
// whether it held. Returns at once, running no event, when it holds already.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = kWaitLimit);

// Polls `condition` as a busy thread would, running no event, until it holds or the
// limit is up; returns whether it held.
bool SleepUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = kWaitLimit);

// Runs the thread's events for the whole duration, and the events already waiting at
// least once however late this thread runs.
void RunEventsFor(std::chrono::milliseconds duration);

}  // namespace tarsimo::testing
