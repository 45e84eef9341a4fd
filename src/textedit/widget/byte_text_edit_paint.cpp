// Painting of the byte text edit: only the rows in sight are read and drawn.
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QRegion>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "byte_text_edit_impl.h"
#include "cell_pictures.h"
#include "common/codec.h"
#include "glyph_tiles.h"
#include "paint_bands.h"
#include "text_decode.h"

namespace tarsimo::textedit {

namespace {

constexpr QChar kEuroSign = QChar(0x20AC);
constexpr QChar kMiddleDot = QChar(0x00B7);  // a byte that forms no character

// Copies a tile's line of `n` pixels. Cells four to eight pixels wide, the usual
// ones, take two fixed 16-byte copies that overlap, not a call of memcpy each.
inline void CopyPixels(std::uint32_t* out, const std::uint32_t* in, int n) {
  if (n >= 4 && n <= 8) {
    std::memcpy(out, in, 16);
    std::memcpy(out + n - 4, in + n - 4, 16);
  } else {
    std::memcpy(out, in, static_cast<std::size_t>(n) * 4);
  }
}

// A cell drawn from the tiles: a whole one inside the row's picture.
struct TileSpan {
  int x;
  int width;
  const std::uint32_t* tile;  // nullptr: filled with `fill`
  std::uint32_t fill;
};

struct RowPainter {
  QPainter& painter;
  const ByteTextEdit::Impl& impl;
  ByteReader& reader;
  QColor text, selectedText, selectedBack;
  std::size_t selStart, selEnd;
  QFont digitFont;
  // With tiles, each row is put together in `rowImage` and drawn at once; the cells
  // without a tile are then drawn over it through the font.
  const GlyphTiles* tiles = nullptr;
  QImage* rowImage = nullptr;
  std::vector<TileSpan> spans;
  std::vector<bool> tiled;  // per cell of the row: drawn from its tile by Compose

  double X(int column) const { return impl.margin + column * impl.cellWidth; }
  QRectF CellRect(const RowCell& cell, int y) const {
    return QRectF(X(cell.column), y, std::max(cell.cells, 1) * impl.cellWidth, impl.rowHeight);
  }
  // Cells drawn together as one string: ASCII and the double-width characters, which
  // the font draws exactly two cells wide. Other characters may come from other
  // fonts and are each fitted into their cells; a character outside the Basic
  // Multilingual Plane is also drawn alone, as it takes two QChars.
  static bool InRun(const RowCell& cell) {
    return cell.kind == CellKind::Text || (cell.kind == CellKind::Wide && cell.bytes < 4);
  }
  bool Selected(const RowCell& cell) const {
    return cell.position >= selStart && cell.position < selEnd;
  }

  // The cell's tile, where it is drawn from one.
  const std::uint32_t* TileOf(const RowCell& cell) const {
    if (!tiles || cell.kind != CellKind::Text) return nullptr;
    const int x = impl.margin + cell.column * tiles->CellWidth();
    if (x + tiles->CellWidth() > rowImage->width()) return nullptr;
    return tiles->Tile(reader.At(cell.position), Selected(cell));
  }

  bool Tiled(std::size_t k) const { return tiles && tiled[k]; }

  // The row's picture: the base colour, the selection's background, the tiles.
  void Compose(const std::vector<RowCell>& cells) {
    const int cellWidth = tiles->CellWidth();
    const int width = rowImage->width();
    spans.clear();
    tiled.assign(cells.size(), false);
    for (std::size_t k = 0; k < cells.size(); ++k) {
      const RowCell& cell = cells[k];
      const int x = impl.margin + cell.column * cellWidth;
      const int w = std::min(std::max(cell.cells, 1) * cellWidth, width - x);
      if (w <= 0) continue;
      if (const std::uint32_t* tile = TileOf(cell)) {
        spans.push_back({x, w, tile, 0});
        tiled[k] = true;
      } else if (Selected(cell)) {
        spans.push_back({x, w, nullptr, tiles->Background(true)});
      }
    }
    const std::uint32_t base = tiles->Background(false);
    const std::ptrdiff_t stride = tiles->Stride();
    const std::ptrdiff_t lineWords = rowImage->bytesPerLine() / 4;
    auto* first = reinterpret_cast<std::uint32_t*>(rowImage->bits());
    for (int y = 0; y < rowImage->height(); ++y) {
      std::uint32_t* line = first + y * lineWords;
      int at = 0;  // the pixels before it are set
      for (const TileSpan& span : spans) {
        for (; at < span.x; ++at)
          line[at] = base;
        std::uint32_t* out = line + span.x;
        if (span.tile) {
          CopyPixels(out, span.tile + y * stride, span.width);
        } else {
          for (int k = 0; k < span.width; ++k)
            out[k] = span.fill;
        }
        at = span.x + span.width;
      }
      for (; at < width; ++at)
        line[at] = base;
    }
  }

