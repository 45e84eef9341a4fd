#pragma once
// Finding a needle in a text read in pieces (the chunks of the store), in time linear
// in the text searched whatever the needle. Within a piece glibc's memmem does the
// work (linear, and fast on ordinary text); the matches that cross a piece's end,
// and the stretch after a match that the caller turned down, are found by a
// Knuth-Morris-Pratt scan, which reads every byte once. A needle of 254 "a" and one
// "b" in 500 MB of "a" costs no more than any other search.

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

  std::string needle_;
  std::vector<std::size_t> border_;  // longest proper border of each prefix
};

}  // namespace tarsimo::textedit
