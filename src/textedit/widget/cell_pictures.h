#pragma once
// The pictures of the cells whose bytes have no glyph of their own in the view's
// font, painted by the view so that they show whatever fonts are installed.
//
// - A control byte that takes a cell (all but tab, CR and LF, which the rows lay
//   out) shows its value as two hexadecimal digits, one above the other, in the
//   view's font at half the row's height: "1B" for ESC, "7F" for DEL. Each has a
//   picture of its own in one cell; the control pictures of Unicode (U+2400 on) are
//   in no font the view can count on, and a missing glyph draws the same empty box
//   for all of them.
// - A byte that forms no character shows as a middle dot.
// - A character whose glyph is wider than its cells (the euro sign is two cells wide
//   in the CJK font) is narrowed into them.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace tarsimo::textedit {

// The font of the digits of a control byte's picture, for rows `rowHeight` high.
QFont ControlDigitFont(const QFont& viewFont, int rowHeight);

// Draws the picture of control byte `byte` into `cell` with the painter's pen.
void DrawControlPicture(QPainter& painter, const QRectF& cell, unsigned char byte,
                        const QFont& digitFont);

// Draws `character` on `baseline`, centred in `cell` with `font`, narrowed to the
// cell's width when its glyph is wider.
void DrawFittedCharacter(QPainter& painter, const QRectF& cell, double baseline,
                         const QString& character, const QFont& font);

}  // namespace tarsimo::textedit
