// The settings text: writing a value into any text and reading it back gives that
// value (line breaks made blanks, surrounding blanks dropped), every other entry
// reads as before, and the text held in memory gives the same text and values.
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "fuzz_input.h"
#include "settings/ini_document.h"
#include "settings/ini_text.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string Expected(std::string_view value) {
  std::string v(value);
  for (char& c : v) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  std::size_t b = 0;
  while (b < v.size() && IsBlank(v[b]))
    ++b;
  std::size_t e = v.size();
  while (e > b && IsBlank(v[e - 1]))
    --e;
  return v.substr(b, e - b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarsimo::settings;
  tarsimo::fuzz::Input input(data, size);
  const std::string_view section = input.Piece('\x01');
  const std::string_view key = input.Piece('\x01');
  const std::string_view value = input.Piece('\x01');
  const std::string_view probeSection = input.Piece('\x01');
  const std::string_view probeKey = input.Piece('\x01');
  const std::string_view text = input.Rest();

  // Names are found without their surrounding blanks; the program writes none.
  const auto padded = [](std::string_view name) {
    return !name.empty() && (IsBlank(name.front()) || IsBlank(name.back()));
  };
  if (padded(section) || padded(key) || padded(probeSection) || padded(probeKey)) return 0;

  std::string written;
  try {
    written = WithIniValue(text, section, key, value);
  } catch (const std::invalid_argument&) {
    return 0;
  }
  IniDocument document{std::string(text)};
  if (document.Find(probeSection, probeKey) != FindIniValue(text, probeSection, probeKey))
    std::abort();
  document.WriteString(section, key, value);
  if (document.Text() != written) std::abort();
  if (document.Find(probeSection, probeKey) != FindIniValue(written, probeSection, probeKey))
    std::abort();
  const auto back = FindIniValue(written, section, key);
  if (!back || *back != Expected(value)) std::abort();
  if (!(SameIniName(probeSection, section) && SameIniName(probeKey, key))) {
    if (FindIniValue(written, probeSection, probeKey) !=
        FindIniValue(text, probeSection, probeKey)) {
      std::abort();
    }
  }
  return 0;
}
