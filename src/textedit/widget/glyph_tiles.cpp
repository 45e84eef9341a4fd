/*
 * Renders the printable ASCII glyphs into two strips of pixels, one per colour pair, and hands out
 * pointers into them. Prepare does the drawing and has to come first; it draws each glyph alone on
 * a probe image, checks where its pixels fell, and copies the middle cell into the strip. Tile
 * then only looks up the result, so its pointers last until a Prepare with a different look
 * replaces the strips.
 */
#include "glyph_tiles.h"

#include <QColor>
#include <QPainter>
#include <QString>
#include <cmath>
#include <cstring>

namespace tarsimo::textedit {

namespace {

constexpr int kCount = GlyphTiles::kLast - GlyphTiles::kFirst + 1;
constexpr int kMaxCellWidth = 256;

std::uint32_t PixelAt(const QImage& image, int x, int y) {
  return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y))[x];
}

}  // namespace

bool GlyphTiles::Supports(QImage::Format format, double cellWidth, QRgb text, QRgb base,
                          QRgb selectedText, QRgb selectedBack) {
  const bool plainWords =
      format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
  const bool wholePixels =
      cellWidth >= 1 && cellWidth <= kMaxCellWidth && cellWidth == std::floor(cellWidth);
  const bool opaque = qAlpha(text) == 255 && qAlpha(base) == 255 && qAlpha(selectedText) == 255 &&
                      qAlpha(selectedBack) == 255;
  return plainWords && wholePixels && opaque;
}

void GlyphTiles::Prepare(const Look& look) {
  // A look that turned out unusable is remembered too, so it is not tried again at each call.
  if (prepared_ && look == look_) return;
  look_ = look;
  prepared_ = true;
  // Stays false through every early return below, so half-built strips are not reported as usable.
  usable_ = false;
  if (!Supports(look.format, look.cellWidth, look.text, look.base, look.selectedText,
                look.selectedBack) ||
      look.rowHeight < 1)
    return;
  const int cw = look.cellWidth;
  const int rh = look.rowHeight;
  bool withinRows = true;
  for (int set = 0; set < 2; ++set) {
    const QColor pen = QColor::fromRgba(set ? look.selectedText : look.text);
    const QColor back = QColor::fromRgba(set ? look.selectedBack : look.base);
    // Each glyph is drawn alone in the middle of a block of three by three cells, so
    // that whatever it paints outside its own cell shows.
    QImage probe(3 * cw, 3 * rh, look.format);
    QImage& tiles = tiles_[set];
    tiles = QImage(kCount * cw, rh, look.format);
    if (probe.isNull() || tiles.isNull()) return;
    tiles.fill(back);
    // Read back from the filled image rather than taken from the colour, so that the comparisons
    // below use the word as this format stores it.
    background_[set] = PixelAt(tiles, 0, 0);
    for (int i = 0; i < kCount; ++i) {
      probe.fill(back);
      {
        // The inner scope ends the painter before the probe's pixels are read.
        QPainter painter(&probe);
        painter.setFont(look.font);
        painter.setPen(pen);
        painter.drawText(QPointF(cw, rh + look.ascent), QString(QLatin1Char(char(kFirst + i))));
      }
      bool withinCell = true;
      for (int y = 0; y < 3 * rh; ++y)
        for (int x = 0; x < 3 * cw; ++x) {
          if (PixelAt(probe, x, y) == background_[set]) continue;
          // The middle block is rows rh to 2*rh-1. A pixel above or below it spoils both sets,
          // while one beside it costs only this glyph its tile.
          if (y < rh || y >= 2 * rh)
            withinRows = false;
          else if (x < cw || x >= 2 * cw)
            withinCell = false;
        }
      has_[set][static_cast<std::size_t>(i)] = withinCell;
      if (!withinCell) continue;
      // Both formats that Supports lets through take 4 bytes a pixel, hence the factor in the
      // offsets and the length.
      for (int y = 0; y < rh; ++y)
        std::memcpy(tiles.scanLine(y) + static_cast<std::size_t>(i * cw) * 4,
                    probe.constScanLine(rh + y) + static_cast<std::size_t>(cw) * 4,
                    static_cast<std::size_t>(cw) * 4);
    }
  }
  // Counted in 32-bit words, not bytes. Both strips have the same size and format, so one stride
  // serves both.
  stride_ = static_cast<int>(tiles_[0].bytesPerLine() / 4);
  usable_ = withinRows;
}

const std::uint32_t* GlyphTiles::Tile(unsigned char byte, bool selected) const {
  if (byte < kFirst || byte > kLast) return nullptr;
  const int set = selected ? 1 : 0;
  const int i = byte - kFirst;
  if (!has_[static_cast<std::size_t>(set)][static_cast<std::size_t>(i)]) return nullptr;
  // With cells 8 wide, 'A' (0x41) is tile 33 and starts at word 264 of the top row.
  return reinterpret_cast<const std::uint32_t*>(tiles_[static_cast<std::size_t>(set)].constBits()) +
         i * look_.cellWidth;
}

}  // namespace tarsimo::textedit
