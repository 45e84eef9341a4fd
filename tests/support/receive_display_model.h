#pragma once
// An independent model of the receive view's two display modes on a plain string,
// written from the rules of the view's text, for tests that check the view byte for
// byte.

#include <string>
#include <string_view>

namespace tarsimo::testing {

struct Modes {
  bool hex;
  bool lineByLine;
};

// The arrival formatted, then added as a line or joined to the last line (before a
// final break).
inline void ShowArrival(std::string& view, std::string_view bytes, Modes modes) {
  std::string s;
  if (modes.hex) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    s.reserve(bytes.size() * 3);
    for (const unsigned char b : bytes) {
      s.push_back(kDigits[b >> 4]);
      s.push_back(kDigits[b & 15]);
      s.push_back(' ');
    }
  } else {
    s = bytes;
  }
  const bool endsWithBreak = view.size() >= 2 && view.compare(view.size() - 2, 2, "\r\n") == 0;
  if (modes.lineByLine) {
    if (view.empty() || endsWithBreak) {
      view += s;
      view += "\r\n";
    } else {
      view += "\r\n";
      view += s;
    }
  } else {
    view.insert(endsWithBreak ? view.size() - 2 : view.size(), s);
  }
}

}  // namespace tarsimo::testing
