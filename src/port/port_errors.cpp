/*
 * Turns a failed opening into the exception for its kind, and a system error number into its text.
 * The exceptions carry fixed messages, except EPortIO, which takes the one it is given.
 */
#include <cstring>

#include "open_outcome.h"
#include "port/com_port.h"

namespace tarsimo::port {

ENoPortSelected::ENoPortSelected()
    : EPortError("The ComNumber property of the TApdComPort has not been set") {}
EBadId::EBadId() : EPortError("ie_BadId - Specified comport doesn't exist") {}
EAlreadyOpen::EAlreadyOpen() : EPortError("ie_Open - device already open") {}
EOutputBufferTooSmall::EOutputBufferTooSmall() : EPortError("Output buffer too small for block") {}
EPortIO::EPortIO(const std::string& systemMessage) : EPortError(systemMessage) {}

void throwOpenFailure(const OpenOutcome& outcome) {
  switch (outcome.kind) {
    case OpenOutcome::Kind::BadId:
      throw EBadId();
    case OpenOutcome::Kind::AlreadyOpen:
      throw EAlreadyOpen();
    // Any other kind ends here, Opened included, so call this only with a failure.
    default:
      throw EPortIO(outcome.systemMessage);
  }
}

std::string systemMessage(int errorNumber) {
  // The returned string copies the text before buffer goes out of scope.
  char buffer[256];
  // GNU strerror_r: returns the text, which may or may not live in buffer.
  return ::strerror_r(errorNumber, buffer, sizeof buffer);
}

}  // namespace tarsimo::port
