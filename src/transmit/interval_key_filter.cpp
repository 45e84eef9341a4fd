/*
 * Accepts a typed character by its code: backspace (8) or an ASCII digit.
 */
#include "transmit/interval_key_filter.h"

namespace tarsimo::transmit {

bool Edt_IntervalKeyPress(char32_t typed) {
  return typed == 8 || (typed >= '0' && typed <= '9');
}

}  // namespace tarsimo::transmit