  void Draw(const std::vector<RowCell>& cells, int y) {
    if (tiles) {
      Compose(cells);
      painter.drawImage(QPoint(0, y), *rowImage);
    } else {
      for (const RowCell& cell : cells)
        if (Selected(cell))
          painter.fillRect(
              QRectF(X(cell.column), y, std::max(cell.cells, 1) * impl.cellWidth, impl.rowHeight),
              selectedBack);
    }
    std::string run;
    std::size_t i = 0;
    while (i < cells.size()) {
      const RowCell& cell = cells[i];
      if (Tiled(i)) {
        ++i;
      } else if (InRun(cell)) {
        const bool selected = Selected(cell);
        std::size_t j = i;
        run.clear();
        while (j < cells.size() && InRun(cells[j]) && !Tiled(j) && Selected(cells[j]) == selected) {
          for (int k = 0; k < cells[j].bytes; ++k)
            run.push_back(static_cast<char>(reader.At(cells[j].position + k)));
          ++j;
        }
        DrawRun(cells, i, j, run, y, selected ? selectedText : text);
        i = j;
      } else {
        DrawAlone(cell, y);
        ++i;
      }
    }
  }

  // A cell drawn by itself: the pictures of bytes without a glyph of their own, dim,
  // and the euro sign and the other characters, narrowed into their cells.
  void DrawAlone(const RowCell& cell, int y) {
    QColor colour = Selected(cell) ? selectedText : text;
    if (cell.kind == CellKind::Euro || cell.kind == CellKind::Char || cell.kind == CellKind::Wide) {
      painter.setPen(colour);
      std::string bytes;
      for (int k = 0; k < cell.bytes; ++k)
        bytes.push_back(static_cast<char>(reader.At(cell.position + k)));
      const QString character = cell.kind == CellKind::Euro
                                    ? QString(kEuroSign)
                                    : FromBytes(impl.model.GetEncoding(), bytes);
      DrawFittedCharacter(painter, CellRect(cell, y), y + impl.ascent, character, impl.font);
      return;
    }
    colour.setAlpha(150);
    painter.setPen(colour);
    // A C1 control character in UTF-8 is C2 80 to C2 9F: its second byte is its value.
    const int value = reader.At(cell.position + (cell.bytes == 2 ? 1 : 0));
    if (cell.kind == CellKind::Control)
      DrawControlPicture(painter, CellRect(cell, y), static_cast<unsigned char>(value), digitFont);
    else if (cell.kind == CellKind::NoChar)
      painter.drawText(CellRect(cell, y), Qt::AlignCenter, QString(kMiddleDot));
  }

