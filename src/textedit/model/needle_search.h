#pragma once
// Finding a needle in a text read in pieces (the chunks of the store), in time linear
// in the text searched whatever the needle. Within a piece glibc's memmem does the
// work (linear, and fast on ordinary text); the matches that cross a piece's end,
// and the stretch after a match that the caller turned down are found by a
// Knuth-Morris-Pratt scan, which reads every byte once (skipping with memchr while
// nothing matches). A stretch after a piece that memmem went through slowly (a text
// made of the pair before the needle's end: for 254 "a" and a "b", a run of "a") is
// searched by the needle's rarest byte, or, when that byte is common there too, by
// the scan; so every search stays linear, and that one is as fast as any other.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarsimo::textedit {

class NeedleSearch {
 public:
  // The contiguous bytes from a position (< the text's end) onwards.
  using Pieces = std::function<std::string_view(std::size_t position)>;
  // Whether a match that begins at a position counts (character boundaries).
  using Accept = std::function<bool(std::size_t position)>;

  explicit NeedleSearch(std::string_view needle);  // needle not empty

  // The first accepted match that begins in [from, startEnd) and ends at or before
  // textEnd.
  std::optional<std::size_t> Find(const Pieces& pieces, std::size_t from, std::size_t startEnd,
                                  std::size_t textEnd, const Accept& accept) const;

 private:
  // Matches that lie wholly in [from, to), read byte by byte.
  std::optional<std::size_t> Scan(const Pieces& pieces, std::size_t from, std::size_t to,
                                  const Accept& accept) const;

  // The same through candidates found by the needle's rarest byte, for a stretch
  // where memmem went slowly; it hands over to Scan when candidates come too often.
  std::optional<std::size_t> ScanByRareByte(const Pieces& pieces, std::size_t from, std::size_t to,
                                            const Accept& accept) const;
  bool MatchesAt(const Pieces& pieces, std::size_t position) const;

  std::string needle_;
  std::vector<std::size_t> border_;  // longest proper border of each prefix
  std::size_t rareOffset_ = 0;       // the needle's byte that occurs least often in it
  char rare_ = 0;
};

}  // namespace tarsimo::textedit
