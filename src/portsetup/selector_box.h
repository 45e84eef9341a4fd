#pragma once
// An editable drop-down list whose typing completes to the first entry it begins.
//
// Principles of operation
// - Picking an entry from the list (mouse, arrow keys, wheel) raises Select.
// - A typed character is looked up by the completion rule (completion.h). On a
//   match the entry becomes the selected one, the box shows it with the part not
//   yet typed highlighted, the character is consumed, and Select is raised only if
//   the selected entry changed. Without a match the character is typed as usual.
// - Every other edit by the user (Backspace, Delete, paste, the input method, a
//   character without a match) leaves no entry selected, and the text stays as
//   edited. Leaving the box never selects an entry that the text happens to spell.
// - Setting the selected entry from code raises nothing.
// - Qt's own completer and its insertion of typed texts are switched off.

#include <QComboBox>
#include <functional>

namespace tarsimo::portsetup {

class SelectorBox : public QComboBox {
  Q_OBJECT

 public:
  explicit SelectorBox(QWidget* parent = nullptr);

  // The selected entry, -1 for none.
  int ItemIndex() const { return currentIndex(); }
  // Selects entry `index` and shows its text, raising nothing. An index outside the
  // list leaves no entry selected and the box empty; -1 while none is selected
  // leaves the text as it is.
  void SetItemIndex(int index);

  // The text shown in the box.
  QString Text() const;
  // Shows `text` with no entry selected, raising nothing.
  void SetText(const QString& text);

  // Runs just before the list pops up (to refresh the entries' tooltips).
  void SetBeforePopup(std::function<void()> hook);

  void showPopup() override;

 signals:
  // The user picked an entry, or typing completed to another entry.
  void Select();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool CompleteTypedCharacter(const QString& character);
  void LeaveNoEntrySelected();

  std::function<void()> beforePopup_;
  bool writing_ = false;  // the box's text is being set by this class
};

}  // namespace tarsimo::portsetup
