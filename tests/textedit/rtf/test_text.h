#pragma once
// Helpers of the rich-text tests: texts written in UTF-8 in the source, used as code
// page 936 bytes.

#include <QString>
#include <string>
#include <string_view>

#include "common/codec.h"

namespace tarsimo::textedit::test {

inline std::string Gbk(std::string_view utf8) {
  return ToCp936(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

inline std::string AllByteValues() {
  std::string all;
  for (int b = 0; b < 256; ++b)
    all.push_back(static_cast<char>(b));
  return all;
}

}  // namespace tarsimo::textedit::test