  void DrawRun(const std::vector<RowCell>& cells, std::size_t from, std::size_t to,
               const std::string& run, int y, const QColor& color) {
    const QString chars = DecodeOnePerCharacter(impl.model.GetEncoding(), run);
    painter.setPen(color);
    const double baseline = y + impl.ascent;
    if (impl.gridExact && static_cast<std::size_t>(chars.size()) == to - from) {
      painter.drawText(QPointF(X(cells[from].column), baseline), chars);
      return;
    }
    for (std::size_t k = from; k < to && k - from < static_cast<std::size_t>(chars.size()); ++k)
      painter.drawText(
          QRectF(X(cells[k].column), y, cells[k].cells * impl.cellWidth, impl.rowHeight),
          Qt::AlignCenter, QString(chars.at(static_cast<qsizetype>(k - from))));
  }
};

// Fills `area` with the view's background in bands (paint_bands.h).
void FillBackground(QPainter& painter, const QRegion& area, const QColor& colour) {
  const int band = BandRows(painter);
  for (const QRect& rect : area)
    for (int y = rect.top(); y <= rect.bottom(); y += band)
      painter.fillRect(QRect(rect.left(), y, rect.width(), std::min(band, rect.bottom() + 1 - y)),
                       colour);
}

// The pixel format of what `painter` draws on, where tiles can be copied into it:
// a raster image or pixmap of 32-bit pixels, drawn on without scaling.
QImage::Format TileFormat(QPainter& painter) {
  const QTransform transform = painter.deviceTransform();
  if (transform.type() > QTransform::TxTranslate || transform.dx() != std::round(transform.dx()) ||
      transform.dy() != std::round(transform.dy()))
    return QImage::Format_Invalid;
  QPaintEngine* engine = painter.paintEngine();
  QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
  if (!device || engine->type() != QPaintEngine::Raster || device->devicePixelRatio() != 1)
    return QImage::Format_Invalid;
  if (device->devType() == QInternal::Image) return static_cast<QImage*>(device)->format();
  if (device->devType() == QInternal::Pixmap) {
    const auto* pixmap = static_cast<QPixmap*>(device);
    if (pixmap->depth() != 32) return QImage::Format_Invalid;
    return pixmap->hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  }
  return QImage::Format_Invalid;
}

}  // namespace

void ByteTextEdit::paintEvent(QPaintEvent* e) {
  // No exception may pass through Qt's event handling; with memory short, this paint
  // is left out and the next one tries again.
  try {
    PaintView(e->region());
  } catch (const std::bad_alloc&) {
  }
}

// The tiles for this paint, or nullptr where glyphs are drawn through the font.
const GlyphTiles* ByteTextEdit::PreparedTiles(QPainter& painter) {
  Impl& impl = *impl_;
  if (!impl.tilesWanted) return nullptr;
  const QPalette& pal = palette();
  GlyphTiles::Look look;
  look.format = TileFormat(painter);
  look.text = pal.color(QPalette::Text).rgba();
  look.base = pal.color(QPalette::Base).rgba();
  look.selectedText = pal.color(QPalette::HighlightedText).rgba();
  look.selectedBack = pal.color(QPalette::Highlight).rgba();
  if (!GlyphTiles::Supports(look.format, impl.cellWidth, look.text, look.base, look.selectedText,
                            look.selectedBack))
    return nullptr;
  look.font = impl.font;
  look.cellWidth = static_cast<int>(impl.cellWidth);
  look.rowHeight = impl.rowHeight;
  look.ascent = impl.ascent;
  impl.tiles.Prepare(look);
  if (!impl.tiles.Usable()) return nullptr;
  const QSize rowSize(viewport()->width(), impl.rowHeight);
  if (impl.rowImage.size() != rowSize || impl.rowImage.format() != look.format)
    impl.rowImage = QImage(rowSize, look.format);
  return impl.rowImage.isNull() ? nullptr : &impl.tiles;
}

void ByteTextEdit::PaintView(const QRegion& area) {
  QPainter painter(viewport());
  const GlyphTiles* tiles = PreparedTiles(painter);
  impl_->tilesDrawn = tiles != nullptr;
  const Impl& impl = *impl_;
  const QPalette& pal = palette();
  // With tiles the rows fill their own background; the rest is filled after them.
  if (!tiles) FillBackground(painter, area, pal.color(QPalette::Base));
  painter.setFont(impl.font);
  const bool focused = hasFocus();
  const std::size_t selStart = impl.model.SelStart();
  const std::size_t selEnd = focused ? selStart + impl.model.SelLength() : selStart;

  ByteReader reader(impl.model);
  RowPainter rows{painter,
                  impl,
                  reader,
                  pal.color(QPalette::Text),
                  pal.color(QPalette::HighlightedText),
                  pal.color(QPalette::Highlight),
                  selStart,
                  selEnd,
                  ControlDigitFont(impl.font, impl.rowHeight),
                  tiles,
                  &impl_->rowImage,
                  {},
                  {}};
  const int rowsInSight = viewport()->height() / impl.rowHeight + 1;
  // Only the rows that meet the area are read and drawn.
  const QRect bounds = area.boundingRect();
  const int firstRow = std::clamp(bounds.top() / impl.rowHeight, 0, rowsInSight);
  const int endRow = std::clamp(bounds.bottom() / impl.rowHeight + 1, firstRow, rowsInSight);
  const std::uint64_t first = impl.topRow + static_cast<std::uint64_t>(firstRow);
  std::vector<RowCell> cells;
  int drawnEnd = firstRow;  // the rows drawn end before this one
  if (firstRow == 0 || first < impl.layout.RowCount()) {
    std::size_t start = firstRow == 0 ? impl.topPosition : impl.layout.RowStart(impl.model, first);
    for (int i = firstRow; i < endRow; ++i) {
      cells.clear();
      const RowScan scan = ScanRow(reader, start, impl.layout.Width(), &cells);
      rows.Draw(cells, i * impl.rowHeight);
      drawnEnd = i + 1;
      if (scan.last) break;
      start = scan.end;
    }
  }
  if (tiles) {
    const QRect drawn(0, firstRow * impl.rowHeight, viewport()->width(),
                      (drawnEnd - firstRow) * impl.rowHeight);
    FillBackground(painter, area.subtracted(QRegion(drawn)), pal.color(QPalette::Base));
  }

  if (!focused) return;
  std::uint64_t caretRow = 0;
  int caretColumn = 0;
  impl.CaretRowColumn(&caretRow, &caretColumn);
  if (caretRow < impl.topRow || caretRow >= impl.topRow + static_cast<std::uint64_t>(rowsInSight))
    return;
  const double x = rows.X(caretColumn);
  const int y = static_cast<int>(caretRow - impl.topRow) * impl.rowHeight;
  if (!impl.preedit.isEmpty()) {
    const QRectF box(x, y, QFontMetricsF(impl.font).horizontalAdvance(impl.preedit),
                     impl.rowHeight);
    painter.fillRect(box, pal.color(QPalette::Base));
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(QPointF(x, y + impl.ascent), impl.preedit);
    painter.drawLine(QPointF(box.left(), box.bottom() - 1), QPointF(box.right(), box.bottom() - 1));
  } else if (impl.caretVisible) {
    painter.fillRect(QRectF(x, y, 1, impl.rowHeight), pal.color(QPalette::Text));
  }
}

}  // namespace tarsimo::textedit
