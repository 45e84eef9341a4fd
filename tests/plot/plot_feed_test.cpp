// The plot's taker of the received bytes: lines in any pieces, the header, skipped
// lines, the series' limit, restarts, joining a running port and the bound on what
// waits for the window.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "plot/plot_feed.h"
#include "plot/sample_store.h"
#include "port/receive_fanout.h"

namespace tarsimo::plot {
namespace {

void Send(PlotFeed& feed, const std::string& bytes) {
  feed.Received(bytes.data(), bytes.size());
}

// The samples of a batch as "series:row:value".
std::vector<std::string> Samples(const FeedBatch& batch) {
  std::vector<std::string> out;
  for (const FeedSample& s : batch.samples) {
    char value[40];
    std::snprintf(value, sizeof value, "%g", s.value);
    out.push_back(std::to_string(s.series) + ":" + std::to_string(s.row) + ":" + value);
  }
  return out;
}

std::vector<std::string> Names(const FeedBatch& batch) {
  std::vector<std::string> out;
  for (const SeriesName& s : batch.series)
    out.push_back(s.name.empty() ? "#" + std::to_string(s.column) : s.name);
  return out;
}

TEST(PlotFeedTest, PiecesOfAnySizeGiveTheSamplesOfTheWholeLines) {
  std::string text = "t,h\r\n";
  for (int i = 0; i < 500; ++i)
    text += std::to_string(i) + "," + std::to_string(-i) + (i % 7 ? "\r\n" : "\n") +
            (i % 50 ? "" : "junk\r\n");
  PlotFeed whole;
  Send(whole, text);
  const FeedBatch expected = whole.Take();
  ASSERT_EQ(expected.samples.size(), 1000u);
  EXPECT_EQ(expected.skipped, 10u);

  std::mt19937 random(7);
  PlotFeed pieces;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t n = std::min<std::size_t>(text.size() - at, random() % 9);
    Send(pieces, text.substr(at, n));
    at += n;
  }
  const FeedBatch got = pieces.Take();
  EXPECT_EQ(Samples(got), Samples(expected));
  EXPECT_EQ(Names(got), (std::vector<std::string>{"t", "h"}));
  EXPECT_EQ(got.skipped, expected.skipped);
}

TEST(PlotFeedTest, HeaderNamesColumnsThatPairsOfTheSameNameShare) {
  PlotFeed feed;
  Send(feed, "temp hum\n1 2 3\nhum=5 other=6\nlater words\n\n");
  const FeedBatch batch = feed.Take();
  EXPECT_EQ(Names(batch), (std::vector<std::string>{"temp", "hum", "#2", "other"}));
  EXPECT_EQ(Samples(batch),
            (std::vector<std::string>{"0:0:1", "1:0:2", "2:0:3", "1:1:5", "3:1:6"}));
  // Words after the first line and the empty line are skipped.
  EXPECT_EQ(batch.skipped, 2u);
}

TEST(PlotFeedTest, AFirstLineWithANumberIsNoHeader) {
  PlotFeed feed;
  Send(feed, "1,2\ntemp,hum\n3,4\n");
  const FeedBatch batch = feed.Take();
  EXPECT_EQ(Names(batch), (std::vector<std::string>{"#0", "#1"}));
  EXPECT_EQ(batch.samples.size(), 4u);
  EXPECT_EQ(batch.skipped, 1u);
}

TEST(PlotFeedTest, TooLongLinesAndSeriesBeyondTheLimitAreLeftOut) {
  PlotFeed feed;
  Send(feed, std::string(LineSplitter::kMaxLineBytes + 1, '1'));
  Send(feed, "\n5\n");
  std::string many;
  for (std::size_t i = 0; i < kMaxSeries + 10; ++i)
    many += "s" + std::to_string(i) + "=1 ";
  Send(feed, many + "\n");
  for (std::size_t i = kMaxSeries; i < kMaxSeries + 2; ++i)
    Send(feed, "s" + std::to_string(i) + "=1\n");
  const FeedBatch batch = feed.Take();
  EXPECT_EQ(batch.series.size(), kMaxSeries);
  // The long line and the lines of series beyond the limit only.
  EXPECT_EQ(batch.skipped, 3u);
  EXPECT_EQ(batch.samples.front().value, 5);
}

TEST(PlotFeedTest, AClosingPortEndsTheLineBegun) {
  PlotFeed feed;
  Send(feed, "1\n2");
  feed.PortClosed();
  Send(feed, "3\n");
  EXPECT_EQ(Samples(feed.Take()), (std::vector<std::string>{"0:0:1", "0:1:2", "0:2:3"}));
}

TEST(PlotFeedTest, RestartDropsWhatWaitsAndNumbersAgainFromZero) {
  PlotFeed feed;
  Send(feed, "a,b\n1,2\n3,4\nx\n5");
  feed.Restart();
  // "6,7" ends the line "5" begun before the restart: it goes with it.
  Send(feed, "6,7\n8,9\n");
  FeedBatch batch = feed.Take();
  EXPECT_EQ(Samples(batch), (std::vector<std::string>{"0:0:8", "1:0:9"}));
  EXPECT_EQ(Names(batch), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(batch.skipped, 0u);
  EXPECT_EQ(batch.restarts, 1u);
  // Between two lines, nothing is dropped.
  feed.Restart();
  Send(feed, "10,11\n");
  batch = feed.Take();
  EXPECT_EQ(Samples(batch), (std::vector<std::string>{"0:0:10", "1:0:11"}));
  EXPECT_EQ(batch.restarts, 2u);
}

// A plot that joins a running port through the port's fan-out of takers.
TEST(PlotFeedTest, JoiningWithinALineStartsAfterItsEnd) {
  struct Case {
    const char* before;  // handed to the takers before the plot joins
    bool closedBetween;  // the port closes after the plot joined, then the rest comes
    const char* after;
    std::vector<std::string> samples;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"", false, "1,2\n", {"0:0:1", "1:0:2"}, {"#0", "#1"}},
      {"9,9\r\n", false, "1,2\n", {"0:0:1", "1:0:2"}, {"#0", "#1"}},
      {"9,", false, "9\n1,2\n", {"0:0:1", "1:0:2"}, {"#0", "#1"}},
      // The tail of a line of numbers is no header.
      {"7,8,temp,", false, "hum\n1,2\n", {"0:0:1", "1:0:2"}, {"#0", "#1"}},
      {"t,h\n", false, "1,2\n", {"0:0:1", "1:0:2"}, {"#0", "#1"}},
      {"9,", true, "t,h\n1,2\n", {"0:0:1", "1:0:2"}, {"t", "h"}},
  };
  for (const Case& c : cases) {
    port::ReceiveFanout takers;
    takers.Received(c.before, std::strlen(c.before));
    auto feed = std::make_shared<PlotFeed>();
    takers.Add(feed);
    if (c.closedBetween) takers.PortClosed();
    takers.Received(c.after, std::strlen(c.after));
    const FeedBatch batch = feed->Take();
    EXPECT_EQ(Samples(batch), c.samples) << c.before;
    EXPECT_EQ(Names(batch), c.names) << c.before;
    EXPECT_EQ(batch.skipped, 0u) << c.before;
  }
}

TEST(PlotFeedTest, WhatWaitsKeepsAtLeastTheRowsHeld) {
  PlotFeed feed(100);
  for (int i = 0; i < 1000; ++i)
    Send(feed, std::to_string(i) + "," + std::to_string(i) + "\n");
  const FeedBatch batch = feed.Take();
  ASSERT_GE(batch.samples.size(), 200u);
  EXPECT_LE(batch.samples.size(), 250u + 2);
  EXPECT_EQ(batch.samples.back().row, 999u);
  SampleStore store(100);
  store.Add(batch);
  for (const Series& s : store.AllSeries()) {
    ASSERT_EQ(s.points.Size(), 100u);
    EXPECT_EQ(s.points[0].value, 900);
  }
}

}  // namespace
}  // namespace tarsimo::plot
