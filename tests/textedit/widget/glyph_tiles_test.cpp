// Printable ASCII drawn from glyph pictures must leave on the screen exactly the
// pixels the font draws: in the text, in a selection, beside characters that are
// drawn through the font, at several sizes, with and without the rows' leading.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <string>

#include "screen_picture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::textedit {
namespace {

std::string Sample() {
  std::string text;
  for (int c = 0x20; c < 0x7F; ++c)
    text.push_back(static_cast<char>(c));
  text += "\r\ntab\tthen\x01\x1b\x7f controls\r\n";
  text += "\xC4\xE3\xBA\xC3 \x80 \xD6\xD0 double-byte and the euro sign\r\n";
  text += "WWWW mmmm @@@@ %%%% |||| iiii gjpqy\r\n";
  for (int i = 0; i < 12; ++i)
    text += "line " + std::to_string(i) + " of a few more\r\n";
  return text;
}

class GlyphTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QApplication::setCursorFlashTime(0);  // the caret stays shown
    edit.resize(420, 260);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit, 30000));
    // The selection shows only with the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit, 30000));
  }
  void TearDown() override { QApplication::setCursorFlashTime(1000); }

  // The viewport drawn anew, as the window system holds it, and as a grab.
  struct Pictures {
    QImage screen;
    QImage grab;
    bool tiled;
  };
  Pictures Draw(bool tiles) {
    edit.SetGlyphTilesUsed(tiles);
    QWidget* view = edit.viewport();
    view->repaint();
    const bool tiled = edit.GlyphTilesDrawn();
    QApplication::processEvents();
    return {ScreenPicture(edit, view), GrabPicture(view), tiled};
  }

  ByteTextEdit edit;
};

TEST_F(GlyphTilesTest, TilesLeaveThePixelsTheFontDraws) {
  struct Case {
    int pixels;
    bool leading;
    bool tiled;  // whole-pixel cells: drawn from tiles
  };
  const Case cases[] = {{12, true, true}, {12, false, true}, {14, true, true},
                        {16, true, true}, {20, true, true},  {13, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE("pixels " + std::to_string(c.pixels) + (c.leading ? "" : ", no leading"));
    edit.SetFontPixelSize(c.pixels);
    edit.SetRowLeading(c.leading);
    edit.SetText(Sample());
    edit.SetSelStart(40);
    edit.SetSelLength(120);
    const Pictures tiled = Draw(true);
    const Pictures drawn = Draw(false);
    // Rows without leading may let a glyph leave its row; the view then draws every
    // glyph through the font by itself.
    if (c.leading) {
      EXPECT_EQ(tiled.tiled, c.tiled);
    }
    EXPECT_FALSE(drawn.tiled);
    ASSERT_FALSE(tiled.screen.isNull());
    EXPECT_TRUE(tiled.screen == drawn.screen);
    EXPECT_TRUE(tiled.grab == drawn.grab);
    EXPECT_TRUE(tiled.screen == tiled.grab);
  }
}

// A palette of its own (colours the tiles must be rendered in anew) and one with a
// translucent base, which tiles cannot stand for.
TEST_F(GlyphTilesTest, AChangedPaletteIsDrawnInItsOwnColours) {
  edit.SetText(Sample());
  edit.SetSelStart(10);
  edit.SetSelLength(30);
  ASSERT_TRUE(Draw(true).tiled);
  QPalette palette = edit.palette();
  palette.setColor(QPalette::Base, QColor(20, 30, 40));
  palette.setColor(QPalette::Text, QColor(230, 220, 120));
  palette.setColor(QPalette::Highlight, QColor(200, 40, 40));
  palette.setColor(QPalette::HighlightedText, QColor(250, 250, 250));
  edit.setPalette(palette);
  const Pictures tiled = Draw(true);
  const Pictures drawn = Draw(false);
  EXPECT_TRUE(tiled.tiled);
  EXPECT_TRUE(tiled.screen == drawn.screen);
  EXPECT_EQ(tiled.screen.pixel(0, 0), QColor(20, 30, 40).rgb());
  palette.setColor(QPalette::Base, QColor(20, 30, 40, 128));
  edit.setPalette(palette);
  EXPECT_FALSE(Draw(true).tiled);
}

}  // namespace
}  // namespace tarsimo::textedit
