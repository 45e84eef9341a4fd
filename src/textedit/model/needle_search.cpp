#include "needle_search.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

namespace tarsimo::textedit {

namespace {
// After a turned-down match, or a piece that memmem went through slower than
// kSlowBytesPerNs, this much is read by the plain scan before memmem takes over
// again: turned-down matches cannot make memmem start over at every byte.
constexpr std::size_t kScanStretch = 256 * 1024;
constexpr std::size_t kSlowBytesPerNs = 1;
}  // namespace

NeedleSearch::NeedleSearch(std::string_view needle) : needle_(needle), border_(needle.size(), 0) {
  for (std::size_t i = 1, k = 0; i < needle_.size(); ++i) {
    while (k > 0 && needle_[i] != needle_[k])
      k = border_[k - 1];
    if (needle_[i] == needle_[k]) ++k;
    border_[i] = k;
  }
  std::array<std::size_t, 256> counts{};
  for (const char c : needle_)
    ++counts[static_cast<unsigned char>(c)];
  for (std::size_t i = 0; i < needle_.size(); ++i)
    if (counts[static_cast<unsigned char>(needle_[i])] <
        counts[static_cast<unsigned char>(needle_[rareOffset_])])
      rareOffset_ = i;
  rare_ = needle_.empty() ? 0 : needle_[rareOffset_];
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
      if (matched == 0) {
        // Nothing matched yet: straight to the next byte that can start a match.
        const void* next = std::memchr(piece.data() + i, needle_[0], piece.size() - i);
        if (next == nullptr) break;
        i = static_cast<std::size_t>(static_cast<const char*>(next) - piece.data());
      }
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

bool NeedleSearch::MatchesAt(const Pieces& pieces, std::size_t position) const {
  std::string_view rest = needle_;
  while (!rest.empty()) {
    const std::string_view piece = pieces(position);
    const std::size_t n = std::min(piece.size(), rest.size());
    if (std::memcmp(piece.data(), rest.data(), n) != 0) return false;
    position += n;
    rest.remove_prefix(n);
  }
  return true;
}

std::optional<std::size_t> NeedleSearch::ScanByRareByte(const Pieces& pieces, std::size_t from,
                                                        std::size_t to,
                                                        const Accept& accept) const {
  const std::size_t n = needle_.size();
  if (to < from + n) return std::nullopt;
  // Candidates are where the needle's rarest byte stands; each costs a comparison of
  // up to n bytes, so once they cost more than a few times the bytes passed, the
  // plain scan reads the rest.
  std::size_t compared = 0;
  std::size_t at = from + rareOffset_;  // where the rare byte of the next candidate may be
  const std::size_t last = to - n + rareOffset_;
  while (at <= last) {
    std::string_view piece = pieces(at);
    piece = piece.substr(0, std::min(piece.size(), last + 1 - at));
    const void* hit = std::memchr(piece.data(), rare_, piece.size());
    if (hit == nullptr) {
      at += piece.size();
      continue;
    }
    at += static_cast<std::size_t>(static_cast<const char*>(hit) - piece.data());
    const std::size_t start = at - rareOffset_;
    compared += n;
    if (MatchesAt(pieces, start) && accept(start)) return start;
    ++at;
    if (compared > 8 * (at - from) + 4096) return Scan(pieces, start + 1, to, accept);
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
    const auto started = std::chrono::steady_clock::now();
    const void* hit = memmem(piece.data(), piece.size(), needle_.data(), n);
    if (hit != nullptr) {
      const std::size_t start =
          p + static_cast<std::size_t>(static_cast<const char*>(hit) - piece.data());
      if (accept(start)) return start;
      const std::size_t scanEnd = std::min(limit, start + 1 + kScanStretch + n - 1);
      if (auto next = Scan(pieces, start + 1, scanEnd, accept)) return next;
      p = scanEnd - (n - 1);
      continue;
    }
    if (pieceEnd >= limit) break;
    // Matches that begin in the piece's last n - 1 bytes cross its end. When memmem
    // went slowly (a text made of a pair that ends the needle, as a run of "a" for
    // 254 "a" and a "b"; it then steps byte by byte), the plain scan takes the
    // next stretch.
    const auto took = std::chrono::steady_clock::now() - started;
    const bool slow = took > std::chrono::nanoseconds(piece.size() / kSlowBytesPerNs);
    const std::size_t scanEnd =
        slow ? std::min(limit, pieceEnd + kScanStretch + n - 1) : std::min(limit, pieceEnd + n - 1);
    const auto next = slow ? ScanByRareByte(pieces, pieceEnd - (n - 1), scanEnd, accept)
                           : Scan(pieces, pieceEnd - (n - 1), scanEnd, accept);
    if (next) return next;
    p = std::max(pieceEnd, scanEnd - (n - 1));
  }
  return std::nullopt;
}

}  // namespace tarsimo::textedit
