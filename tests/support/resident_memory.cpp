/*
 * Multiplies the second field of statm, a count of pages, by the page size: 1000 pages of 4096
 * bytes give 4096000.
 */
#include "support/resident_memory.h"

#include <unistd.h>

#include <cstdio>

namespace tarsimo::testing {

std::size_t ResidentBytes() {
  long pages = 0;
  long resident = 0;
  if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<std::size_t>(resident) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace tarsimo::testing
