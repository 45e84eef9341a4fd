// The rich-text reader takes any bytes without a crash or a hang, and whatever our
// writer writes reads back as the very text it was written from.
#include <cstdlib>
#include <sstream>
#include <string>

#include "textedit/rtf/rtf_reader.h"
#include "textedit/rtf/rtf_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarsimo::textedit;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)ReadRtf(bytes);

  std::ostringstream document;
  if (!WriteRtf(bytes, document)) std::abort();
  if (ReadRtf(document.str()) != std::string(bytes)) std::abort();
  return 0;
}
