// A cleared view's text leaves the view at once and is freed a slice at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "receive/text_release.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {
namespace {

// Keeps the three arguments of each TextChanged call as one row, so a test can check both the
// number of calls and their values.
struct Changes : textedit::ByteTextModel::Listener {
  std::vector<std::vector<std::size_t>> seen;
  void TextChanged(std::size_t p, std::size_t r, std::size_t i) override {
    seen.push_back({p, r, i});
  }
  void SelectionChanged() override {}
};

TEST(TextRelease, TheViewEmptiesAtOnceAndItsTextIsFreedInSlices) {
  struct Case {
    const char* name;
    std::vector<std::size_t> clears;  // the view's size at each clear
    int slices;                       // ReleaseSome calls until all is freed
  };
  constexpr std::size_t kSlice = TextRelease::kSliceBytes;
  // Each text is freed by itself: kSlice + 10 bytes take two calls and the 3000 bytes one more.
  const Case cases[] = {
      {"an empty view", {0}, 0},
      {"less than a slice", {1000}, 1},
      {"two slices and a bit", {2 * kSlice + 1}, 3},
      {"a second clear before the first is freed", {kSlice + 10, 3000}, 3},
  };
  for (const Case& c : cases) {
    TextRelease release;
    textedit::ByteTextModel view;
    Changes changes;
    view.SetListener(&changes);
    std::size_t held = 0;
    for (std::size_t size : c.clears) {
      view.SetText(std::string(size, 'x'));
      view.SetSelection(std::min<std::size_t>(size, 3), 0);
      // Setting the text and the selection may notify as well, and only the calls made by Take are
      // to be counted.
      changes.seen.clear();
      release.Take(view);
      EXPECT_EQ(view.Size(), 0u) << c.name;
      EXPECT_EQ(view.Caret(), 0u) << c.name;
      EXPECT_EQ(view.SelLength(), 0u) << c.name;
      if (size == 0) {
        EXPECT_TRUE(changes.seen.empty()) << c.name;
      } else {
        ASSERT_EQ(changes.seen.size(), 1u) << c.name;
        EXPECT_EQ(changes.seen[0], (std::vector<std::size_t>{0, size, 0})) << c.name;
      }
      held += size;
      EXPECT_EQ(release.HeldBytes(), held) << c.name;
    }
    // New text goes in before anything is freed, to show that the slices come from the taken text
    // alone.
    view.SetText("after");
    int slices = 0;
    while (release.ReleaseSome())
      ++slices;
    // ReleaseSome returns false on the call that frees the last slice: 2 * kSlice + 1 bytes give
    // true, true, false, hence the + 1. With nothing held it still takes one call to get false,
    // hence the max with 1.
    EXPECT_EQ(slices + 1, std::max(c.slices, 1)) << c.name;
    EXPECT_EQ(release.HeldBytes(), 0u) << c.name;
    EXPECT_FALSE(release.ReleaseSome()) << c.name;
    EXPECT_EQ(view.Text(), "after") << c.name;
    // `changes` is destroyed before `view`, so the view must let go of the pointer first.
    view.SetListener(nullptr);
  }
}

}  // namespace
}  // namespace tarsimo::receive
