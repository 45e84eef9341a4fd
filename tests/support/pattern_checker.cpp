/*
 * The position in the pattern lives in taken_ and carries over between triggers, so one lost byte
 * shifts all later comparisons.
 */
#include "support/pattern_checker.h"

#include "support/byte_pattern.h"

namespace tarsimo::testing {

port::TApdComPort::TriggerHandler PatternChecker::Handler() {
  return [this](port::TApdComPort& cp, std::uint16_t, std::uint16_t, std::uint16_t data) {
    for (int i = 0; i < data; ++i) {
      if (static_cast<char>(cp.PortReadByte()) != PatternByte(taken_)) ++mismatches_;
      ++taken_;
    }
  };
}

}  // namespace tarsimo::testing
