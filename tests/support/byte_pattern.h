#pragma once
// A byte stream that shows loss and reordering: byte k of the stream is a mix of k.

#include <QByteArray>
#include <cstddef>

namespace tarsimo::testing {

inline char PatternByte(std::size_t k) {
  return static_cast<char>((k * 131 + (k >> 8) * 7 + (k >> 16)) & 0xFF);
}

// Bytes `from` to `from + n` of the stream.
inline QByteArray PatternBytes(std::size_t from, std::size_t n) {
  QByteArray b(static_cast<qsizetype>(n), Qt::Uninitialized);
  for (std::size_t i = 0; i < n; ++i)
    b[static_cast<qsizetype>(i)] = PatternByte(from + i);
  return b;
}

}  // namespace tarsimo::testing
