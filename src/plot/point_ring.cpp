#include "plot/point_ring.h"

#include <algorithm>

namespace tarsimo::plot {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparisons with NaN are false, and infinities are left out.
void Widen(double value, double* low, double* high) {
  if (value < *low && value > -kInf) *low = value;
  if (value > *high && value < kInf) *high = value;
}

}  // namespace

PointRing::PointRing(std::size_t capacity)
    // The block of the oldest point, partly dropped, and the block being filled.
    : capacity_(capacity), blocks_(capacity / kBlock + 2) {}

void PointRing::Push(const Point& p) {
  if (capacity_ == 0) return;
  if (points_.size() < capacity_) {
    // Grown by doubling up to the capacity and no further, so that a full ring
    // takes capacity points and not up to twice as many.
    if (points_.size() == points_.capacity())
      points_.reserve(std::min(capacity_, std::max<std::size_t>(kBlock, 2 * points_.size())));
    points_.push_back(p);
  } else {
    const double dropped = points_[head_].value;
    if (dropped == low_ || dropped == high_) stale_ = true;
    points_[head_] = p;
    head_ = head_ + 1 == points_.size() ? 0 : head_ + 1;
  }
  PointBlock& block = blocks_[(pushed_ / kBlock) % blocks_.size()];
  if (pushed_ % kBlock == 0) block = PointBlock{};
  ++pushed_;
  Widen(p.value, &block.low, &block.high);
  block.gap = block.gap || !(p.value > -kInf && p.value < kInf);
  Widen(p.value, &low_, &high_);
}

bool PointRing::Range(double* low, double* high) const {
  if (stale_) {
    low_ = kInf;
    high_ = -kInf;
    ForEachBlock([this](const Point& p) { Widen(p.value, &low_, &high_); },
                 [this](const Point&, const Point&, const PointBlock& b) {
                   low_ = std::min(low_, b.low);
                   high_ = std::max(high_, b.high);
                 });
    stale_ = false;
  }
  *low = low_;
  *high = high_;
  return low_ <= high_;
}

void PointRing::Clear() {
  points_.clear();
  points_.shrink_to_fit();
  head_ = 0;
  pushed_ = 0;
  stale_ = true;
}

void PointRing::SetCapacity(std::size_t capacity) {
  std::vector<Point> kept;
  const std::size_t n = std::min(Size(), capacity);
  kept.reserve(n);
  for (std::size_t i = Size() - n; i < Size(); ++i)
    kept.push_back((*this)[i]);
  *this = PointRing(capacity);
  for (const Point& p : kept)
    Push(p);
}

}  // namespace tarsimo::plot
