/*
 * Received passes each chunk to the splitter, which hands completed lines to Line; that parses
 * them, finds a series for each value through SeriesOf and appends samples to pending_, which Take
 * swaps out. Line, SeriesOf and Bound take no lock and rely on the public method that called them
 * holding mutex_, which is not recursive. Row numbers never fall along pending_, and Bound's
 * binary search depends on that.
 */
#include "plot/plot_feed.h"

#include <algorithm>
#include <utility>

#include "plot/number_line.h"

namespace tarsimo::plot {

PlotFeed::PlotFeed(std::size_t rowsHeld)
    : start_(std::chrono::steady_clock::now()), rowsHeld_(std::max<std::size_t>(rowsHeld, 1)) {}

void PlotFeed::Received(const char* data, std::size_t n) {
  std::lock_guard lock(mutex_);
  // Read under the lock, because Restart moves start_.
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  splitter_.Feed(std::string_view(data, n),
                 [&](std::string_view text, bool tooLong) { Line(text, tooLong, seconds); });
  Bound();
}

void PlotFeed::PortClosed() {
  std::lock_guard lock(mutex_);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  splitter_.Finish([&](std::string_view text, bool tooLong) { Line(text, tooLong, seconds); });
}

void PlotFeed::Joined(int lastByte) {
  std::lock_guard lock(mutex_);
  if (lastByte != -1 && lastByte != '\n') splitter_.SkipToLineEnd();
}

FeedBatch PlotFeed::Take() {
  std::lock_guard lock(mutex_);
  FeedBatch batch;
  // Copied rather than swapped, as the ids given out so far are indexes into this table and stay
  // in use.
  batch.series = series_;
  batch.samples.swap(pending_);
  batch.skipped = skipped_;
  batch.restarts = restarts_;
  return batch;
}

void PlotFeed::Restart() {
  std::lock_guard lock(mutex_);
  // Skipping at a line boundary would lose the whole next line, so it is done only within one.
  if (splitter_.InLine())
    splitter_.SkipToLineEnd();
  else
    splitter_.Reset();
  pending_.clear();
  start_ = std::chrono::steady_clock::now();
  rows_ = 0;
  skipped_ = 0;
  // Tells the taker that row numbers have begun again at 0.
  ++restarts_;
}

void PlotFeed::SetRowsHeld(std::size_t rows) {
  std::lock_guard lock(mutex_);
  rowsHeld_ = std::max<std::size_t>(rows, 1);
  Bound();
}

void PlotFeed::Line(std::string_view text, bool tooLong, double seconds) {
  // Whatever the first line holds, even when it is empty or too long, it uses up the one chance of
  // a header.
  const bool first = std::exchange(firstLine_, false);
  if (tooLong) {
    ++skipped_;
    return;
  }
  NumberLine parsed = ParseNumberLine(text);
  if (parsed.values.empty()) {
    const bool named = std::any_of(parsed.names.begin(), parsed.names.end(),
                                   [](const std::string& s) { return !s.empty(); });
    if (first && named)
      header_ = std::move(parsed.names);
    else
      ++skipped_;
    return;
  }
  bool any = false;
  for (const LineValue& v : parsed.values) {
    std::string name = v.name;
    int column = -1;
    if (name.empty()) {
      const auto c = static_cast<std::size_t>(v.column);
      if (c < header_.size() && !header_[c].empty())
        name = header_[c];
      else
        column = v.column;
    }
    const std::uint32_t id = SeriesOf(name, column);
    // Here kMaxSeries means no series, real ids being smaller. If this befalls every value of a
    // line, the line takes no row and counts as skipped.
    if (id == kMaxSeries) continue;
    pending_.push_back({id, rows_, seconds, v.value});
    any = true;
  }
  if (any)
    ++rows_;
  else
    ++skipped_;
}

std::uint32_t PlotFeed::SeriesOf(const std::string& name, int column) {
  auto found = [](const auto& map, const auto& key) -> std::uint32_t {
    const auto it = map.find(key);
    return it == map.end() ? kMaxSeries : it->second;
  };
  std::uint32_t id = name.empty() ? found(byColumn_, column) : found(byName_, name);
  // Once the table is full, known series still resolve and new ones get kMaxSeries.
  if (id != kMaxSeries || series_.size() >= kMaxSeries) return id;
  id = static_cast<std::uint32_t>(series_.size());
  series_.push_back({name, column});
  if (name.empty())
    byColumn_[column] = id;
  else
    byName_[name] = id;
  return id;
}

void PlotFeed::Bound() {
  // Trimmed once it spans a quarter more rows than held, so that trimming costs a
  // few steps a sample.
  if (pending_.empty() || rows_ - pending_.front().row <= rowsHeld_ + rowsHeld_ / 4) return;
  // This cannot go below zero, since rows_ exceeds rowsHeld_ once the test above is passed. With
  // 10000 rows held, trimming starts when the span passes 12500 and cuts it back to 10000.
  const std::uint64_t oldestKept = rows_ - rowsHeld_;
  const auto keep = std::partition_point(pending_.begin(), pending_.end(),
                                         [&](const FeedSample& s) { return s.row < oldestKept; });
  pending_.erase(pending_.begin(), keep);
}

}  // namespace tarsimo::plot
