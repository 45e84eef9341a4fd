#pragma once
// The result of opening the device on the worker's thread, carried back to the
// user-interface thread, where a failure becomes the matching exception.

#include <string>

#include "port/control_lines.h"
#include "port/port_types.h"

namespace tarsimo::port {

struct OpenOutcome {
  enum class Kind { Opened, BadId, AlreadyOpen, SystemError };
  Kind kind = Kind::Opened;
  std::string systemMessage;  // for SystemError
  std::string hint;           // what stands in the way and what to do (UTF-8), if known
  AppliedSettings applied;
  InputLines inputLines;  // as read at the opening

  static OpenOutcome failure(Kind kind, std::string message = {}) {
    OpenOutcome o;
    o.kind = kind;
    o.systemMessage = std::move(message);
    return o;
  }
};

// Throws the exception that stands for a failed outcome.
[[noreturn]] void throwOpenFailure(const OpenOutcome& outcome);

// The system's own text for an error number.
std::string systemMessage(int errorNumber);

}  // namespace tarsimo::port
