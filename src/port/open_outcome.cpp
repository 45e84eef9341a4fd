#include "open_outcome.h"

#include <cstring>

namespace tarsimo::port {

void throwOpenFailure(const OpenOutcome& outcome) {
  switch (outcome.kind) {
    case OpenOutcome::Kind::BadId:
      throw EBadId();
    case OpenOutcome::Kind::AlreadyOpen:
      throw EAlreadyOpen();
    default:
      throw EPortIO(outcome.systemMessage);
  }
}

std::string systemMessage(int errorNumber) {
  char buffer[256];
  // GNU strerror_r: returns the text, which may or may not live in buffer.
  return ::strerror_r(errorNumber, buffer, sizeof buffer);
}

}  // namespace tarsimo::port
