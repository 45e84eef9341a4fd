/*
 * Paints single cells from two painters' helpers: one stacks a byte's two hexadecimal digits, the
 * other squeezes a character sideways to fit. Both save and restore the painter, so the caller's
 * font and transform survive.
 */
#include "cell_pictures.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace tarsimo::textedit {

QFont ControlDigitFont(const QFont& viewFont, int rowHeight) {
  QFont font = viewFont;
  // Qt accepts only pixel sizes above zero, so rows 0 or 1 high get 1; a row of 17 gives 8.
  font.setPixelSize(std::max(rowHeight / 2, 1));
  return font;
}

void DrawControlPicture(QPainter& painter, const QRectF& cell, unsigned char byte,
                        const QFont& digitFont) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const QFontMetricsF metrics(digitFont);
  const double half = cell.height() / 2;
  painter.save();
  painter.setFont(digitFont);
  for (int i = 0; i < 2; ++i) {
    // For 0x1B the upper digit is 1 and the lower is 11, drawn as B.
    const QChar digit = QLatin1Char(kDigits[i == 0 ? byte >> 4 : byte & 15]);
    const double x = cell.left() + (cell.width() - metrics.horizontalAdvance(digit)) / 2;
    // The digit's cap height centred in its half of the cell.
    const double baseline = cell.top() + i * half + (half + metrics.capHeight()) / 2;
    painter.drawText(QPointF(x, baseline), QString(digit));
  }
  painter.restore();
}

void DrawFittedCharacter(QPainter& painter, const QRectF& cell, double baseline,
                         const QString& character, const QFont& font) {
  const double advance = QFontMetricsF(font).horizontalAdvance(character);
  painter.save();
  painter.setFont(font);
  painter.translate(cell.center().x(), baseline);
  // The origin is already at the cell's centre, so scaling keeps the text centred: an advance of
  // 20 in a cell of 16 scales by 0.8 and spans -8 to 8.
  if (advance > cell.width()) painter.scale(cell.width() / advance, 1);
  painter.drawText(QPointF(-advance / 2, 0), character);
  painter.restore();
}

}  // namespace tarsimo::textedit
