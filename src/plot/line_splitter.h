#pragma once
// Cuts received bytes into lines at LF, whatever pieces they arrive in; the CR of a
// CR LF stays on the line (the line parser takes it as a blank). A line longer than
// kMaxLineBytes is not kept: it is reported once, as too long, when its end comes.
// Bytes of a line whose beginning was not seen (SkipToLineEnd) are dropped unreported.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarsimo::plot {

class LineSplitter {
 public:
  static constexpr std::size_t kMaxLineBytes = 64 * 1024;

  // Calls line(text, tooLong) for each line the bytes complete.
  template <class F>
  void Feed(std::string_view bytes, F&& line) {
    while (!bytes.empty()) {
      const std::size_t end = bytes.find('\n');
      if (skipping_) {
        if (end == std::string_view::npos) return;
        skipping_ = false;
        bytes.remove_prefix(end + 1);
        continue;
      }
      const std::string_view piece = bytes.substr(0, end);
      Keep(piece);
      if (end == std::string_view::npos) return;
      line(std::string_view(partial_), tooLong_);
      Reset();
      bytes.remove_prefix(end + 1);
    }
  }
  // Drops the line in progress and the rest of it, up to its end.
  void SkipToLineEnd() {
    Reset();
    skipping_ = true;
  }
  bool InLine() const { return skipping_ || tooLong_ || !partial_.empty(); }
  // The line begun and not ended, as if its end had come.
  template <class F>
  void Finish(F&& line) {
    if (!partial_.empty() || tooLong_) line(std::string_view(partial_), tooLong_);
    Reset();
  }
  void Reset() {
    partial_.clear();
    tooLong_ = false;
    skipping_ = false;
  }

 private:
  void Keep(std::string_view piece) {
    if (tooLong_) return;
    if (partial_.size() + piece.size() > kMaxLineBytes) {
      tooLong_ = true;
      partial_.clear();
      partial_.shrink_to_fit();
      return;
    }
    partial_.append(piece);
  }

  std::string partial_;
  bool tooLong_ = false;
  bool skipping_ = false;
};

}  // namespace tarsimo::plot
