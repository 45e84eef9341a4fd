#pragma once
// Makes one chosen allocation of this test program fail with std::bad_alloc, so a
// test can run out of memory at every step of an operation in turn.

#include <cstddef>

namespace tarsimo::receive::test {

// From now on the allocation numbered `n` (0 = the next one) fails, once.
void FailAllocation(std::size_t n);
// No allocation fails any more. Whether the chosen one was reached.
bool StopFailingAllocations();

}  // namespace tarsimo::receive::test
