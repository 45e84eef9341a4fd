#pragma once
// A failure that can tell the user more than its message: one line of advice (what
// stands in the way and what to do), shown under the message wherever the message
// is shown. The message itself stays as it is, so that callers can compare it.
// The hint is built from the system's own names (paths, users, programs), so it is
// UTF-8, unlike messages, which are the program's code page 936 bytes.

#include <exception>
#include <string>

namespace tarsimo {

class FailureHint {
 public:
  virtual ~FailureHint() = default;
  const std::string& hint() const { return hint_; }  // empty when there is none
  void setHint(std::string hint) { hint_ = std::move(hint); }

 private:
  std::string hint_;
};

// The hint an exception carries, or nothing.
inline std::string HintOf(const std::exception& e) {
  const auto* hinted = dynamic_cast<const FailureHint*>(&e);
  return hinted ? hinted->hint() : std::string();
}

}  // namespace tarsimo
