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

// A panel draws its text itself; what it shows must be what a plain label with the
// same frame, indent and font shows, for a counter, a Chinese message, a text wider
// than the panel, and rich text (which the panel leaves to the label).
TEST(StatusBar, PanelsShowTheirTextAsALabelWould) {
  TStatusBar bar;
  bar.resize(700, TStatusBar::kHeight);
  QFont font(QStringLiteral("WenQuanYi Zen Hei Mono"));
  font.setPixelSize(12);
  bar.setFont(font);
  bar.show();
  const QString texts[] = {QStringLiteral("接收：1234567"), QStringLiteral("串口未打开。"),
                           QStringLiteral("端口 COM1 已打开 9600,N,8,1 并且这一行比面板更宽更宽"),
                           QStringLiteral("<b>rich</b> text"), QString()};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    bar.SetPanelText(0, text);
    bar.SetPanelText(2, text);
    EXPECT_TRUE(WaitUntil([&] { return bar.Panel(0)->text() == text; }));
    for (const int index : {0, 2}) {
      QLabel* panel = bar.Panel(index);
      QLabel label;
      label.setFont(panel->font());
      label.setFrameStyle(panel->frameStyle());
      label.setIndent(panel->indent());
      label.setFixedSize(panel->size());
      label.setText(text);
      const auto picture = [](QWidget* w) {
        return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
      };
      EXPECT_TRUE(picture(panel) == picture(&label)) << "panel " << index;
    }
  }
}

}  // namespace
}  // namespace tarsimo::app
