// The sample store: the last samples per series, their range, and the CSV of what
// it holds.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "plot/plot_feed.h"
#include "plot/sample_store.h"

namespace tarsimo::plot {
namespace {

// The caller owns the feed, so several batches can come from one feed, with a Restart between
// them.
FeedBatch Batch(const std::string& lines, PlotFeed& feed) {
  feed.Received(lines.data(), lines.size());
  return feed.Take();
}

// A series without a name is headed by its column counted from one: column 0 gives "col1".
std::string Header(const SeriesName& s) {
  return s.name.empty() ? "col" + std::to_string(s.column + 1) : s.name;
}

// The CSV without its seconds, which depend on the clock.
std::string WithoutSeconds(const std::string& csv) {
  std::string out;
  std::size_t at = 0;
  while (at < csv.size()) {
    // Every line has to end in CR LF, the last one included, as the step of end + 2 counts on
    // finding the pair.
    const std::size_t end = csv.find("\r\n", at);
    const std::string line = csv.substr(at, end - at);
    const std::size_t first = line.find(',');
    const std::size_t second = line.find(',', first + 1);
    // The second comma is kept and the first goes with the seconds: "0,0.01,1,2" becomes "0,1,2".
    out += line.substr(0, first) + line.substr(second) + "\n";
    at = end + 2;
  }
  return out;
}

TEST(SampleStoreTest, CsvHasOneRowPerLineWithEmptyCellsAndExactNumbers) {
  PlotFeed feed;
  SampleStore store;
  // The quotes around x are part of its name, so the CSV doubles them inside a quoted cell.
  store.Add(Batch("a=1 b=2\nb=0.1\na=-3e-300,\"x\"=4\nnan,inf,-inf\n", feed));
  store.Add(Batch("words\n", feed));
  EXPECT_EQ(WithoutSeconds(store.Csv(Header)),
            "sample,a,b,\"\"\"x\"\"\",col1,col2,col3\n"
            "0,1,2,,,,\n"
            "1,,0.1,,,,\n"
            "2,-3e-300,,4,,,\n"
            "3,,,,nan,inf,-inf\n");
  // A line without a value counts as skipped and gets no row above.
  EXPECT_EQ(store.Skipped(), 1u);
}

TEST(SampleStoreTest, KeepsTheLastSamplesPerSeriesAndTheirRange) {
  PlotFeed feed;
  SampleStore store(3);
  // Five lines go into room for three: 100 and -100 drop out, and the range has to shrink to what
  // is left.
  store.Add(Batch("100,1\n-100,2\n5,3\n6,nan\n7,inf\n", feed));
  const PointRing& first = store.AllSeries()[0].points;
  ASSERT_EQ(first.Size(), 3u);
  EXPECT_EQ(first[0].value, 5);
  EXPECT_EQ(first[2].value, 7);
  double low = 0, high = 0;
  ASSERT_TRUE(first.Range(&low, &high));
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 7);
  // Not a number and infinities are in the store and out of the range.
  const PointRing& second = store.AllSeries()[1].points;
  EXPECT_TRUE(std::isnan(second[1].value));
  ASSERT_TRUE(second.Range(&low, &high));
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 3);

  store.SetCapacity(2);
  EXPECT_EQ(first.Size(), 2u);
  EXPECT_EQ(first[0].value, 6);
  // More room brings nothing back: 6 and 7 are still there, and 8, 9 and 10 fill it up to five.
  store.SetCapacity(5);
  store.Add(Batch("8,1\n9,2\n10,3\n", feed));
  EXPECT_EQ(first.Size(), 5u);
  EXPECT_EQ(first[0].value, 6);
  EXPECT_EQ(first[4].value, 10);
}

TEST(SampleStoreTest, ClearKeepsTheSeriesAndARestartEmptiesTheStore) {
  PlotFeed feed;
  SampleStore store;
  store.Add(Batch("a=1 b=2\n", feed));
  store.Clear();
  EXPECT_EQ(store.AllSeries().size(), 2u);
  EXPECT_EQ(store.AllSeries()[0].points.Size(), 0u);
  store.Add(Batch("a=3\n", feed));
  feed.Restart();
  store.Add(Batch("b=4\n", feed));
  // The batch after the restart drops a=3 and is numbered from 0 again, while the column of a
  // stays, with an empty cell.
  EXPECT_EQ(WithoutSeconds(store.Csv(Header)), "sample,a,b\n0,,4\n");
}

}  // namespace
}  // namespace tarsimo::plot
