#pragma once
// The resident memory of this process, for the memory bounds of the soak and the
// benchmarks.

#include <cstddef>

namespace tarsimo::testing {

// Bytes of this process's memory that are resident now (from /proc/self/statm); 0
// when it cannot be read.
std::size_t ResidentBytes();

}  // namespace tarsimo::testing
