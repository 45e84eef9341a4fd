#include "needle_search.h"

#include <string.h>

#include <algorithm>

namespace tarsimo::textedit {

namespace {
// After a turned-down match, this much is scanned byte by byte before memmem takes
// over again, so that turned-down matches cannot make it start over at every byte.
constexpr std::size_t kScanAfterRefusal = 64 * 1024;
}  // namespace

NeedleSearch::NeedleSearch(std::string_view needle) : needle_(needle), border_(needle.size(), 0) {
  for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
    while (k > 0 && needle_[i] != needle_[k])
      k = border_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    border_[i] = k;
  }
}

std::optional<std::size_t> NeedleSearch::Scan(const Pieces& pieces, std::size_t from,
                                              std::size_t to, const Accept& accept) const {
  const std::size_t n = needle_.size();
  std::size_t matched = 0;
  std::size_t p = from;
  while (p < to) {
    std::string_view piece = pieces(p);
    piece = piece.substr(0, std::min(piece.size(), to - p));
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const char c = piece[i];
      while (matched > 0 && c != needle_[matched])
        matched = border_[matched - 1];
      if (c == needle_[matched]) ++matched;
      if (matched == n) {
        const std::size_t start = p + i + 1 - n;
        if (accept(start)) return start;
        matched = border_[n - 1];
      }
    }
    p += piece.size();
  }
  return std::nullopt;
}

std::optional<std::size_t> NeedleSearch::Find(const Pieces& pieces, std::size_t from,
                                              std::size_t startEnd, std::size_t textEnd,
                                              const Accept& accept) const {
  const std::size_t n = needle_.size();
  if (n == 0 || textEnd < n) return std::nullopt;
  startEnd = std::min(startEnd, textEnd - n + 1);
  if (from >= startEnd) return std::nullopt;
  const std::size_t limit = startEnd + n - 1;  // no match reads past it
  std::size_t p = from;
  while (p < startEnd) {
    std::string_view piece = pieces(p);
    piece = piece.substr(0, std::min(piece.size(), limit - p));
    const std::size_t pieceEnd = p + piece.size();
    if (piece.size() < n) {
      // A short piece: every match from it reaches into what follows.
      if (auto hit = Scan(pieces, p, std::min(limit, pieceEnd + n - 1), accept)) return hit;
      p = pieceEnd;
      continue;
    }
    if (const void* hit = memmem(piece.data(), piece.size(), needle_.data(), n)) {
      const std::size_t start =
          p + static_cast<std::size_t>(static_cast<const char*>(hit) - piece.data());
      if (accept(start)) return start;
      const std::size_t scanEnd = std::min(limit, start + 1 + kScanAfterRefusal + n - 1);
      if (auto next = Scan(pieces, start + 1, scanEnd, accept)) return next;
      p = scanEnd - (n - 1);
      continue;
    }
    if (pieceEnd >= limit) break;
    // Matches that begin in the piece's last n - 1 bytes cross its end.
    if (auto hit = Scan(pieces, pieceEnd - (n - 1), std::min(limit, pieceEnd + n - 1), accept))
      return hit;
    p = pieceEnd;
  }
  return std::nullopt;
}

}  // namespace tarsimo::textedit
