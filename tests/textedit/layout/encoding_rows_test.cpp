// Display rows in UTF-8 and Latin-1: the cells each character takes, and the rows
// found again after changes, with characters split across writes, equal to a scan
// from the start.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "layout_listener.h"
#include "textedit/layout/row_layout.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {
namespace {

struct Cell {
  CellKind kind;
  int bytes;
  int cells;
  bool operator==(const Cell&) const = default;
};

std::vector<Cell> CellsOf(Encoding encoding, const std::string& text, int width = 40) {
  ByteTextModel model;
  model.SetEncoding(encoding);
  model.SetText(text);
  ByteReader reader(model);
  std::vector<RowCell> cells;
  ScanRow(reader, 0, width, &cells);
  std::vector<Cell> out;
  for (const RowCell& c : cells)
    out.push_back({c.kind, c.bytes, c.cells});
  return out;
}

TEST(EncodingRows, EachCharacterTakesItsCells) {
  using K = CellKind;
  struct Case {
    const char* name;
    Encoding encoding;
    std::string text;
    std::vector<Cell> cells;
  };
  const std::vector<Case> cases = {
      {"UTF-8 wide, narrow and astral characters",
       Encoding::kUtf8,
       "\xE4\xB8\xAD\xC3\xA9\xF0\x9F\x98\x80",
       {{K::Wide, 3, 2}, {K::Char, 2, 1}, {K::Wide, 4, 2}}},
      {"UTF-8 malformed bytes take a cell each",
       Encoding::kUtf8,
       "\xE4\xB8\x41\xFF\x80",
       {{K::NoChar, 1, 1},
        {K::NoChar, 1, 1},
        {K::Text, 1, 1},
        {K::NoChar, 1, 1},
        {K::NoChar, 1, 1}}},
      {"UTF-8 C1 control", Encoding::kUtf8, "\xC2\x85", {{K::Control, 2, 1}}},
      {"UTF-8 cut off at the end",
       Encoding::kUtf8,
       "\xE4\xB8",
       {{K::NoChar, 1, 1}, {K::NoChar, 1, 1}}},
      {"Latin-1",
       Encoding::kLatin1,
       "\xE9\x85\xD6\xD0",
       {{K::Char, 1, 1}, {K::Control, 1, 1}, {K::Char, 1, 1}, {K::Char, 1, 1}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellsOf(c.encoding, c.text), c.cells) << c.name;
}

TEST(EncodingRows, WideCharactersMoveWholeAndNarrowOnesFill) {
  const std::string zhong = "\xE4\xB8\xAD";
  const std::string e = "\xC3\xA9";
  struct Case {
    std::string text;
    std::vector<std::size_t> starts;
  };
  const std::vector<Case> cases = {
      {"ABC" + zhong + "D", {0, 3}},            // 中 needs two cells, one is left
      {"AB" + zhong + "D", {0, 5}},             // 中 fits exactly
      {e + e + e + e + e, {0, 8}},              // four characters of two bytes each
      {zhong + zhong + zhong, {0, 6}},          // two wide characters fill a row
      {std::string(3, 'A') + e + "B", {0, 5}},  // é takes the last cell
  };
  for (const Case& c : cases) {
    ByteTextModel model;
    model.SetEncoding(Encoding::kUtf8);
    model.SetText(c.text);
    RowLayout layout;
    layout.SetWidth(model, 4);
    EXPECT_EQ(layout.Check(model), "");
    std::vector<std::size_t> starts;
    for (std::uint64_t r = 0; r < layout.RowCount(); ++r)
      starts.push_back(layout.RowStart(model, r));
    EXPECT_EQ(starts, c.starts) << c.text;
  }
}

// Random writes of pieces that split UTF-8 characters anywhere, into a text long
// enough to hold many checkpoints, the layout told of each change as the widget
// tells it: the rows must always equal a full scan.
TEST(EncodingRows, IncrementalRowsEqualAFullScan) {
  const std::string characters[] = {
      "A", "\r\n", "\t", "\xE4\xB8\xAD", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xFF", "\xC2\x85", "\r"};
  for (Encoding encoding : {Encoding::kUtf8, Encoding::kLatin1}) {
    for (int width : {2, 3, 7, 20}) {
      std::mt19937 random(static_cast<unsigned>(width));
      std::string pending;  // characters to be cut into pieces of any length
      auto piece = [&](std::size_t n) {
        while (pending.size() < n)
          pending += characters[random() % std::size(characters)];
        const std::string out = pending.substr(0, n);
        pending.erase(0, n);
        return out;
      };
      ByteTextModel model;
      model.SetEncoding(encoding);
      model.SetText(piece(20000));
      RowLayout layout;
      layout.SetWidth(model, width);
      layout.Rebuild(model);
      LayoutListener listener(model, layout);
      model.SetListener(&listener);
      for (int step = 0; step < 200; ++step) {
        const std::size_t at = random() % (model.Size() + 1);
        switch (random() % 3) {
          case 0:
            model.AppendToLine(model.LineCount() - 1, piece(random() % 8));
            break;
          case 1:
            model.SetSelection(at, at + random() % 4);
            model.ReplaceSelection(piece(random() % 8));
            break;
          default:
            model.DeleteRange(at, random() % 6);
            break;
        }
        // The layout's own check scans the whole text from each checkpoint.
        ASSERT_EQ(layout.Check(model), "") << "width " << width << " step " << step;
        RowLayout fresh;
        fresh.SetWidth(model, width);
        fresh.Rebuild(model);
        ASSERT_EQ(layout.RowCount(), fresh.RowCount()) << "width " << width << " step " << step;
      }
      ASSERT_NO_THROW(model.Check());
      model.SetListener(nullptr);
    }
  }
}

}  // namespace
}  // namespace tarsimo::textedit
