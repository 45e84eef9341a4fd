// Display rows: wrapping, breaks, tabs, double-byte characters, and the incremental
// rescan after changes agreeing with a full rebuild. The layout's own check of its
// invariants runs after every step.
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

#include "layout_listener.h"
#include "textedit/layout/row_layout.h"
#include "textedit/model/byte_text_model.h"

namespace tarsimo::textedit {
namespace {

std::vector<std::size_t> RowStarts(const ByteTextModel& model, const RowLayout& layout) {
  std::vector<std::size_t> starts;
  for (std::uint64_t r = 0; r < layout.RowCount(); ++r)
    starts.push_back(layout.RowStart(model, r));
  return starts;
}

// Row starts by a plain cell-by-cell scan from the start (the way rows are painted),
// the reference for the checkpoint list and its shortcut over plain ASCII rows.
std::vector<std::size_t> ScannedRowStarts(const ByteTextModel& model, int width) {
  ByteReader reader(model);
  std::vector<std::size_t> starts{0};
  std::vector<RowCell> cells;
  for (;;) {
    const RowScan scan = ScanRow(reader, starts.back(), width, &cells);
    if (scan.last) return starts;
    starts.push_back(scan.end);
  }
}

struct RowCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::size_t> starts;
};

TEST(RowLayout, WrapsBreaksAndTabsAsDrawn) {
  const std::string zhong = "\xD6\xD0";
  const std::vector<RowCase> cases = {
      {"empty text has one row", "", 10, {0}},
      {"full row wraps", "ABCDEFGHIJK", 10, {0, 10}},
      {"double-byte character moves whole", "ABCDEFGHI" + zhong + "X", 10, {0, 9}},
      {"double-byte character fits exactly", "ABCDEFGH" + zhong + "X", 10, {0, 10}},
      {"lone CR starts a row", "A\rB", 10, {0, 2}},
      {"lone LF starts a row", "A\nB", 10, {0, 2}},
      {"CR LF is one break", "A\r\nB", 10, {0, 3}},
      {"final break opens an empty row", "AB\r\n", 10, {0, 4}},
      {"break after a full row adds no empty row", "ABCDEFGHIJ\r\nK", 10, {0, 12}},
      {"tabs reach multiples of 8", "\tA\tB", 10, {0, 3}},
      {"tab at the row end wraps", "ABCDEFGHIJ\tX", 10, {0, 10}},
      {"lead byte without trail is one cell",
       "ABCDEFGHI\x81"
       "0",
       10,
       {0, 10}},
      {"control bytes take one cell each",
       std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e", 11),
       10,
       {0, 10}},
  };
  for (const RowCase& c : cases) {
    ByteTextModel model;
    model.SetText(c.text);
    RowLayout layout;
    layout.SetWidth(model, c.width);
    EXPECT_EQ(layout.Check(model), "") << c.name;
    EXPECT_EQ(RowStarts(model, layout), c.starts) << c.name;
  }
}

// Every byte value at every place in and around the runs of printable ASCII that the
// layout skips over quickly: its rows are the rows a cell-by-cell scan finds.
TEST(RowLayout, EveryByteEndsAPrintableRunWhereTheCellsSay) {
  constexpr int kWidth = 40;
  for (int value = 0; value < 256; ++value) {
    for (std::size_t at = 0; at < 50; ++at) {
      std::string text(100, 'a');
      text[at] = static_cast<char>(value);
      ByteTextModel model;
      model.SetText(text);
      RowLayout layout;
      layout.SetWidth(model, kWidth);
      ASSERT_EQ(RowStarts(model, layout), ScannedRowStarts(model, kWidth))
          << "byte " << value << " at " << at;
    }
  }
}

TEST(RowLayout, DoubleByteCharacterInTwoWritesJoinsUp) {
  ByteTextModel model;
  RowLayout layout;
  layout.SetWidth(model, 10);
  model.SetText("ABCDEFGHI\xD6");  // the lead byte alone fits the last cell
  layout.Rebuild(model);
  EXPECT_EQ(layout.Check(model), "");
  EXPECT_EQ(RowStarts(model, layout), (std::vector<std::size_t>{0}));
  model.AppendToLine(0, "\xD0");
  layout.TextChanged(model, 10, 0, 1);
  EXPECT_EQ(layout.Check(model), "");
  EXPECT_EQ(RowStarts(model, layout), (std::vector<std::size_t>{0, 9}));
}

// Random appends, line writes and edits, with the layout told of each change as the
// widget tells it: the rows must always equal a full scan.
TEST(RowLayout, IncrementalRowsEqualAFullScan) {
  const std::string alphabet[] = {"A",          "B",
                                  " ",          "\t",
                                  "\r",         "\n",
                                  "\r\n",       "\xD6",
                                  "\xD0",       "\xD6\xD0",
                                  "\x81",       "\x01",
                                  "0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"};
  for (int width : {2, 3, 8, 17, 40}) {
    ByteTextModel model;
    RowLayout layout;
    LayoutListener listener(model, layout);
    model.SetListener(&listener);
    layout.SetWidth(model, width);
    std::mt19937 random(static_cast<unsigned>(width));
    auto piece = [&] {
      std::string s;
      const int n = static_cast<int>(random() % 40);
      for (int k = 0; k < n; ++k)
        s += alphabet[random() % std::size(alphabet)];
      return s;
    };
    for (int step = 0; step < 1500; ++step) {
      if (model.Size() > 6000) model.DeleteRange(0, 3000);  // keeps the text small, edits its start
      switch (random() % 7) {
        case 0:
        case 1:
          if (model.LineCount() == 0)
            model.AddLine(piece());
          else
            model.AppendToLine(model.LineCount() - 1, piece());
          break;
        case 2:
          model.AddLine(piece());
          break;
        case 3:
          if (model.LineCount() > 0) model.ReplaceLine(random() % model.LineCount(), piece());
          break;
        case 4:
          model.SetSelection(random() % (model.Size() + 1), random() % (model.Size() + 1));
          model.ReplaceSelection(piece());
          break;
        case 5:
          if (model.Size() > 0) model.DeleteRange(random() % model.Size(), random() % 30);
          break;
        default:  // as a full receive view drops its oldest bytes
          model.RemovePrefix(random() % 200);
          break;
      }
      ASSERT_NO_THROW(model.Check()) << "width " << width << " step " << step;
      ASSERT_EQ(layout.Check(model), "") << "width " << width << " step " << step;
      // Every row start, or on long texts a rotating fifth of them and the tail.
      const std::vector<std::size_t> expected = ScannedRowStarts(model, width);
      ASSERT_EQ(layout.RowCount(), expected.size()) << "width " << width << " step " << step;
      for (std::size_t r = 0; r < expected.size(); ++r) {
        if (expected.size() > 300 && r % 5 != static_cast<std::size_t>(step) % 5 &&
            r + 30 < expected.size())
          continue;
        ASSERT_EQ(layout.RowStart(model, r), expected[r])
            << "width " << width << " step " << step << " row " << r;
      }
    }
    model.SetListener(nullptr);
  }
}

TEST(RowLayout, KeepsFewCheckpointsForLongText) {
  ByteTextModel model;
  RowLayout layout;
  layout.SetWidth(model, 50);
  model.SetText(std::string(4 << 20, 'A'));  // 4 MiB on one line
  layout.Rebuild(model);
  EXPECT_EQ(layout.Check(model), "");
  EXPECT_EQ(layout.RowCount(), (std::uint64_t{4} << 20) / 50 + 1);
  EXPECT_LE(layout.CheckpointCount(), (std::size_t{4} << 20) / RowLayout::kCheckpointBytes + 1);
  EXPECT_EQ(layout.RowStart(model, 12345), 12345u * 50);
  EXPECT_EQ(layout.RowOfPosition(model, 12345u * 50 + 49), 12345u);
}

// Rows whose checkpoints could not be stored are counted again without them, and
// the next change stores checkpoints again.
TEST(RowLayout, ForgottenCheckpointsStillGiveTheRows) {
  ByteTextModel model;
  RowLayout layout;
  layout.SetWidth(model, 10);
  model.SetText(std::string(100000, 'A') + "\r\nBC\nD");
  layout.Rebuild(model);
  const std::uint64_t rows = layout.RowCount();
  layout.ForgetCheckpoints(model);
  EXPECT_EQ(layout.CheckpointCount(), 1u);
  EXPECT_EQ(layout.RowCount(), rows);
  EXPECT_EQ(layout.Check(model), "");
  model.AddLine("E");
  layout.TextChanged(model, model.Size() - 3, 0, 3);
  EXPECT_EQ(layout.Check(model), "");
  EXPECT_GE(layout.CheckpointCount(), 100000 / RowLayout::kCheckpointBytes);
}

// The check finds rows that were not told of a change: first a row count short by
// the new rows, then checkpoints that are no longer row starts.
TEST(RowLayout, CheckFindsRowsThatMissedAChange) {
  ByteTextModel model;
  model.SetText(std::string(20000, 'A'));
  RowLayout layout;
  layout.SetWidth(model, 10);
  ASSERT_EQ(layout.Check(model), "");
  ASSERT_GT(layout.CheckpointCount(), 1u);

  model.AppendToLine(0, "\r\nB");
  EXPECT_NE(layout.Check(model).find("row count"), std::string::npos) << layout.Check(model);
  layout.TextChanged(model, 20000, 0, 3);
  ASSERT_EQ(layout.Check(model), "");

  model.SetSelection(5, 5);
  model.ReplaceSelection("\r\n");
  EXPECT_NE(layout.Check(model).find("no row start"), std::string::npos) << layout.Check(model);
}

// Rows measured a slice at a time, with edits and new widths between the slices and
// rescans cut short, end up as a full scan finds them; the measured part holds at
// every step.
TEST(RowLayout, RowsMeasuredInSlicesEqualAFullScan) {
  const std::string alphabet[] = {
      "A",    "B",        " ",    "\t",           "\r",       "\n",   "\r\n",
      "\xD6", "\xD6\xD0", "\x01", "\xE4\xB8\xAD", "\xC3\xA9", "\xE9", std::string(300, 'x')};
  const std::pair<Encoding, std::size_t> runs[] = {{Encoding::kGb18030, 0},
                                                   {Encoding::kGb18030, 40},
                                                   {Encoding::kGb18030, 5000},
                                                   {Encoding::kUtf8, 40},
                                                   {Encoding::kLatin1, 40}};
  for (const auto& [encoding, limit] : runs) {
    ByteTextModel model;
    model.SetEncoding(encoding);
    RowLayout layout;
    LayoutListener listener(model, layout, limit);
    model.SetListener(&listener);
    std::mt19937 random(static_cast<unsigned>(limit) + static_cast<unsigned>(encoding));
    auto piece = [&] {
      std::string s;
      const int n = static_cast<int>(random() % 30);
      for (int k = 0; k < n; ++k)
        s += alphabet[random() % std::size(alphabet)];
      return s;
    };
    model.SetText(piece() + piece() + piece());
    layout.StartMeasuring(model, 9);
    for (int step = 0; step < 1200; ++step) {
      const std::string where = "encoding " + std::to_string(static_cast<int>(encoding)) +
                                " limit " + std::to_string(limit) + " step " + std::to_string(step);
      if (model.Size() > 40000) model.RemovePrefix(20000);
      switch (random() % 8) {
        case 0:
        case 1:
          model.AppendToLine(model.LineCount() - 1, piece());
          break;
        case 2:
          model.SetSelection(random() % (model.Size() + 1), random() % (model.Size() + 1));
          model.ReplaceSelection(piece());
          break;
        case 3:
          if (model.Size() > 0) model.DeleteRange(random() % model.Size(), random() % 30);
          break;
        case 4:
          layout.StartMeasuring(model, 2 + static_cast<int>(random() % 60));
          break;
        default:
          layout.MeasureSome(model, random() % 3000);
          break;
      }
      ASSERT_EQ(layout.Check(model), "") << where;
      ASSERT_GE(layout.RowCount(), 1u) << where;
      ASSERT_LE(layout.RowStart(model, layout.RowCount() - 1), model.Size()) << where;
      if (step % 50 == 49) {
        while (!layout.MeasureSome(model, random() % 5000)) {
        }
        ASSERT_FALSE(layout.Measuring()) << where;
        ASSERT_EQ(layout.Check(model), "") << where;
        ASSERT_EQ(RowStarts(model, layout), ScannedRowStarts(model, layout.Width())) << where;
      }
    }
    model.SetListener(nullptr);
  }
}

// Before they are measured, the rows of equal lines that fit a row each and of one
// long line of single-cell characters are estimated exactly once a thousand rows or so are
// measured.
TEST(RowLayout, EstimatedRowsOfEvenTextAreExact) {
  struct Case {
    const char* name;
    std::string text;
    int width;
  };
  std::string lines;
  for (int i = 0; i < 20000; ++i)
    lines += std::string(64, static_cast<char>('a' + i % 26)) + "\r\n";
  std::string hex;
  for (int i = 0; i < 400000; ++i)
    hex += "4F ";
  const Case cases[] = {{"64-byte lines", lines, 144},
                        {"64-byte lines, a row too narrow for the line end", lines, 65},
                        {"one long hex line", hex, 144},
                        {"one long hex line, odd width", hex, 97}};
  for (const Case& c : cases) {
    ByteTextModel model;
    model.SetText(c.text);
    const std::vector<std::size_t> expected = ScannedRowStarts(model, c.width);
    for (std::size_t measured : {std::size_t{100000}, std::size_t{700000}}) {
      RowLayout layout;
      layout.StartMeasuring(model, c.width);
      layout.MeasureSome(model, measured);
      ASSERT_TRUE(layout.Measuring()) << c.name;
      ASSERT_EQ(layout.Check(model), "") << c.name;
      ASSERT_EQ(layout.RowCount(), expected.size()) << c.name << " measured " << measured;
      for (std::size_t r = 0; r < expected.size(); r += 37) {
        ASSERT_EQ(layout.RowStart(model, r), expected[r]) << c.name << " row " << r;
        ASSERT_EQ(layout.RowOfPosition(model, expected[r] + 1), r) << c.name << " row " << r;
      }
    }
  }
}

}  // namespace
}  // namespace tarsimo::textedit
