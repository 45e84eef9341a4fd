// The whole-number conversion: any text either converts or is refused, and a value's
// own decimal text converts back to the same value.
#include <cstdlib>
#include <string>

#include "common/int_convert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto value = tarsimo::TryStrToInt(text);
  if (value && tarsimo::TryStrToInt(std::to_string(*value)) != value) std::abort();
  return 0;
}
