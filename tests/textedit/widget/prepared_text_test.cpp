// A text made ready in pieces away from the edit shows as the same text set whole.

#include "textedit/widget/prepared_text.h"

#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

// Every row start of the edit's text.
std::vector<std::size_t> RowStarts(const ByteTextEdit& edit) {
  std::vector<std::size_t> starts;
  for (std::uint64_t row = 0; row < edit.RowCount(); ++row)
    starts.push_back(edit.RowStart(row));
  return starts;
}

TEST_F(WidgetTest, APreparedTextShowsAsTheSameTextSetWhole) {
  // Cut between CR and LF, inside a double-byte character and inside a long row.
  const std::vector<std::string> pieces = {"first\r",
                                           "\nsecond " + kNiHao.substr(0, 1),
                                           kNiHao.substr(1) + std::string(300, 'w'),
                                           std::string(200, 'v') + "\r\n",
                                           "",
                                           "last"};
  std::string whole;
  for (const std::string& piece : pieces)
    whole += piece;
  ByteTextEdit reference;
  reference.resize(edit.size());
  reference.show();
  reference.SetText(whole);
  ASSERT_EQ(reference.Columns(), edit.Columns());

  // Made for the edit's width, and for another one (the edit was resized meanwhile).
  for (const int columns : {edit.Columns(), edit.Columns() / 2}) {
    SCOPED_TRACE(columns);
    edit.SetText("old text\r\nto replace");
    Type("x");
    PreparedText prepared(columns);
    for (const std::string& piece : pieces)
      prepared.Append(piece);
    EXPECT_EQ(prepared.Size(), whole.size());
    edit.SetText(std::move(prepared));
    EXPECT_EQ(prepared.Size(), 0u);
    EXPECT_EQ(edit.Text(), whole);
    EXPECT_EQ(edit.Model().LineCount(), 3u);
    EXPECT_EQ(RowStarts(edit), RowStarts(reference));
    EXPECT_FALSE(edit.Modified());
    EXPECT_EQ(edit.SelStart(), 0u);
    EXPECT_FALSE(edit.Model().CanUndo());
  }
}

}  // namespace
}  // namespace tarsimo::textedit
