/*
 * Adds the user and system times of all threads, with the microseconds turned into fractions of a
 * second.
 */
#include "support/process_cpu.h"

#include <sys/resource.h>

namespace tarsimo::testing {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace tarsimo::testing
