#pragma once
// The completion rule of the port box's selectors, without the widget.
//
// For each typed character, the text before the highlighted part of the box (the
// whole text when nothing is highlighted) followed by that character is looked up,
// without regard to case, as the beginning of an entry. The first such entry in list
// order is chosen; when none begins with it the character is typed as usual.

#include <QString>
#include <QStringList>

namespace tarsimo::portsetup {

// The text the typed character extends: the text before the highlighted part, or
// the whole text when nothing is highlighted (selectionLength 0).
QString TextBeforeHighlight(const QString& text, int selectionStart, int selectionLength);

// Index of the first entry that begins with `typed` without regard to case, or -1.
int FirstEntryBeginningWith(const QStringList& entries, const QString& typed);

}  // namespace tarsimo::portsetup
