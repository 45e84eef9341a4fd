#pragma once
// For widget tests that run on a real X server: their main() (xvfb_test_main.cpp)
// starts an Xvfb of the test's own before the QApplication, which then runs on
// Qt's xcb platform there. Without Xvfb the application runs offscreen and the
// tests skip (SkipUnlessXvfb).

#include "support/virtual_display.h"

namespace tarsimo::testing {

// The X server the application runs on (not running when Xvfb is missing or failed).
const VirtualDisplay& TestDisplay();

}  // namespace tarsimo::testing

// In a test or its SetUp: skips when Xvfb is not installed, fails when it is but did
// not start.
#define SKIP_UNLESS_XVFB()                                                                \
  do {                                                                                    \
    if (!::tarsimo::testing::TestDisplay().Running()) {                                   \
      if (!::tarsimo::testing::VirtualDisplay::Installed())                               \
        GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb, scripts/setup.sh): " \
                        "what the window system shows is not checked";                    \
      FAIL() << ::tarsimo::testing::TestDisplay().Failure().toStdString();                \
    }                                                                                     \
  } while (false)
