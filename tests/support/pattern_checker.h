#pragma once
// A trigger handler that takes every byte a trigger announces and checks it against
// the byte pattern (support/byte_pattern.h), from the stream's start on.

#include <cstddef>

#include "port/com_port.h"

namespace tarsimo::testing {

class PatternChecker {
 public:
  // The handler to give the port; it uses this checker, which must outlive it.
  port::TApdComPort::TriggerHandler Handler();

  // The bytes taken so far, and how many of them differed from the pattern.
  std::size_t Taken() const { return taken_; }
  std::size_t Mismatches() const { return mismatches_; }

 private:
  std::size_t taken_ = 0;
  std::size_t mismatches_ = 0;
};

}  // namespace tarsimo::testing
