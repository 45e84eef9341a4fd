/*
 * Gives the port's exceptions their texts: four have a fixed message for what(), while EPortIO
 * passes on the one it is given.
 */
#include "port/port_types.h"

namespace tarsimo::port {

ENoPortSelected::ENoPortSelected()
    : EPortError("The ComNumber property of the TApdComPort has not been set") {}
EBadId::EBadId() : EPortError("ie_BadId - Specified comport doesn't exist") {}
EAlreadyOpen::EAlreadyOpen() : EPortError("ie_Open - device already open") {}
EOutputBufferTooSmall::EOutputBufferTooSmall() : EPortError("Output buffer too small for block") {}
EPortIO::EPortIO(const std::string& systemMessage) : EPortError(systemMessage) {}

}  // namespace tarsimo::port
