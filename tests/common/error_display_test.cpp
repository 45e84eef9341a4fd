/*
 * Checks how an exception's message becomes the text of an error box, first as plain strings and
 * then with real message boxes on the screen. The box tests share a fixture that sets the
 * application's display name, which they expect as the title. In each of them a ModalWatcher
 * records the box and answers it, since a modal box would otherwise block the test.
 */
#include "common/error_display.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <stdexcept>

#include "common/failure_hint.h"
#include "support/modal_watcher.h"

namespace tarsimo {
namespace {

TEST(DefaultHandlerText, AddsFullStopOnlyAfterCharactersSortingAfterIt) {
  struct Case {
    std::string message;
    std::string shown;
  };
  // The last byte is compared with "." (0x2E): "?" is 0x3F and gets a stop, "-" is 0x2D and gets
  // none. The final byte F3 must count as 243; as a signed char it would be negative and lose its
  // stop. An empty message has no last byte and stays empty.
  const Case cases[] = {
      {"ie_Open - device already open", "ie_Open - device already open."},
      {"Done.", "Done."},
      {"Really?", "Really?."},   // "?" sorts after "."
      {"range 1-", "range 1-"},  // "-" sorts before "."
      {"'' is not a valid integer value", "'' is not a valid integer value."},
      {"", ""},
      {"\xB4\xED\xCE\xF3", "\xB4\xED\xCE\xF3."},  // ends in a double-byte character
  };
  for (const Case& c : cases)
    EXPECT_EQ(DefaultHandlerText(c.message), c.shown) << c.message;
}

// Carries its two texts in different encodings: the message is code page 936 bytes, as the last
// check below shows, while the hint is UTF-8.
struct HintedFailure : std::runtime_error, FailureHint {
  HintedFailure(const char* message, std::string hint) : std::runtime_error(message) {
    setHint(std::move(hint));
  }
};

TEST(ExceptionBoxText, ShowsTheHintAsASecondLineUnderTheMessage) {
  EXPECT_EQ(ExceptionBoxText(HintedFailure("ie_Open - device already open",
                                           "/dev/ttyUSB0 正被进程 1234（minicom）使用。")),
            QStringLiteral(
                "ie_Open - device already open.\n/dev/ttyUSB0 正被进程 1234（minicom）使用。"));
  // An empty hint adds no line break either.
  EXPECT_EQ(ExceptionBoxText(HintedFailure("Permission denied", "")),
            QStringLiteral("Permission denied."));
  EXPECT_EQ(ExceptionBoxText(std::runtime_error("\xB4\xED\xCE\xF3")), QStringLiteral("错误."));
}

class MessageBoxes : public ::testing::Test {
 protected:
  void SetUp() override { QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarsimo")); }
};

TEST_F(MessageBoxes, GuardShowsEscapedExceptionAsErrorAndGoesOn) {
  // Must exist before the box opens, because the call that shows it returns only after the watcher
  // has answered.
  testing::ModalWatcher watcher;
  bool after = false;
  const bool ended =
      RunGuarded([] { throw std::runtime_error("ie_BadId - Specified comport doesn't exist"); });
  after = true;
  EXPECT_FALSE(ended);
  EXPECT_TRUE(after);
  ASSERT_EQ(watcher.Seen().size(), 1u);
  const testing::SeenModal& box = watcher.Seen()[0];
  EXPECT_EQ(box.title, QStringLiteral("Tarsimo"));
  EXPECT_EQ(box.text, QStringLiteral("ie_BadId - Specified comport doesn't exist."));
  EXPECT_EQ(box.icon, QMessageBox::Critical);
  EXPECT_EQ(box.buttonCount, 1);

  // A function that returns normally gives true, and the count stays at the one box seen before.
  EXPECT_TRUE(RunGuarded([] {}));
  EXPECT_EQ(watcher.Seen().size(), 1u);
}

TEST_F(MessageBoxes, ExceptionMessagesAreCodePage936) {
  testing::ModalWatcher watcher;
  // "错误" in code page 936.
  RunGuarded([] { throw std::runtime_error("\xB4\xED\xCE\xF3"); });
  ASSERT_EQ(watcher.Seen().size(), 1u);
  EXPECT_EQ(watcher.Seen()[0].text, QStringLiteral("错误."));
}

TEST_F(MessageBoxes, SystemMessageIsCentredWithoutIcon) {
  testing::ModalWatcher watcher;
  ShowSystemMessage(QStringLiteral("串口不存在或被占用。"));
  ASSERT_EQ(watcher.Seen().size(), 1u);
  const testing::SeenModal& box = watcher.Seen()[0];
  EXPECT_EQ(box.title, QStringLiteral("Tarsimo"));
  EXPECT_EQ(box.text, QStringLiteral("串口不存在或被占用。"));
  EXPECT_EQ(box.icon, QMessageBox::NoIcon);
  EXPECT_EQ(box.buttonCount, 1);
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Allows two pixels in all, x and y together, since the centre of a rectangle with an even side
  // is rounded.
  EXPECT_LE((box.frame.center() - centre).manhattanLength(), 2);
}

}  // namespace
}  // namespace tarsimo
