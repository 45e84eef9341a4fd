/*
 * Checks the plain functions behind completing text in a list box and reading a parity from its
 * index. The text before the highlight is what the user typed, and the first entry beginning with
 * it is the completion. No widget is needed, as text, positions and lists are passed in.
 */
#include "portsetup/completion.h"

#include <gtest/gtest.h>

#include "portsetup/parity_table.h"

namespace tarsimo::portsetup {
namespace {

// The numbers are the highlight's start and length: start 1 and length 4 in "pEven" leave "p".
// With length 0 the start is ignored.
TEST(TextBeforeHighlight, IsTheWholeTextWithoutHighlight) {
  EXPECT_EQ(TextBeforeHighlight("pEven", 1, 4), "p");
  EXPECT_EQ(TextBeforeHighlight("pEven", 0, 5), "");
  EXPECT_EQ(TextBeforeHighlight("Com1", 2, 0), "Com1");  // caret inside, nothing highlighted
  EXPECT_EQ(TextBeforeHighlight("", 0, 0), "");
}

// The match must be at the beginning: "2" finds 2400 at index 4, passing over 19200. Longer text
// narrows it, from "1" at 0 to "12" at 3. Empty text matches the first entry, and -1 means none.
TEST(FirstEntryBeginningWith, FindsTheFirstInListOrderWithoutRegardToCase) {
  const QStringList ports = {"Com1", "Com2", "Com3", "Com4",  "Com5",  "Com6",
                             "Com7", "Com8", "Com9", "Com10", "Com11", "Com12"};
  const QStringList bauds = {"150",  "300",   "600",   "1200",  "2400",  "4800",
                             "9600", "19200", "38400", "57600", "115200"};
  const QStringList parities = {"pEven", "pMark", "pNone", "pOdd", "pSpace"};
  struct Case {
    const QStringList* entries;
    QString typed;
    int found;
  };
  const Case cases[] = {
      {&parities, "p", 0},    {&parities, "P", 0},      {&parities, "po", 3}, {&parities, "POD", 3},
      {&parities, "podd", 3}, {&parities, "poddd", -1}, {&parities, "ps", 4}, {&parities, "x", -1},
      {&bauds, "2", 4},       {&bauds, "25", -1},       {&bauds, "1", 0},     {&bauds, "12", 3},
      {&bauds, "11", 10},     {&ports, "c", 0},         {&ports, "com1", 0},  {&ports, "Com12", 11},
      {&ports, "Com13", -1},  {&ports, "", 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FirstEntryBeginningWith(*c.entries, c.typed), c.found) << c.typed.toStdString();
}

TEST(ParityFromIndex, FollowsTheAlphabeticalListAndDefaultsToNone) {
  const std::pair<int, port::TParity> cases[] = {
      {0, port::pEven},  {1, port::pMark},  {2, port::pNone}, {3, port::pOdd},
      {4, port::pSpace}, {-1, port::pNone}, {5, port::pNone}, {1000, port::pNone}};
  for (auto [index, parity] : cases)
    EXPECT_EQ(ParityFromIndex(index), parity) << index;
}

}  // namespace
}  // namespace tarsimo::portsetup
