/*
 * Pins down how received bytes get a time stamp at the start of each row, shown as text or as hex
 * digits. StateAtAppend reads from the view how its last line ends, StampForAppend continues from
 * such a state, and StampForLine handles an arrival that gets a line of its own. The functions are
 * tested separately, with states and stamps passed in directly, so no clock is involved.
 */
#include "receive/line_stamps.h"

#include <gtest/gtest.h>

#include <string>

namespace tarsimo::receive::test {
namespace {

using namespace std::string_literals;

// A short stand-in for a stamp keeps the cases readable.
constexpr std::string_view kS = "<t>";

// Zero padding keeps each stamp 15 characters long, the closing space included.
TEST(LineStamps, StampTextHasFixedWidthFields) {
  EXPECT_EQ(StampText(9, 5, 3, 7), "[09:05:03.007] ");
  EXPECT_EQ(StampText(23, 59, 59, 999), "[23:59:59.999] ");
  EXPECT_EQ(StampText(0, 0, 0, 0), "[00:00:00.000] ");
}

TEST(LineStamps, AppendStampsEachRowStartButNoEmptyTrailingRow) {
  struct Case {
    const char* name;
    bool hex;
    RowState before;
    // A std::string, because one case contains a NUL byte, which would end a C string.
    std::string bytes;
    std::string text;
  };
  // In text mode the received line ends break the rows themselves; in hex mode they appear as
  // digits, so a CR LF is added before the next stamp. A new row gets its stamp only once a byte
  // follows. kAfterCr covers a CR LF split between two arrivals: a following LF completes the old
  // line end, while another byte starts a stamped row at once.
  const Case cases[] = {
      {"first bytes of a row", false, RowState::kRowStart, "AB", "<t>AB"},
      {"nothing arrived", false, RowState::kRowStart, "", ""},
      {"continuing a row", false, RowState::kInRow, "AB", "AB"},
      {"CR LF inside", false, RowState::kInRow, "AB\r\nCD", "AB\r\n<t>CD"},
      {"CR LF at the end opens no stamped row", false, RowState::kInRow, "AB\r\n", "AB\r\n"},
      {"empty lines inside get stamps", false, RowState::kRowStart, "A\r\n\r\nB",
       "<t>A\r\n<t>\r\n<t>B"},
      {"LF completing an earlier CR", false, RowState::kAfterCr, "\nB", "\n<t>B"},
      {"byte after an earlier lone CR", false, RowState::kAfterCr, "B", "<t>B"},
      {"lone LF and lone CR end rows", false, RowState::kInRow, "A\nB\rC", "A\n<t>B\r<t>C"},
      {"CR CR LF", false, RowState::kInRow, "A\r\r\nB", "A\r<t>\r\n<t>B"},
      {"CR at the end waits for the next byte", false, RowState::kInRow, "A\r", "A\r"},
      {"hex, first row", true, RowState::kRowStart, "A\r\nB", "<t>41 0D 0A \r\n<t>42 "},
      {"hex, line end at the end waits", true, RowState::kInRow, "A\r\n", "41 0D 0A "},
      {"hex, after an earlier LF", true, RowState::kLineEnded, "B", "\r\n<t>42 "},
      {"hex, LF completing an earlier CR", true, RowState::kAfterCr, "\nB", "0A \r\n<t>42 "},
      {"hex, byte after an earlier lone CR", true, RowState::kAfterCr, "B", "\r\n<t>42 "},
      {"hex, lone CR and lone LF inside", true, RowState::kInRow, "A\rB\nC",
       "41 0D \r\n<t>42 0A \r\n<t>43 "},
      {"hex, NUL and 0xFF", true, RowState::kRowStart, "\x00\xFF"s, "<t>00 FF "},
  };
  // Not empty and shared by the cases, so a function that added to it instead of replacing it
  // would fail.
  std::string out = "left over";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StampForAppend(out, c.bytes, c.hex, c.before, kS);
    EXPECT_EQ(out, c.text);
  }
}

TEST(LineStamps, LineStartsWithAStampEvenWhenEmpty) {
  struct Case {
    bool hex;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {false, "AB", "<t>AB"},
      {false, "", "<t>"},
      {false, "A\r\nB\r\n", "<t>A\r\n<t>B\r\n"},
      {false, "\nB", "<t>\n<t>B"},
      {true, "", "<t>"},
      {true, "A\r\nB", "<t>41 0D 0A 42 "},  // one line per arrival in hex
  };
  std::string out = "left over";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    StampForLine(out, c.bytes, c.hex, kS);
    EXPECT_EQ(out, c.text);
  }
}

TEST(LineStamps, StateAtAppendReadsWhatPrecedesTheEndOfTheLastLine) {
  struct Case {
    std::string view;
    bool hex;
    RowState state;
  };
  // A closing CR LF is set aside first: "AB\r\r\n" is judged as "AB\r", which gives kAfterCr. In
  // hex mode the last digits decide, so "41 0D " means a CR was received, while in text mode the
  // same characters are ordinary text.
  const Case cases[] = {
      {"", false, RowState::kRowStart},
      {"", true, RowState::kRowStart},
      {"AB", false, RowState::kInRow},
      {"AB\r\n", false, RowState::kInRow},  // the next bytes join AB before the break
      {"AB\r\n\r\n", false, RowState::kRowStart},
      {"\r\n", false, RowState::kRowStart},
      {"AB\n", false, RowState::kRowStart},
      {"AB\r", false, RowState::kAfterCr},
      {"AB\r\r\n", false, RowState::kAfterCr},
      {"AB\r", true, RowState::kRowStart},  // digits after it leave the CR lone
      {"41 0A ", true, RowState::kLineEnded},
      {"41 0A \r\n", true, RowState::kLineEnded},
      {"41 0D ", true, RowState::kAfterCr},
      {"41 0D ", false, RowState::kInRow},
      {"41 42 ", true, RowState::kInRow},
      {"A ", true, RowState::kInRow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    textedit::ByteTextModel view;
    view.SetText(c.view);
    // The view does not identify a case alone, since "41 0D " occurs in both modes, so the mode is
    // printed too.
    EXPECT_EQ(StateAtAppend(view, c.hex), c.state) << (c.hex ? "hex" : "text");
  }
}

}  // namespace
}  // namespace tarsimo::receive::test
