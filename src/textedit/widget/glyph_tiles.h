#pragma once
// Pictures of the printable ASCII glyphs in the view's font, rendered once on the
// view's background, so that a row of them is put together by copying pixels instead
// of drawing every glyph through the font engine again at every frame.
//
// - A tile is one cell wide and one row high, in the pixel format of the device drawn
//   on, with its glyph at the cell's left edge and on the row's baseline: the pixels
//   drawText leaves in a cell filled with the background.
// - Two sets: text on the base colour, and selected text on the highlight.
// - A glyph whose pixels leave its cell sideways has no tile and is drawn through the
//   font over its neighbours' tiles. A glyph that leaves the row's height (rows
//   without leading) makes the whole set unusable: a row's tiles would cover the
//   row above's descenders.
// - Tiles exist only for cells a whole number of pixels wide, on a 32-bit device
//   whose pixels are plain ARGB words, with opaque colours; anywhere else Usable()
//   is false and the view draws every glyph through the font.

#include <QFont>
#include <QImage>
#include <QRgb>
#include <array>
#include <cstdint>

namespace tarsimo::textedit {

class GlyphTiles {
 public:
  struct Look {
    QFont font;
    int cellWidth = 0;
    int rowHeight = 0;
    int ascent = 0;
    QImage::Format format = QImage::Format_Invalid;
    QRgb text = 0, base = 0, selectedText = 0, selectedBack = 0;
    bool operator==(const Look&) const = default;
  };
  static constexpr unsigned char kFirst = 0x20;
  static constexpr unsigned char kLast = 0x7E;

  // Whether tiles can stand for drawText with `format` and these colours at all.
  static bool Supports(QImage::Format format, double cellWidth, QRgb text, QRgb base,
                       QRgb selectedText, QRgb selectedBack);

  // Renders the tiles for `look` unless they are rendered already.
  void Prepare(const Look& look);
  bool Usable() const { return usable_; }
  int CellWidth() const { return look_.cellWidth; }
  // The first pixel of `byte`'s tile (its rows Stride() words apart), or nullptr
  // where the byte has none.
  const std::uint32_t* Tile(unsigned char byte, bool selected) const;
  int Stride() const { return stride_; }
  // The background pixel of a cell without a tile.
  std::uint32_t Background(bool selected) const { return background_[selected ? 1 : 0]; }

 private:
  Look look_;
  bool prepared_ = false;
  bool usable_ = false;
  int stride_ = 0;
  std::array<QImage, 2> tiles_;  // the tiles side by side, kFirst at the left
  std::array<std::array<bool, kLast - kFirst + 1>, 2> has_{};
  std::array<std::uint32_t, 2> background_{};
};

}  // namespace tarsimo::textedit
