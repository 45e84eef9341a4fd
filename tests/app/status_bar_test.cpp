// The status bar's panels take a stream of texts at most once a frame; what they read
// back is always the text last written, and the panel shows it in the end.
#include "app/status_bar.h"

#include <gtest/gtest.h>

#include <QLabel>

#include "support/event_pump.h"

namespace tarsimo::app {
namespace {

using tarsimo::testing::WaitUntil;

TEST(StatusBar, PanelsShowTheLastOfManyTexts) {
  TStatusBar bar;
  bar.show();
  for (int i = 0; i <= 1000; ++i) {
    bar.SetPanelText(2, QStringLiteral("接收：") + QString::number(i));
    EXPECT_EQ(bar.PanelText(2), QStringLiteral("接收：") + QString::number(i));
  }
  bar.SetPanelText(1, QStringLiteral("发送：7"));
  EXPECT_TRUE(WaitUntil([&] { return bar.Panel(2)->text() == QStringLiteral("接收：1000"); }));
  EXPECT_TRUE(WaitUntil([&] { return bar.Panel(1)->text() == QStringLiteral("发送：7"); }));
  EXPECT_EQ(bar.Panel(0)->text(), QString());
}

}  // namespace
}  // namespace tarsimo::app
