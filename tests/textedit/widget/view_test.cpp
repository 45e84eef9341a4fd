// What the byte text edit shows: the font grid, rows in the widget, following the
// end of the text or keeping the user's place, and the pixels of Chinese text.
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QScrollBar>

#include "common/cp936.h"
#include "widget_fixture.h"

namespace tarsimo::textedit {
namespace {

TEST_F(WidgetTest, FontIsTheCjkMonospaceWithChineseTwoCellsWide) {
  EXPECT_EQ(QFontInfo(edit.font()).family(), QString::fromLatin1(ByteTextEdit::kFontFamily));
  EXPECT_EQ(edit.font().pixelSize(), 12);
  const QFontMetricsF metrics(edit.font());
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromUtf8("中")), 2 * edit.CellSize().width());
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromUtf8("W")), edit.CellSize().width());
  edit.SetFontPixelSize(13);
  EXPECT_EQ(edit.font().pixelSize(), 13);
}

TEST_F(WidgetTest, RowsFollowTheWidthAndNeverSplitADoubleByteCharacter) {
  const int columns = edit.Columns();
  ASSERT_GT(columns, 10);
  // Mixed text whose double-byte characters fall on every column in turn.
  std::string text;
  for (int i = 0; i < 4 * columns; ++i)
    text += (i % 3 == 0) ? "a" : kZhong;
  edit.SetText(text);
  const auto* data = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t boundary = 0;
  for (std::uint64_t row = 1; row < edit.RowCount(); ++row) {
    const std::size_t start = edit.RowStart(row);
    while (boundary < start)
      boundary += cp936::CharLengthAt(data, text.size(), boundary);
    EXPECT_EQ(boundary, start) << "row " << row << " starts inside a character";
    EXPECT_LE(start - edit.RowStart(row - 1), static_cast<std::size_t>(columns));
  }
  // Narrower: more rows, still on boundaries.
  const std::uint64_t rows = edit.RowCount();
  edit.resize(200, 200);
  QApplication::processEvents();
  EXPECT_LT(edit.Columns(), columns);
  EXPECT_GT(edit.RowCount(), rows);
}

TEST_F(WidgetTest, LargeTextTakesTheNewWidthOnceResizingPauses) {
  edit.SetText(std::string(ByteTextEdit::kQuickRewrapBytes + 1, 'a'));
  const int columns = edit.Columns();
  QElapsedTimer sinceResize;
  sinceResize.start();
  edit.resize(300, 200);
  QApplication::processEvents();
  // Only while resizing has not paused yet (a loaded machine may get here later).
  if (sinceResize.elapsed() < ByteTextEdit::kRewrapDelayMs) {
    EXPECT_EQ(edit.Columns(), columns);
  }
  EXPECT_TRUE(QTest::qWaitFor([&] { return edit.Columns() < columns; }, 30000));
  EXPECT_LT(edit.Columns(), columns);
  EXPECT_EQ(edit.RowStart(1), static_cast<std::size_t>(edit.Columns()));
}

TEST_F(WidgetTest, FollowsNewTextAtTheEndAndKeepsThePlaceOtherwise) {
  for (int i = 0; i < 100; ++i)
    edit.Model().AddLine("line " + std::to_string(i));
  QApplication::processEvents();
  ASSERT_GT(edit.RowCount(), static_cast<std::uint64_t>(edit.VisibleRowCount()));
  EXPECT_TRUE(edit.AtEnd());
  EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());
  edit.Model().AddLine("more");
  edit.Model().AppendToLine(edit.Model().LineCount() - 1, std::string(3000, 'x'));
  QApplication::processEvents();
  EXPECT_TRUE(edit.AtEnd());
  EXPECT_EQ(edit.FirstVisibleRow() + edit.VisibleRowCount(), edit.RowCount());
  EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());

  // The user scrolls up: new text no longer moves the view.
  edit.verticalScrollBar()->setValue(10);
  QApplication::processEvents();
  const std::size_t topText = edit.RowStart(edit.FirstVisibleRow());
  for (int i = 0; i < 20; ++i)
    edit.Model().AddLine("later");
  QApplication::processEvents();
  EXPECT_EQ(edit.FirstVisibleRow(), 10u);
  EXPECT_EQ(edit.RowStart(edit.FirstVisibleRow()), topText);
  EXPECT_FALSE(edit.AtEnd());
  // A line write above the place keeps the same text at the top.
  edit.Model().ReplaceLine(0, "first line now spans\r\nthree\r\nlines");
  QApplication::processEvents();
  EXPECT_EQ(edit.Model().TextRange(edit.RowStart(edit.FirstVisibleRow()), 7), "line 10");

  // Scrolled back to the end: following again.
  edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
  QApplication::processEvents();
  edit.Model().AddLine("tail");
  QApplication::processEvents();
  EXPECT_TRUE(edit.AtEnd());
}

TEST_F(WidgetTest, DrawsChineseAndSymbolsInTheirCells) {
  edit.SetText(kNiHao +
               "\x01"
               "\x80");
  QApplication::processEvents();
  const QImage image = edit.viewport()->grab().toImage();
  const QRgb background = edit.viewport()->palette().color(QPalette::Base).rgb();
  auto inkIn = [&](QRect rect) {
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
      for (int x = rect.left(); x <= rect.right(); ++x)
        if (image.pixel(x, y) != background) ++ink;
    return ink;
  };
  const QRect ni = edit.PositionRect(0);
  const QRect hao = edit.PositionRect(2);
  EXPECT_EQ(ni.width(), hao.left() - ni.left());  // two cells each
  EXPECT_GT(inkIn(ni.adjusted(1, 0, 0, 0)), 15);
  EXPECT_GT(inkIn(hao), 15);
  EXPECT_GT(inkIn(edit.PositionRect(4)), 2);  // the control picture
  EXPECT_GT(inkIn(edit.PositionRect(5)), 0);  // the dot of a byte that forms no character
  // Cells past the text stay blank (the caret aside, which stands after the text).
  const QRect rest(edit.PositionRect(5).right() + 4, 0, 60, ni.height());
  EXPECT_EQ(inkIn(rest), 0);
}

TEST_F(WidgetTest, SelectionShowsOnlyWithTheFocus) {
  edit.SetText("selected");
  edit.SelectAll();
  QApplication::processEvents();
  const QColor highlight = edit.palette().color(QPalette::Highlight);
  const QRect cell = edit.PositionRect(1);
  auto cellColour = [&] { return edit.viewport()->grab().toImage().pixelColor(cell.topLeft()); };
  EXPECT_EQ(cellColour(), highlight);
  edit.clearFocus();
  QApplication::processEvents();
  EXPECT_NE(cellColour(), highlight);
  EXPECT_EQ(edit.SelLength(), 8u);  // still selected, only not shown
}

TEST_F(WidgetTest, ScrollBarCanBeHidden) {
  EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  const int columns = edit.Columns();
  edit.SetScrollBarShown(false);
  QApplication::processEvents();
  EXPECT_EQ(edit.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_GT(edit.Columns(), columns);
}

}  // namespace
}  // namespace tarsimo::textedit
