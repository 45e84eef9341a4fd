#pragma once
// Runs the Qt event loop of the calling thread until a condition holds or the time
// is up; returns whether the condition held.

#include <chrono>
#include <functional>

namespace tarsimo::testing {

bool pumpUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
// Runs the event loop for the whole duration.
void pumpFor(std::chrono::milliseconds duration);

}  // namespace tarsimo::testing
