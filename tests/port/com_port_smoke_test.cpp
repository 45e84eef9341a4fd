/*
 * Opens the port, passes five bytes each way between it and the fixture's device, then checks that
 * it closes again.
 */
#include "port_fixture.h"

namespace tarsimo::port::testing {
namespace {

TEST_F(PortTest, BytesFlowBothWays) {
  port.SetOpen(true);
  ASSERT_TRUE(port.Open());
  device->write("hello");
  ASSERT_TRUE(receiveCount(5));
  EXPECT_EQ(received, "hello");
  port.PortWriteText("world");
  EXPECT_EQ(device->read(5, 2s), "world");
  port.SetOpen(false);
  EXPECT_FALSE(port.Open());
}

}  // namespace
}  // namespace tarsimo::port::testing
