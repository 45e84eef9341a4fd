// What the byte text edit shows: the font grid, rows in the widget, following the
// end of the text or keeping the user's place, and the pixels of Chinese text.
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "common/cp936.h"
#include "textedit/layout/row_layout.h"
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

// The rows of a large text measured a slice at a time, while lines arrive, after a
// new width and after typing inside one long line, end up as a full rewrap finds them,
// the selection where it was.
TEST_F(WidgetTest, LargeTextRowsMeasuredInSlicesEqualAFullRewrap) {
  std::string lines;
  for (int i = 0; lines.size() <= ByteTextEdit::kQuickRewrapBytes; ++i)
    lines += std::string(static_cast<std::size_t>(i % 300), 'a') + kZhong + "\t|\r\n";
  const std::string longLine(ByteTextEdit::kQuickRewrapBytes + 4096, 'b');
  std::string utf8Line;  // 中 (three bytes, two cells), é (two bytes, one cell) and ASCII
  while (utf8Line.size() <= ByteTextEdit::kQuickRewrapBytes)
    utf8Line +=
        "\xE4\xB8\xAD\xC3\xA9"
        "abc";
  struct Case {
    const char* name;
    const std::string* text;
    Encoding encoding;
    bool resize;  // else: typing in the middle
  };
  const Case cases[] = {
      {"lines, a new width", &lines, Encoding::kGb18030, true},
      {"one long line, a new width", &longLine, Encoding::kGb18030, true},
      {"one long line, typing in its middle", &longLine, Encoding::kGb18030, false},
      {"one long UTF-8 line, a new width", &utf8Line, Encoding::kUtf8, true},
      {"one long UTF-8 line, typing in its middle", &utf8Line, Encoding::kUtf8, false}};
  for (const Case& c : cases) {
    edit.SetText("");  // so that the width follows at once
    edit.resize(400, 200);
    edit.SetEncoding(c.encoding);
    QApplication::processEvents();
    edit.SetText(*c.text);
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.RowsMeasured(); }, 60000)) << c.name;
    const std::size_t middle = edit.RowStartAtOrAfter(c.text->size() / 2);
    edit.SetSelStart(middle);
    if (c.resize) {
      edit.SetSelLength(10);
      const int columns = edit.Columns();
      edit.resize(250, 200);
      ASSERT_TRUE(QTest::qWaitFor([&] { return edit.Columns() != columns; }, 30000)) << c.name;
    } else {
      Type("xyz");
      Key(Qt::Key_Backspace);
    }
    EXPECT_EQ(edit.SelStart(), c.resize ? middle : middle + 2) << c.name;
    EXPECT_EQ(edit.SelLength(), c.resize ? 10u : 0u) << c.name;
    for (int i = 0; i < 50; ++i) {
      edit.Model().AddLine("arrival " + std::to_string(i));
      QApplication::processEvents();
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return edit.RowsMeasured(); }, 60000)) << c.name;
    RowLayout full;
    full.SetWidth(edit.Model(), edit.Columns());
    ASSERT_EQ(edit.RowCount(), full.RowCount()) << c.name;
    for (std::uint64_t row = 0; row < full.RowCount(); row += 997)
      ASSERT_EQ(edit.RowStart(row), full.RowStart(edit.Model(), row)) << c.name << " row " << row;
  }
  edit.SetEncoding(Encoding::kGb18030);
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
               "\xFF");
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

// The picture of one cell, without the caret.
QImage CellPicture(ByteTextEdit& edit, std::size_t position) {
  return edit.viewport()
      ->grab(edit.PositionRect(position))
      .toImage()
      .convertToFormat(QImage::Format_RGB32);
}

// What a cell shows when its character is drawn as text the view's way, dim, and
// no installed font has it: the empty box of a missing glyph.
QImage MissingGlyphPicture(ByteTextEdit& edit, QChar character) {
  const QRect cell = edit.PositionRect(0);
  QImage image(cell.size(), QImage::Format_RGB32);
  image.fill(edit.viewport()->palette().color(QPalette::Base));
  QPainter painter(&image);
  painter.setFont(edit.font());
  QColor dim = edit.palette().color(QPalette::Text);
  dim.setAlpha(150);
  painter.setPen(dim);
  painter.drawText(QRectF(0, 0, cell.width(), cell.height()), Qt::AlignCenter, QString(character));
  return image;
}

