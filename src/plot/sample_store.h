#pragma once
// The samples the plot holds: per series the last `capacity` samples, oldest first,
// on the user-interface thread. Memory is capacity × series × 24 bytes at most.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "plot/plot_feed.h"

namespace tarsimo::plot {

inline constexpr std::size_t kDefaultSamplesHeld = 10000;
inline constexpr std::size_t kMaxSamplesHeld = 1000000;

struct Point {
  double seconds;
  double value;
  std::uint64_t row;
};

// The last `capacity` points pushed, oldest first, and the range of their finite
// values (found again only after the lowest or highest has been dropped).
class PointRing {
 public:
  explicit PointRing(std::size_t capacity) : capacity_(capacity) {}
  void Push(const Point& p);
  std::size_t Size() const { return points_.size(); }
  const Point& operator[](std::size_t i) const {
    const std::size_t at = head_ + i;
    return points_[at < points_.size() ? at : at - points_.size()];
  }
  void Clear();
  void SetCapacity(std::size_t capacity);
  // False when no value is finite.
  bool Range(double* low, double* high) const;
  // Calls f(point) for each point, oldest first.
  template <class F>
  void ForEach(F&& f) const {
    for (std::size_t i = head_; i < points_.size(); ++i)
      f(points_[i]);
    for (std::size_t i = 0; i < head_; ++i)
      f(points_[i]);
  }

 private:
  std::size_t capacity_;
  std::vector<Point> points_;
  std::size_t head_ = 0;  // the oldest, once full
  mutable double low_ = std::numeric_limits<double>::infinity();
  mutable double high_ = -std::numeric_limits<double>::infinity();
  mutable bool stale_ = true;
};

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
