#pragma once
// The key filter of the interval edit: only digits and backspace may be typed. It
// sees typed characters only; text pasted or set from code is not checked, and keys
// that type nothing (arrows, Delete) are not its business.

namespace tarsimo::transmit {

// Edt_IntervalKeyPress: whether a typed character reaches the edit.
bool Edt_IntervalKeyPress(char32_t typed);

}  // namespace tarsimo::transmit