// Every control byte that takes a cell shows a picture of its own there, drawn by
// the view, so that none looks like another, like a blank or like the box of a glyph
// no font has. Tab, CR and LF keep their places: blank up to the tab stop, the end
// of the row.
TEST_F(WidgetTest, EveryControlByteHasAPictureOfItsOwnInOneCell) {
  edit.clearFocus();
  QApplication::processEvents();
  edit.SetText(" ");
  QApplication::processEvents();
  const QImage blank = CellPicture(edit, 0);
  const QImage missing[] = {MissingGlyphPicture(edit, QChar(0x2400)),
                            MissingGlyphPicture(edit, QChar(0x2421))};

  std::vector<std::pair<int, QImage>> pictures;
  std::vector<int> blankOrBox;
  for (int byte = 0; byte <= 0x7F; byte = byte == 0x1F ? 0x7F : byte + 1) {
    if (byte == '\t' || byte == '\n' || byte == '\r') continue;
    SCOPED_TRACE(byte);
    edit.SetText(std::string(1, static_cast<char>(byte)) + "A");
    QApplication::processEvents();
    EXPECT_EQ(edit.RowCount(), 1u);
    EXPECT_DOUBLE_EQ(edit.PositionRect(1).left() - edit.PositionRect(0).left(),
                     edit.CellSize().width());
    const QImage picture = CellPicture(edit, 0);
    if (picture == blank || picture == missing[0] || picture == missing[1])
      blankOrBox.push_back(byte);
    pictures.emplace_back(byte, picture);
  }
  ASSERT_EQ(pictures.size(), 30u);
  EXPECT_EQ(blankOrBox, std::vector<int>{});
  std::vector<std::pair<int, int>> alike;
  for (std::size_t i = 0; i < pictures.size(); ++i)
    for (std::size_t j = i + 1; j < pictures.size(); ++j)
      if (pictures[i].second == pictures[j].second)
        alike.emplace_back(pictures[i].first, pictures[j].first);
  EXPECT_EQ(alike, (std::vector<std::pair<int, int>>{}));

  edit.SetText("\t\r\n\rA\nB");
  QApplication::processEvents();
  EXPECT_EQ(edit.RowCount(), 4u);
  QImage tabStop(8 * blank.width(), blank.height(), QImage::Format_RGB32);
  tabStop.fill(blank.pixel(0, 0));
  EXPECT_EQ(CellPicture(edit, 0), tabStop);
  EXPECT_EQ(edit.PositionRect(4).top(), 2 * edit.CellSize().height());  // A after CR LF, CR
}

// 0x80 is the code page's euro sign: typed "€" gives it, and it shows as "€" in one
// cell of its own (narrowed, its glyph being two cells wide), the caret stepping
// over it as over any single-byte character.
TEST_F(WidgetTest, TheEuroSignIsTheByte0x80AndShowsInOneCell) {
  Commit(QString::fromUtf8("A€B"));
  EXPECT_EQ(edit.Text(),
            "A\x80"
            "B");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(&edit)->textInterface()->text(0, 3),
            QString::fromUtf8("A€B"));
  edit.SetSelStart(0);
  Key(Qt::Key_Right);
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(edit.SelStart(), 1u);
  EXPECT_EQ(edit.SelLength(), 1u);

  edit.clearFocus();
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(edit.PositionRect(2).left() - edit.PositionRect(0).left(),
                   2 * edit.CellSize().width());
  const QImage euro[] = {CellPicture(edit, 0), CellPicture(edit, 1), CellPicture(edit, 2)};
  edit.SetText("A B");
  QApplication::processEvents();
  EXPECT_EQ(euro[0], CellPicture(edit, 0));  // nothing of it reaches the cells beside
  EXPECT_EQ(euro[2], CellPicture(edit, 2));
  EXPECT_NE(euro[1], CellPicture(edit, 1));
  edit.SetText(
      "A\xFF"
      "B");  // a byte that forms no character: the dot
  QApplication::processEvents();
  EXPECT_NE(euro[1], CellPicture(edit, 1));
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
