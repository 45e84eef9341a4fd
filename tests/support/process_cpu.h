#pragma once
// The CPU time this process has used, for the checks that a wait does not spin.

namespace tarsimo::testing {

// Seconds of user and system time of the whole process so far.
double ProcessCpuSeconds();

}  // namespace tarsimo::testing
