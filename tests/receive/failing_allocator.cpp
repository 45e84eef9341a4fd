/*
 * Replaces the program's global operator new and delete with versions built on malloc and free, so
 * that one allocation can be made to fail. FailAllocation arms a countdown, Allocate takes one off
 * for each request while armed, and StopFailingAllocations disarms it and reports whether the
 * failure happened.
 */
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace tarsimo::receive::test {
namespace {

std::atomic<bool> armed{false};
std::atomic<std::size_t> countdown{0};
std::atomic<bool> reached{false};

void* Allocate(std::size_t size) {
  if (armed.load(std::memory_order_relaxed)) {
    // fetch_sub gives the value before the subtraction: with n = 2, two allocations pass and the
    // third fails.
    if (countdown.fetch_sub(1) == 0) {
      armed = false;
      reached = true;
      return nullptr;
    }
  }
  // malloc(0) may return null, which would look like exhausted memory.
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void FailAllocation(std::size_t n) {
  reached = false;
  countdown = n;
  armed = true;
}

bool StopFailingAllocations() {
  armed = false;
  return reached;
}

}  // namespace tarsimo::receive::test

using tarsimo::receive::test::Allocate;

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
