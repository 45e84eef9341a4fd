/*
 * One mutex guards the whole state, and each method holds it for its full body, so a test sees the
 * lines and the recorded calls in step. While a refusal is set, the four overrides return it and
 * leave the lines and the call list as they were. The descriptor is ignored.
 */
#include "support/fake_modem_lines.h"

namespace tarsimo::testing {

void FakeModemLines::Refuse(int error) {
  std::lock_guard lock(mutex_);
  refusal_ = error;
}

void FakeModemLines::SetInput(int lines) {
  std::lock_guard lock(mutex_);
  input_ = lines;
}

int FakeModemLines::Output() const {
  std::lock_guard lock(mutex_);
  return output_;
}

bool FakeModemLines::Breaking() const {
  std::lock_guard lock(mutex_);
  return breaking_;
}

std::vector<FakeModemLines::Call> FakeModemLines::Calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

void FakeModemLines::ForgetCalls() {
  std::lock_guard lock(mutex_);
  calls_.clear();
}

int FakeModemLines::Reads() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

int FakeModemLines::Read(int, int* lines) {
  std::lock_guard lock(mutex_);
  // Counted ahead of the refusal check, so refused reads count too.
  ++reads_;
  if (refusal_ != 0) return refusal_;
  *lines = input_ | output_;
  return 0;
}

int FakeModemLines::Raise(int, int lines) {
  std::lock_guard lock(mutex_);
  if (refusal_ != 0) return refusal_;
  output_ |= lines;
  calls_.push_back({Kind::Raise, lines});
  return 0;
}

int FakeModemLines::Drop(int, int lines) {
  std::lock_guard lock(mutex_);
  if (refusal_ != 0) return refusal_;
  // Clears just the given bits: with output 6, dropping 2 leaves 4.
  output_ &= ~lines;
  calls_.push_back({Kind::Drop, lines});
  return 0;
}

int FakeModemLines::SetBreak(int, bool on) {
  std::lock_guard lock(mutex_);
  if (refusal_ != 0) return refusal_;
  breaking_ = on;
  calls_.push_back({on ? Kind::BreakOn : Kind::BreakOff, 0});
  return 0;
}

}  // namespace tarsimo::testing
