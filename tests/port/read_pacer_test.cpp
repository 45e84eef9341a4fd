// How long the worker rests after a read: the port's gathering span for a slow line,
// less on a faster one so that the kernel's buffer never fills meanwhile, and none
// for a line too fast to pace or a read that found that buffer full.
#include <gtest/gtest.h>

#include "port/read_pacer.h"

namespace tarsimo::port {
namespace {

using namespace std::chrono_literals;

TEST(ReadPacerTest, RestFollowsTheRateOfTheBytesJustRead) {
  struct Case {
    const char* name;
    std::size_t taken;
    std::chrono::nanoseconds since;
    std::chrono::milliseconds span;
    std::chrono::milliseconds rest;
  };
  const Case cases[] = {
      {"a lone byte after a quiet spell", 1, 10s, 16ms, 16ms},
      {"a byte a millisecond", 3, 3ms, 3ms, 3ms},
      {"92 KB/s, gathered for a frame", 1472, 16ms, 16ms, 16ms},
      {"1 MB/s rests until 2 KiB wait", 2000, 2ms, 16ms, 2ms},
      {"1 MB/s within a short span", 3000, 3ms, 3ms, 2ms},
      {"too fast for a millisecond's rest", 3000, 1ms, 16ms, 0ms},
      {"the kernel's buffer was full", ReadPacer::kKernelFull, 100ms, 16ms, 0ms},
      {"no gathering", 1, 10s, 0ms, 0ms},
      {"nothing read", 0, 10s, 16ms, 0ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReadPacer::Rest(c.taken, c.since, c.span), c.rest);
  }
}

}  // namespace
}  // namespace tarsimo::port
