#pragma once
// The last `capacity` points of one series, oldest first, with a summary of each
// block of kBlock consecutive points (its lowest and highest finite value), so that
// a plot of many points per pixel and the range of the values cost in proportion
// to the blocks, not the points.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace tarsimo::plot {

struct Point {
  double seconds;
  double value;
  std::uint64_t row;
};

struct PointBlock {
  double low = std::numeric_limits<double>::infinity();
  double high = -std::numeric_limits<double>::infinity();
  bool gap = false;  // a value that is not finite
};

class PointRing {
 public:
  static constexpr std::size_t kBlock = 64;

  explicit PointRing(std::size_t capacity);
  void Push(const Point& p);
  std::size_t Size() const { return points_.size(); }
  const Point& operator[](std::size_t i) const {
    const std::size_t at = head_ + i;
    return points_[at < points_.size() ? at : at - points_.size()];
  }
  void Clear();
  void SetCapacity(std::size_t capacity);
  // The lowest and highest finite value; false when no value is finite. Found again
  // only after the lowest or highest has been dropped.
  bool Range(double* low, double* high) const;

  // Calls point(p) for each point, oldest first.
  template <class F>
  void ForEach(F&& point) const {
    for (std::size_t i = head_; i < points_.size(); ++i)
      point(points_[i]);
    for (std::size_t i = 0; i < head_; ++i)
      point(points_[i]);
  }
  // The same, except that each whole block without a gap is one call of
  // block(first, last, summary).
  template <class P, class B>
  void ForEachBlock(P&& point, B&& block) const {
    const std::uint64_t first = pushed_ - Size();
    std::uint64_t i = first;
    auto at = [&](std::uint64_t index) -> const Point& { return (*this)[index - first]; };
    while (i < pushed_ && i % kBlock)
      point(at(i++));
    while (i + kBlock <= pushed_) {
      const PointBlock& summary = blocks_[(i / kBlock) % blocks_.size()];
      if (summary.gap) {
        for (const std::uint64_t end = i + kBlock; i < end; ++i)
          point(at(i));
        continue;
      }
      block(at(i), at(i + kBlock - 1), summary);
      i += kBlock;
    }
    while (i < pushed_)
      point(at(i++));
  }

 private:
  std::size_t capacity_;
  std::vector<Point> points_;
  std::size_t head_ = 0;  // the oldest, once full
  std::uint64_t pushed_ = 0;
  std::vector<PointBlock> blocks_;  // by block number, modulo their count
  mutable double low_ = std::numeric_limits<double>::infinity();
  mutable double high_ = -std::numeric_limits<double>::infinity();
  mutable bool stale_ = true;
};

}  // namespace tarsimo::plot
