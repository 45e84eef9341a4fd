#pragma once
// Runs the Qt event loop of the calling thread until a condition holds or the time
// is up; returns whether the condition held. The limits only bound a failure, so
// they are generous for a loaded machine.

#include <chrono>
#include <functional>

namespace tarsimo::testing {

bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(30));
// Polls the condition as a busy thread would, running no event, until it holds or
// the time is up; returns whether it held.
bool sleepUntil(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(30));
// Runs the event loop for the whole duration.
void pumpFor(std::chrono::milliseconds duration);

}  // namespace tarsimo::testing
