// The text model under any sequence of line writes and user edits keeps its
// invariants and agrees with the naive reference model on its text, lines, positions
// and search.
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "model_reference.h"
#include "textedit/model/byte_text_model.h"

namespace {

using tarsimo::textedit::ByteTextModel;
using tarsimo::textedit::Reference;

void Check(bool ok) {
  if (!ok) std::abort();
}

// Derives lines and character boundaries anew from `text` and compares the model's with them. It
// runs after each operation, so only the first 64 lines and positions 0 to 255 are compared, which
// bounds the model queries per step.
void CheckAgainstReference(const ByteTextModel& model, const std::string& text) {
  const Reference ref(text);
  Check(model.Text() == text);
  Check(model.LineCount() == ref.LineCount());
  for (std::size_t i = 0; i < ref.LineCount() && i < 64; ++i) {
    Check(model.Line(i) == ref.Line(i));
    Check(model.LineStart(i) == ref.LineStart(i));
  }
  const auto boundary = tarsimo::textedit::ReferenceBoundaries(text);
  for (std::size_t p = 0; p <= text.size() && p < 256; ++p) {
    Check(model.IsCharBoundary(p) == boundary[p]);
  }
  // Neither end of the selection may split a double-byte character. The index can be the text's
  // size, so `boundary` needs an entry for the end too.
  Check(boundary[model.SelStart()] && boundary[model.SelStart() + model.SelLength()]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tarsimo::fuzz::Input input(data, size);
  ByteTextModel model;
  while (!input.Empty()) {
    // A round eats at least one byte, so the loop ends; bytes missing at the end of the input read
    // as 0.
    const std::uint8_t op = input.Byte();
    const std::uint8_t where = input.Byte();
    const std::string piece(input.Piece('\xA5'));
    const std::size_t lines = model.LineCount();
    // The end of the text is a valid position: with size 3, `where` 7 gives 7 % 4 = 3.
    const std::size_t at = model.Size() == 0 ? 0 : where % (model.Size() + 1);
    try {
      switch (op % 9) {
        case 0:
          model.ReplaceLine(lines == 0 ? 0 : where % lines, piece);
          break;
        case 1:
          model.AppendToLine(lines == 0 ? 0 : lines - 1, piece);
          break;
        case 2:
          model.AddLine(piece);
          break;
        case 3:
          model.SetSelection(at,
                             at + piece.size() > model.Size() ? model.Size() : at + piece.size());
          model.ReplaceSelection(piece);
          break;
        case 4:
          // Not clamped, unlike the selection above: a count running past the end must be accepted
          // without an out_of_range.
          model.DeleteRange(at, piece.size());
          break;
        case 5:
          if (model.CanUndo()) model.Undo();
          break;
        case 6:
          model.SetSelStart(at);
          model.SetSelLength(piece.size());
          break;
        case 7: {
          const auto found = model.Find(piece, at);
          const auto expected = Reference(model.Text()).Find(piece, at);
          Check(found == expected);
          break;
        }
        default:
          // Remainder 8 serves two operations: op 8 sets the text, op 134 (0x86) clears it.
          if (op & 0x80)
            model.Clear();
          else
            model.SetText(piece);
          break;
      }
    } catch (const std::out_of_range&) {
      std::abort();
    }
    model.Check();  // a broken invariant throws, and so aborts
    CheckAgainstReference(model, model.Text());
  }
  return 0;
}
