#pragma once
// The samples the plot holds: per series the last `capacity` samples, oldest first,
// on the user-interface thread. Memory is about capacity × series × 24 bytes.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plot/plot_feed.h"
#include "plot/point_ring.h"

namespace tarsimo::plot {

inline constexpr std::size_t kDefaultSamplesHeld = 10000;
inline constexpr std::size_t kMaxSamplesHeld = 1000000;

struct Series {
  SeriesName name;
  PointRing points;
};

class SampleStore {
 public:
  explicit SampleStore(std::size_t capacity = kDefaultSamplesHeld) : capacity_(capacity) {}

  // Takes a batch of the feed; a batch of a later restart than the last empties the
  // store first.
  void Add(const FeedBatch& batch);
  // Keeps the series, drops their points.
  void Clear();
  void SetCapacity(std::size_t capacity);
  std::size_t Capacity() const { return capacity_; }

  const std::vector<Series>& AllSeries() const { return series_; }
  std::uint64_t Skipped() const { return skipped_; }
  // Changes with every point added or dropped and every series added.
  std::uint64_t Version() const { return version_; }

  // Comma-separated values: a header of "sample", "seconds" and each series' header
  // text, then one row per line held, with an empty cell where a series has no value
  // from that line. Numbers are written so that reading them back gives them exactly.
  std::string Csv(const std::function<std::string(const SeriesName&)>& headerText) const;

 private:
  std::size_t capacity_;
  std::vector<Series> series_;
  std::uint64_t skipped_ = 0;
  std::uint64_t restarts_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace tarsimo::plot
