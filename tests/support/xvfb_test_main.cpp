/*
 * Picks Qt's platform by whether Xvfb came up, then runs the tests inside a QApplication.
 */
#include "support/xvfb_test_main.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace tarsimo::testing {
namespace {
const VirtualDisplay* display = nullptr;
}  // namespace

// Valid only once main has set the pointer, so not during static initialization.
const VirtualDisplay& TestDisplay() {
  return *display;
}

}  // namespace tarsimo::testing

int main(int argc, char** argv) {
  const tarsimo::testing::VirtualDisplay server;
  tarsimo::testing::display = &server;
  if (server.Running()) {
    qputenv("DISPLAY", server.Name().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  int result = 0;
  {
    // The inner block destroys the application while Xvfb still runs.
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    result = RUN_ALL_TESTS();
  }
  return result;
}
