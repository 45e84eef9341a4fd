/*
 * Keeps the list of undo steps in two phases, so that nothing can throw once the text has changed.
 * Prepare builds the strings and decides whether the edit starts a step, joins the newest one or
 * cannot be kept; Commit then stores that decision. A Pending that extends the newest step relies
 * on that step, so no other change to the history may come between the two calls. Throughout,
 * bytes_ is the sum of the removed bytes held, and reach_ belongs to the newest step.
 */
#include "undo_history.h"

#include <algorithm>
#include <utility>

namespace tarsimo::textedit {

std::size_t UndoHistory::ReachAfter(const Step& step) noexcept {
  // Where the older steps' reach lies once this edit is made: unmoved before the
  // edit, shifted after it, and inside the edited bytes when it fell among the
  // removed ones (undoing this step puts those back first).
  const std::size_t h = step.reachBefore;
  const std::size_t removed = step.removed.size();
  std::size_t moved;
  if (h <= step.position) {
    moved = h;
  } else if (h >= step.position + removed) {
    moved = h - removed + step.inserted;
  } else {
    moved = step.position + step.inserted;
  }
  // The edit's own end counts too: with reach 10, replacing 3 bytes at 4 by 5 gives max(12, 9) =
  // 12, while an old reach of 2 gives 9.
  return std::max(moved, step.position + step.inserted);
}

UndoHistory::Pending UndoHistory::Prepare(std::size_t position, std::string removed,
                                          std::size_t removedLength, std::size_t inserted,
                                          EditKind kind) const {
  Pending pending;
  if (removedLength > maxBytes_) {
    pending.mode = Pending::Mode::kUnrecordable;
    return pending;
  }
  if (runOpen_ && !steps_.empty()) {
    const Step& top = steps_.back();
    if (kind == EditKind::kTyping && top.kind == EditKind::kTyping && removed.empty() &&
        position == top.position + top.inserted) {
      pending.step.inserted = inserted;
      pending.mode = Pending::Mode::kMoreTyping;
      return pending;
    }
    const bool singleDeletion = inserted == 0 && !removed.empty() && removed.size() <= 2;
    if (kind == EditKind::kDelete && top.kind == EditKind::kDelete && top.singleCharacters &&
        top.inserted == 0 && singleDeletion) {
      if (position + removed.size() == top.position) {  // Backspace
        // The copy keeps reachBefore and singleCharacters, so the merged step still counts as
        // single deletions once it holds more than two bytes. Backspacing c, then b, from "abc"
        // gives "bc" at 1.
        pending.step = top;
        pending.step.position = position;
        pending.step.removed = std::move(removed) + top.removed;
        pending.mode = Pending::Mode::kReplaceTop;
        return pending;
      }
      if (position == top.position) {  // Delete
        pending.step = top;
        pending.step.removed += removed;
        pending.mode = Pending::Mode::kReplaceTop;
        return pending;
      }
    }
  }
  pending.step.position = position;
  pending.step.singleCharacters = inserted == 0 && !removed.empty() && removed.size() <= 2;
  pending.step.removed = std::move(removed);
  pending.step.inserted = inserted;
  pending.step.kind = kind;
  pending.step.reachBefore = reach_;
  return pending;
}

void UndoHistory::Commit(Pending&& pending) noexcept {
  using Mode = Pending::Mode;
  if (pending.mode == Mode::kUnrecordable) {
    Clear();
    return;
  }
  if (pending.mode == Mode::kMoreTyping) {
    steps_.back().inserted += pending.step.inserted;
    // Recomputed from the step's own reachBefore with the larger count, not added to the current
    // reach.
    reach_ = ReachAfter(steps_.back());
    return;
  }
  if (pending.mode == Mode::kNewStep && steps_.size() == steps_.capacity()) {
    // Growing the table could fail; make room by forgetting the oldest step instead.
    try {
      // One place beyond maxSteps_, because the new step is pushed before the oldest is dropped.
      steps_.reserve(std::min(maxSteps_ + 1, steps_.size() * 2 + 8));
    } catch (...) {
    }
    if (steps_.size() == steps_.capacity()) {
      if (steps_.empty()) return;
      bytes_ -= steps_.front().removed.size();
      steps_.erase(steps_.begin());
    }
  }
  // Must come before the moves below, which take the removed string whose length it reads.
  reach_ = ReachAfter(pending.step);
  if (pending.mode == Mode::kReplaceTop) {
    bytes_ -= steps_.back().removed.size();
    steps_.back() = std::move(pending.step);
  } else {
    steps_.push_back(std::move(pending.step));
  }
  bytes_ += steps_.back().removed.size();
  const EditKind kind = steps_.back().kind;
  runOpen_ = kind == EditKind::kTyping || kind == EditKind::kDelete;
  std::size_t drop = 0;
  std::size_t bytes = bytes_;
  // The byte limit spares the newest step, which merged deletions may have grown past maxBytes_;
  // the step limit spares none.
  while (steps_.size() - drop > maxSteps_ || (bytes > maxBytes_ && steps_.size() - drop > 1)) {
    bytes -= steps_[drop].removed.size();
    ++drop;
  }
  if (drop > 0) {
    steps_.erase(steps_.begin(), steps_.begin() + static_cast<std::ptrdiff_t>(drop));
    bytes_ = bytes;
  }
}

void UndoHistory::Pop() noexcept {
  // The next older step is on top again, so its reach returns. Needs a step to pop.
  reach_ = steps_.back().reachBefore;
  bytes_ -= steps_.back().removed.size();
  steps_.pop_back();
  runOpen_ = false;
}

void UndoHistory::Written(std::size_t position) noexcept {
  runOpen_ = false;
  if (position < reach_) Clear();
}

void UndoHistory::FrontRemoved(std::size_t length) noexcept {
  runOpen_ = false;
  if (length == 0 || steps_.empty()) return;
  // No step touches a byte before its position, nor does any step after it, since
  // the text before the lowest position is the same in every state the history can
  // bring back.
  for (const Step& step : steps_) {
    if (step.position < length) return Clear();
  }
  // Shifting waits until all steps have passed the check. reachBefore can be below length, as it
  // starts at 0, hence the clamp; reach_ cannot, being at least the newest step's position.
  for (Step& step : steps_) {
    step.position -= length;
    step.reachBefore = step.reachBefore > length ? step.reachBefore - length : 0;
  }
  reach_ -= length;
}

void UndoHistory::Clear() noexcept {
  steps_.clear();
  bytes_ = 0;
  reach_ = 0;
  runOpen_ = false;
}

}  // namespace tarsimo::textedit
