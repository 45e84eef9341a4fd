/*
 * Implements an editable drop-down box in which picks and completions select an entry and other
 * edits deselect it. A printable key goes first to CompleteTypedCharacter; without a match,
 * LeaveNoEntrySelected runs and the base class then types the character. Edits made in other ways
 * reach LeaveNoEntrySelected through the line edit's textEdited signal, whose handler does nothing
 * while writing_ is set.
 */
#include "portsetup/selector_box.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "portsetup/completion.h"

namespace tarsimo::portsetup {

SelectorBox::SelectorBox(QWidget* parent) : QComboBox(parent) {
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  setCompleter(nullptr);
  setMaxVisibleItems(12);
  // QComboBox selects an entry that the text spells when editing finishes, and
  // reports it as a pick; here only picks and completions select entries.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    if (!writing_) LeaveNoEntrySelected();
  });
  // QComboBox emits activated for the user's picks but not for setCurrentIndex, so entries set
  // from code raise no Select.
  connect(this, &QComboBox::activated, this, &SelectorBox::Select);
}

void SelectorBox::SetItemIndex(int index) {
  if (index == currentIndex()) return;
  writing_ = true;
  if (index >= 0 && index < count()) {
    setCurrentIndex(index);
  } else {
    setCurrentIndex(-1);
    lineEdit()->clear();
  }
  writing_ = false;
}

QString SelectorBox::Text() const {
  return lineEdit()->text();
}

void SelectorBox::SetText(const QString& text) {
  writing_ = true;
  // Changing the index rewrites the line edit, so the text has to be set after it.
  setCurrentIndex(-1);
  lineEdit()->setText(text);
  writing_ = false;
}

void SelectorBox::SetBeforePopup(std::function<void()> hook) {
  beforePopup_ = std::move(hook);
}

void SelectorBox::showPopup() {
  if (beforePopup_) beforePopup_();
  QComboBox::showPopup();
}

void SelectorBox::keyPressEvent(QKeyEvent* event) {
  const bool plain =
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
  const QString character = event->text();
  if (plain && event->key() == Qt::Key_Backspace) {
    LeaveNoEntrySelected();
  } else if (plain && !character.isEmpty() && character.at(0).isPrint()) {
    if (CompleteTypedCharacter(character)) {
      event->accept();
      return;
    }
    LeaveNoEntrySelected();
  }
  QComboBox::keyPressEvent(event);
}

// With the entries 9600, 19200 and 115200, typing 1 selects 19200 and highlights 9200. Typing 1
// again replaces the highlighted part, looks up 11 and selects 115200 with 5200 highlighted.
bool SelectorBox::CompleteTypedCharacter(const QString& character) {
  QLineEdit* edit = lineEdit();
  const QString typed =
      TextBeforeHighlight(edit->text(), edit->selectionStart(), edit->selectionLength()) +
      character;
  QStringList entries;
  for (int i = 0; i < count(); ++i)
    entries << itemText(i);
  const int found = FirstEntryBeginningWith(entries, typed);
  if (found < 0) return false;

  const int before = currentIndex();
  writing_ = true;
  setCurrentIndex(found);
  edit->setText(entries[found]);
  edit->setSelection(static_cast<int>(typed.size()),
                     static_cast<int>(entries[found].size() - typed.size()));
  writing_ = false;
  // setCurrentIndex emits no activated signal, so a completion has to report the change itself.
  if (found != before) emit Select();
  return true;
}

void SelectorBox::LeaveNoEntrySelected() {
  if (currentIndex() < 0) return;
  QLineEdit* edit = lineEdit();
  // Setting the index to -1 empties the line edit, so text, caret and highlight are read first and
  // put back afterwards.
  const QString text = edit->text();
  const int cursor = edit->cursorPosition();
  const int selStart = edit->selectionStart();
  const int selLength = edit->selectionLength();
  writing_ = true;
  setCurrentIndex(-1);
  edit->setText(text);
  if (selLength > 0) {
    // Keep the highlight where it was, with the caret at its end as typing left it.
    if (cursor == selStart)
      edit->setSelection(selStart + selLength, -selLength);
    else
      edit->setSelection(selStart, selLength);
  } else {
    edit->setCursorPosition(cursor);
  }
  writing_ = false;
}

}  // namespace tarsimo::portsetup
