#pragma once

namespace tarsimo::textedit {

// What a user edit is, for the undo history: runs of typing and of single-character
// deletions merge into one step; pastes and cuts never merge.
enum class EditKind { kTyping, kPaste, kCut, kDelete };

}  // namespace tarsimo::textedit
