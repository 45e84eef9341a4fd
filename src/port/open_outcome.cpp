#include "open_outcome.h"

#include <cstring>

namespace tarsimo::port {

namespace {

template <typename Failure>
[[noreturn]] void throwWithHint(Failure failure, const std::string& hint) {
  failure.setHint(hint);
  throw failure;
}

}  // namespace

void throwOpenFailure(const OpenOutcome& outcome) {
  switch (outcome.kind) {
    case OpenOutcome::Kind::BadId:
      throwWithHint(EBadId(), outcome.hint);
    case OpenOutcome::Kind::AlreadyOpen:
      throwWithHint(EAlreadyOpen(), outcome.hint);
    default:
      throwWithHint(EPortIO(outcome.systemMessage), outcome.hint);
  }
}

std::string systemMessage(int errorNumber) {
  char buffer[256];
  // GNU strerror_r: returns the text, which may or may not live in buffer.
  return ::strerror_r(errorNumber, buffer, sizeof buffer);
}

}  // namespace tarsimo::port
