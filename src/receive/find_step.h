#pragma once
// The find step and the key rule of the receive view.
//
// Principles of operation
// - The view's selection is the only record of where the last search ended: a
//   search starts right after a non-empty selection, otherwise at the top. So
//   repeated searches walk through the matches in text order without overlaps, and
//   after a failed search (caret put back to the top) the next one starts again at
//   the top.
// - Case matters; a match never begins or ends inside a character (the
//   text model's Find).
// - An empty search text (F3 before anything was typed into the dialog) finds
//   nothing and is answered like any failed search.
// - A long search goes window by window (kFindWindow bytes, about 10 ms each) and
//   runs `between` after each with the share searched so far: the window handles
//   its events there (arrivals go on), shows the progress, and may cancel, which
//   leaves the view as it was and shows nothing. The range ends where the text ends
//   by then; a view that shrank meanwhile (cut at its capacity, cleared) is searched
//   again from the top.

#include <QString>
#include <Qt>
#include <functional>
#include <string_view>

#include "textedit/model/byte_text_model.h"

namespace tarsimo::receive {

// "没有查到相应数据。"
QString NotFoundMessage();

// Searches the view for `searchText` (bytes, as everywhere in the view). On a match
// selects it and returns true; the window then gives the view the focus and scrolls
// the selection into sight. Otherwise shows NotFoundMessage() through `showMessage`
// (a modal box), then puts the caret at 0 with no selection, and returns false.
// `between` returns false to cancel (then FindDialog1Find returns false too).
using FindBetween = std::function<bool(double searched)>;
constexpr std::size_t kFindWindow = std::size_t{16} << 20;
bool FindDialog1Find(textedit::ByteTextModel& view, std::string_view searchText,
                     const std::function<void(const QString&)>& showMessage,
                     const FindBetween& between = {});

enum class ViewKeyAction { None, Find, OpenFindDialog };

// What a key pressed in the receive view asks for: F3 with any shift keys held runs
// the find step; F with exactly Ctrl held (no Shift, Alt or Meta, no mouse button)
// opens the find dialog; anything else nothing. The key is never consumed.
ViewKeyAction Memo_ShowKeyDown(int qtKey, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButtons buttons);

}  // namespace tarsimo::receive
