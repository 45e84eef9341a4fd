#include "common/char_width.h"

#include <unicode/uchar.h>

namespace tarsimo {

bool IsDoubleWidth(char32_t character) {
  // Below the Hangul Jamo every character is narrow, and the unified ideographs are
  // all wide: the common cases skip the property lookup.
  if (character < 0x1100) return false;
  if (character >= 0x4E00 && character <= 0x9FFF) return true;
  const int width = u_getIntPropertyValue(static_cast<UChar32>(character), UCHAR_EAST_ASIAN_WIDTH);
  return width == U_EA_WIDE || width == U_EA_FULLWIDTH;
}

}  // namespace tarsimo
