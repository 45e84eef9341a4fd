// The main window's outer frame under a real window manager: it lands exactly on
// the bounds the settings file holds at every start (or, for bounds out of reach, just
// within reach), so start and close cycles that change nothing leave the stored
// bounds as they were, and a window started maximised is restored to the stored
// bounds.

#include "desktop_fixture.h"
#include "settings/ini_file.h"

namespace tarsimo::testing {
namespace {

QString Text(const std::optional<QRect>& r) {
  if (!r) return QStringLiteral("no frame");
  return QStringLiteral("%1,%2 %3x%4").arg(r->x()).arg(r->y()).arg(r->width()).arg(r->height());
}

class WindowBoundsTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    program = Install(QStringLiteral(TARSIMO_PROGRAM));
  }

  // Form/Left, Top, Width and Height of the settings file as a rectangle.
  QRect StoredBounds() const {
    const settings::IniFile ini(settingsPath.toStdString());
    return {ini.ReadInteger("Form", "Left", -1), ini.ReadInteger("Form", "Top", -1),
            ini.ReadInteger("Form", "Width", -1), ini.ReadInteger("Form", "Height", -1)};
  }
  std::int32_t Stored(const char* section, const char* key) const {
    return settings::IniFile(settingsPath.toStdString()).ReadInteger(section, key, -999);
  }

  // Waits until the frame of `window` covers `bounds`; the failure names where it is.
  ::testing::AssertionResult FrameBecomes(XClient::Window window, const QRect& bounds) {
    std::optional<QRect> frame;
    if (WaitFor([&] { return (frame = x->FrameOf(window)) == bounds; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "frame at " << Text(frame).toStdString() << ", wanted " << Text(bounds).toStdString();
  }

  // One start and close that changes nothing: the frame lands on `bounds`, and the
  // close stores them again.
  void StartAndClose(const QRect& bounds) {
    auto run = Run(program);
    const XClient::Window window = MainWindowOf(*run);
    ASSERT_NE(window, 0u) << run->Output().toStdString();
    EXPECT_TRUE(FrameBecomes(window, bounds));
    // A window of the program beside the main one is a box that keeps it open.
    ASSERT_TRUE(CloseUntilEnded(*run, window))
        << "windows of the program: " << x->WindowsOf(run->pid()).size();
    EXPECT_TRUE(run->EndedWell()) << run->Output().toStdString();
    EXPECT_EQ(StoredBounds(), bounds);
  }

  QString program;
};

TEST_F(WindowBoundsTest, TheFrameLandsOnTheStoredBoundsAtEveryStart) {
  struct Case {
    const char* name;
    QByteArray lines;
    QRect bounds;
  };
  const Case cases[] = {
      // The default size 500 × 300 raised by the minimum.
      {"first start", {}, {100, 100, 670, 490}},
      {"stored bounds",
       "[Form]\r\nTop=120\r\nLeft=150\r\nWidth=700\r\nHeight=500\r\n",
       {150, 120, 700, 500}},
      {"too small", "[Form]\r\nTop=7\r\nLeft=16\r\nWidth=300\r\nHeight=800\r\n", {16, 7, 670, 800}},
      // Below the 1280 × 1024 screen: moved up until 50 pixels of it show.
      {"out of reach",
       "[Form]\r\nTop=2147483647\r\nLeft=150\r\nWidth=700\r\nHeight=500\r\n",
       {150, 974, 700, 500}},
      // Wider than a window can be: shrunk to the screen and placed on it.
      {"far too wide",
       "[Form]\r\nTop=120\r\nLeft=150\r\nWidth=100000\r\nHeight=500\r\n",
       {0, 120, 1280, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(c.lines);
    for (int cycle = 0; cycle < 6; ++cycle) {
      SCOPED_TRACE(cycle);
      StartAndClose(c.bounds);
      if (HasFailure()) return;
    }
  }
}

TEST_F(WindowBoundsTest, AMaximisedStartIsRestoredToTheStoredBounds) {
  const QRect bounds(150, 120, 700, 500);
  WriteSettings(
      "[Form]\r\nTop=120\r\nLeft=150\r\nWidth=700\r\nHeight=500\r\n"
      "[parameter]\r\nInitMax=1\r\n");
  {
    auto run = Run(program);
    const XClient::Window window = MainWindowOf(*run);
    ASSERT_NE(window, 0u) << run->Output().toStdString();
    ASSERT_TRUE(WaitFor([&] { return x->Maximised(window); }));
    std::optional<QRect> maximised;
    ASSERT_TRUE(WaitFor([&] {
      maximised = x->FrameOf(window);
      return maximised && maximised->width() > bounds.width();
    })) << Text(maximised).toStdString();

    x->Restore(window);
    ASSERT_TRUE(WaitFor([&] { return !x->Maximised(window); }));
    EXPECT_TRUE(FrameBecomes(window, bounds));
    ASSERT_TRUE(CloseUntilEnded(*run, window));
    EXPECT_TRUE(run->EndedWell()) << run->Output().toStdString();
  }
  EXPECT_EQ(StoredBounds(), bounds);
  EXPECT_EQ(Stored("parameter", "InitMax"), 0);
  StartAndClose(bounds);
}

}  // namespace
}  // namespace tarsimo::testing
