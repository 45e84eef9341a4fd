/*
 * Moves batches from the feed into one ring of points per series and writes the held points out as
 * CSV text. Series are only ever appended, so the index by which a sample names its series stays
 * valid across batches and clears. New points and a changed skipped count raise a version number
 * that a viewer compares to see whether to redraw.
 */
#include "plot/sample_store.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tarsimo::plot {

void SampleStore::Add(const FeedBatch& batch) {
  if (batch.restarts != restarts_) {
    Clear();
    restarts_ = batch.restarts;
  }
  // The series must exist before the loop below indexes them. With 2 held and 3 in the batch,
  // batch.series[2] is appended.
  while (series_.size() < batch.series.size())
    series_.push_back({batch.series[series_.size()], PointRing(capacity_)});
  for (const FeedSample& s : batch.samples)
    series_[s.series].points.Push({s.seconds, s.value, s.row});
  if (!batch.samples.empty() || skipped_ != batch.skipped) ++version_;
  skipped_ = batch.skipped;
}

void SampleStore::Clear() {
  for (Series& s : series_)
    s.points.Clear();
  skipped_ = 0;
  ++version_;
}

void SampleStore::SetCapacity(std::size_t capacity) {
  capacity_ = capacity;
  for (Series& s : series_)
    s.points.SetCapacity(capacity);
  ++version_;
}

namespace {

void AppendNumber(std::string& out, double v) {
  if (std::isnan(v)) {
    out += "nan";
    return;
  }
  if (std::isinf(v)) {
    out += v < 0 ? "-inf" : "inf";
    return;
  }
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, error == std::errc() ? end : buffer);
}

// Text with a comma, quote or line break is put in quotes and its own quotes are doubled: a"b
// becomes "a""b".
void AppendCell(std::string& out, const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

}  // namespace

std::string SampleStore::Csv(
    const std::function<std::string(const SeriesName&)>& headerText) const {
  std::string out = "sample,seconds";
  for (const Series& s : series_) {
    out += ',';
    AppendCell(out, headerText(s.name));
  }
  out += "\r\n";
  // The series' points are in row order: merge them row by row.
  std::vector<std::size_t> next(series_.size(), 0);
  constexpr std::uint64_t kNone = std::numeric_limits<std::uint64_t>::max();
  for (;;) {
    std::uint64_t row = kNone;
    double seconds = 0;
    // Finds the lowest row not yet written. Rows 1, 3 in one series and 2, 3 in another come out
    // as 1, 2, 3.
    for (std::size_t i = 0; i < series_.size(); ++i) {
      const PointRing& ring = series_[i].points;
      if (next[i] < ring.Size() && ring[next[i]].row < row) {
        row = ring[next[i]].row;
        seconds = ring[next[i]].seconds;
      }
    }
    if (row == kNone) break;
    out += std::to_string(row);
    out += ',';
    AppendNumber(out, seconds);
    for (std::size_t i = 0; i < series_.size(); ++i) {
      out += ',';
      const PointRing& ring = series_[i].points;
      // Advancing the series that hold this row uses the row up, which is what lets the outer loop
      // end.
      if (next[i] < ring.Size() && ring[next[i]].row == row)
        AppendNumber(out, ring[next[i]++].value);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace tarsimo::plot
