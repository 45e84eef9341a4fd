#include <gtest/gtest.h>

#include <QCoreApplication>

// Tests that need Qt's event loop but no widget share one QCoreApplication for the
// whole run.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
