/*
 * Plain text lookups for completing a selector entry while typing.
 */
#include "portsetup/completion.h"

namespace tarsimo::portsetup {

QString TextBeforeHighlight(const QString& text, int selectionStart, int selectionLength) {
  if (selectionLength <= 0) return text;
  return text.left(selectionStart);
}

// An empty typed text begins every entry, so it gives 0 unless the list is empty.
int FirstEntryBeginningWith(const QStringList& entries, const QString& typed) {
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].startsWith(typed, Qt::CaseInsensitive)) return i;
  return -1;
}

}  // namespace tarsimo::portsetup
