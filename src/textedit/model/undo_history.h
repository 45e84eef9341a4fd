#pragma once
// The undo history of the user's edits (see byte_text_model.h for the rules).
//
// Each step says how to undo one edit: put `removed` back in place of the
// `inserted` bytes at `position`. The history also keeps its reach: no undo, however
// many steps deep, touches a byte at or after the reach, so a write there keeps
// every step valid and is never touched by an undo. A write before the reach could
// invalidate the steps, and ends the history.

#include <cstddef>
#include <string>
#include <vector>

#include "textedit/model/edit_kind.h"

namespace tarsimo::textedit {

class UndoHistory {
 public:
  struct Step {
    std::size_t position = 0;
    std::string removed;
    std::size_t inserted = 0;
    EditKind kind = EditKind::kTyping;
    bool singleCharacters = false;  // only one-character deletions, so far
    std::size_t reachBefore = 0;
  };

  // A step made ready before the edit, so that the edit and its record either both
  // happen or neither does.
  struct Pending {
    enum class Mode { kNewStep, kMoreTyping, kReplaceTop, kUnrecordable };
    Mode mode = Mode::kNewStep;
    Step step;  // kMoreTyping: only `inserted`, the bytes typed now
  };

  UndoHistory(std::size_t maxSteps, std::size_t maxBytes)
      : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

  bool Empty() const { return steps_.empty(); }
  std::size_t Reach() const { return reach_; }
  const Step& Top() const { return steps_.back(); }

  // Throws std::bad_alloc, with nothing changed, when memory is short.
  // `removed` holds the removed bytes, or nothing when there are more than the
  // history may hold (removedLength says how many); such an edit ends the history.
  Pending Prepare(std::size_t position, std::string removed, std::size_t removedLength,
                  std::size_t inserted, EditKind kind) const;
  std::size_t MaxBytes() const { return maxBytes_; }
  void Commit(Pending&& pending) noexcept;
  void Pop() noexcept;

  // A write that is not a user edit, at `position`.
  void Written(std::size_t position) noexcept;
  // The first `length` bytes of the text were removed. Steps that never touch them
  // move with the text; if any step would, the history ends. Costs the steps kept.
  void FrontRemoved(std::size_t length) noexcept;
  // Ends the current run of typing or deleting (caret moved, other write, undo).
  void BreakRun() noexcept { runOpen_ = false; }
  void Clear() noexcept;

 private:
  static std::size_t ReachAfter(const Step& step) noexcept;

  std::size_t maxSteps_;
  std::size_t maxBytes_;
  std::vector<Step> steps_;
  std::size_t bytes_ = 0;
  std::size_t reach_ = 0;
  bool runOpen_ = false;
};

}  // namespace tarsimo::textedit
