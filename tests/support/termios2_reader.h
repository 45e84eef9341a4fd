#pragma once
// Reads a terminal's settings with TCGETS2 (rates of any value). Kept apart because
// the kernel's termios2 headers clash with <termios.h>.

#include "support/pty_device.h"

namespace tarsimo::testing {

SlaveTermios readTermios2(int fd);

}  // namespace tarsimo::testing
