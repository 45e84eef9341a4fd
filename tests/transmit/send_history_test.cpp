/*
 * Checks the history of sent texts in three parts: what it keeps and in which order, how stepping
 * to older and newer texts moves and returns to the draft, and that encoding to one line and
 * decoding again loses nothing.
 */
#include "transmit/send_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace tarsimo::transmit {
namespace {

using namespace std::string_literals;

// Copies the texts in their kept order, the oldest at the front.
std::vector<std::string> Kept(const SendHistory& history) {
  return {history.Texts().begin(), history.Texts().end()};
}

TEST(SendHistory, KeepsTheLastFiftyDistinctTextsOfAUsefulSize) {
  SendHistory history;
  // Of t0 to t59 the last fifty stay, t10 to t59. Adding t30 again only moves it to the end, the
  // empty and the oversized text are refused, and the text of y's pushes out t10, so t11 is now
  // the oldest.
  for (int i = 0; i < 60; ++i)
    history.Add("t" + std::to_string(i));
  history.Add("t30");  // already kept: moves to the newest
  history.Add("");
  history.Add(std::string(SendHistory::kMaxTextBytes + 1, 'x'));
  history.Add(std::string(SendHistory::kMaxTextBytes, 'y'));
  const std::vector<std::string> kept = Kept(history);
  ASSERT_EQ(kept.size(), SendHistory::kCapacity);
  EXPECT_EQ(kept.front(), "t11");
  EXPECT_EQ(kept[kept.size() - 2], "t30");
  EXPECT_EQ(kept.back(), std::string(SendHistory::kMaxTextBytes, 'y'));
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "t30"), 1);
}

TEST(SendHistory, StepsFromTheNewestAndBackToTheDraft) {
  SendHistory history;
  EXPECT_EQ(history.Older("draft"), std::nullopt);
  EXPECT_EQ(history.Newer(), std::nullopt);
  history.Add("a");
  history.Add("b");
  EXPECT_EQ(history.Newer(), std::nullopt);
  EXPECT_EQ(history.Older("draft"), "b");
  EXPECT_EQ(history.Older("b, edited"), "a");  // the draft is the one of the first step
  // A step past the oldest text gives nothing and does not move, so the next newer one is still
  // "b".
  EXPECT_EQ(history.Older("a"), std::nullopt);
  EXPECT_EQ(history.Newer(), "b");
  EXPECT_EQ(history.Newer(), "draft");
  EXPECT_EQ(history.Newer(), std::nullopt);
  // A send ends the stepping: the next step starts from the newest again.
  EXPECT_EQ(history.Older("x"), "b");
  history.Add("c");
  EXPECT_EQ(history.Older("y"), "c");
}

TEST(SendHistory, TheStoredLineGivesBackEveryByte) {
  const std::vector<std::string> texts = {"plain", "a,b%c d", "\r\n\t;[x]=1"s, "\x00\xD6\xD0\xFF"s,
                                          "#"};
  SendHistory history;
  history.Restore(texts);
  const std::string line = SendHistory::Encode(history.Texts());
  // None of these separators may stand in the line as they are, though the texts contain them.
  EXPECT_EQ(line.find_first_of("\r\n ;=[]"), std::string::npos) << line;
  EXPECT_EQ(SendHistory::Decode(line), texts);
  EXPECT_TRUE(SendHistory::Decode("").empty());
  EXPECT_EQ(SendHistory::Encode({}), "");
}

}  // namespace
}  // namespace tarsimo::transmit
