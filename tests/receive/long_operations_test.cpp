// Search and save of a view larger than one window: they go window by window, with
// the window's events between windows, and find and write what one pass would.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "receive/find_step.h"
#include "receive/save_view.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {
namespace {

// Two and a half windows, so a full search crosses two window ends and finishes in a partly filled
// window.
constexpr std::size_t kSize = 2 * kFindWindow + kFindWindow / 2;
// Agrees with the filler up to its last byte, so a comparison fails only at the very end.
const std::string kNeedle = std::string(254, 'a') + "b";

// Overwrites the last two bytes of each 1000, first 998 and 999, with a line break, so the text
// keeps the requested size.
std::string Filler(std::size_t size) {
  std::string text(size, 'a');  // every window is a worst case for a naive search
  for (std::size_t i = 1000; i < size; i += 1000)
    text.replace(i - 2, 2, "\r\n");
  return text;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  // The fatal ASSERT form cannot be used in a function that returns a value.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

TEST(LongFind, FindsAcrossWindowsWhatOneSearchFinds) {
  // The matches lie inside the first window, across its end, and in the third window.
  for (const std::size_t at : {std::size_t{100}, kFindWindow - 3, 2 * kFindWindow + 5}) {
    SCOPED_TRACE(at);
    textedit::ByteTextModel view;
    std::string text = Filler(kSize);
    text.replace(at, kNeedle.size(), kNeedle);
    view.SetText(text);
    int steps = 0;
    std::vector<QString> messages;
    EXPECT_TRUE(FindDialog1Find(
        view, kNeedle, [&](const QString& m) { messages.push_back(m); },
        [&](double) { return ++steps > 0; }));
    EXPECT_EQ(view.SelStart(), at);
    EXPECT_EQ(view.SelLength(), kNeedle.size());
    // One call for each window passed before the match. A match at kFindWindow - 3 gives 0,
    // because it starts in the first window even though it ends in the second.
    EXPECT_EQ(steps, static_cast<int>(at / kFindWindow));
    EXPECT_TRUE(messages.empty());
  }
}

TEST(LongFind, CancelLeavesTheViewAsItWasAndShowsNothing) {
  textedit::ByteTextModel view;
  view.SetText(Filler(kSize));
  // A miss would reset the selection to 0, so a selection at 10 tells a cancelled search from a
  // failed one; both return false.
  view.SetSelStart(10);
  view.SetSelLength(2);
  std::vector<QString> messages;
  EXPECT_FALSE(FindDialog1Find(
      view, kNeedle, [&](const QString& m) { messages.push_back(m); },
      [](double) { return false; }));
  EXPECT_EQ(view.SelStart(), 10u);
  EXPECT_EQ(view.SelLength(), 2u);
  EXPECT_TRUE(messages.empty());
}

TEST(LongFind, AViewCutMeanwhileIsSearchedAgainFromTheTop) {
  textedit::ByteTextModel view;
  std::string text = Filler(kSize);
  text.replace(kFindWindow + 10, kNeedle.size(), kNeedle);
  view.SetText(text);
  bool cut = false;
  EXPECT_TRUE(FindDialog1Find(
      view, kNeedle, [](const QString&) {},
      [&](double) {
        // The match moves from kFindWindow + 10 to 5, inside the part already searched, so
        // carrying on from the old offset would miss it.
        if (!cut) view.RemovePrefix(kFindWindow + 5);  // the receive view at its capacity
        cut = true;
        return true;
      }));
  EXPECT_EQ(view.SelStart(), 5u);
}

class LongSave : public ::testing::Test {
 protected:
  // The document as one pass without breaks writes it.
  QByteArray OnePass(const textedit::ByteTextModel& view) {
    const QString onePass = dir.filePath(QStringLiteral("one-pass.rtf"));
    EXPECT_TRUE(SaveViewAsRtf(view, onePass));
    return ReadAll(onePass);
  }
  // Has to stay above path, whose initialiser uses it; members are built in order of declaration.
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("view.txt"));
};

TEST_F(LongSave, WindowByWindowWritesTheViewAsItWasWhenTheSaveBegan) {
  textedit::ByteTextModel view;
  std::string text = Filler(kSize);
  text.replace(kFindWindow - 1, 2, "\xD6\xD0");  // a character across a window's end
  view.SetText(text);
  // Taken before the windowed save, whose callback adds lines to the view.
  const QByteArray expected = OnePass(view);
  int steps = 0;
  EXPECT_TRUE(SaveViewAsRtf(view, path, [&](double) {
    ++steps;
    view.AddLine("arrived meanwhile");
    return true;
  }));
  // Calls come between windows and not after the last: exactly two windows of text would give 1.
  EXPECT_EQ(steps, static_cast<int>((text.size() - 1) / kSaveWindow));
  EXPECT_TRUE(ReadAll(path) == expected);
}

TEST_F(LongSave, CancelKeepsTheOldFile) {
  {
    // The inner block closes the file, and so writes it out, before the save uses the same path.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
  }
  textedit::ByteTextModel view;
  view.SetText(Filler(kSize));
  EXPECT_FALSE(SaveViewAsRtf(view, path, [](double) { return false; }));
  EXPECT_EQ(ReadAll(path), QByteArray("old"));
}

TEST_F(LongSave, AViewCutMeanwhileIsWrittenAgainFromItsStart) {
  textedit::ByteTextModel view;
  view.SetText(Filler(kSize));
  bool cut = false;
  EXPECT_TRUE(SaveViewAsRtf(view, path, [&](double) {
    // The cut makes the output produced so far out of date, so the result is compared with a
    // one-pass save of the shortened view.
    if (!cut) view.RemovePrefix(kSaveWindow / 2);
    cut = true;
    return true;
  }));
  EXPECT_TRUE(ReadAll(path) == OnePass(view));
}

}  // namespace
}  // namespace tarsimo::receive
