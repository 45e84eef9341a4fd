#pragma once
// The find dialog of the receive view: a find field, "match case" and "whole word"
// boxes, a direction group, and the Find Next and Cancel buttons.
//
// Principles of operation
// - One instance lives for the whole run, created hidden by the main window and
//   parented to it as a tool window: it stays in front of the main window without
//   blocking it (modeless).
// - Open() shows it; when it is already open, it raises and activates it and leaves
//   its text as it is. Cancel, Esc and the title bar's close button only hide it, so
//   the search text, the options and the place are kept; the next Open() shows the
//   text again, selected, in the focused field, where the dialog was left.
// - It opens with the direction set to down and both boxes off. The options are
//   shown for the user but read by nothing: the find step always searches forward,
//   case-sensitive, for parts of words.
// - FindNext() is emitted by the Find Next button and by Enter (Find Next is the
//   default button), whatever the text, empty included: the find step answers an
//   empty text as a failed search. The dialog stays open.
// - The field holds only what the view's encoding can hold (code page 936 unless
//   set otherwise): a character outside it is shown as "?", which is what is
//   searched for (as the send box and the clipboard convert it), and the text stops
//   at kMaxSearchBytes bytes, a character counting its bytes. An edit that
//   would go beyond drops the characters just before the cursor, i.e. the end of
//   what was just typed or pasted.

#include <QDialog>
#include <cstddef>
#include <string>

#include "common/encoding.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tarsimo::receive {

class TFindDialog : public QDialog {
  Q_OBJECT

 public:
  static constexpr std::size_t kMaxSearchBytes = 255;

  explicit TFindDialog(QWidget* parent = nullptr);

  // Shows the dialog, or brings it to the front when it is already open.
  void Open();
  // The encoding of the view searched; the field's text is kept to what it holds.
  void SetEncoding(Encoding encoding);
  // The find field's text as bytes in that encoding.
  std::string SearchText() const;

  QLineEdit* FindField() const { return findField_; }
  QCheckBox* WholeWordBox() const { return wholeWord_; }
  QCheckBox* MatchCaseBox() const { return matchCase_; }
  QRadioButton* UpButton() const { return up_; }
  QRadioButton* DownButton() const { return down_; }
  QPushButton* FindNextButton() const { return findNext_; }
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  void FindNext();

 private:
  Encoding encoding_ = Encoding::kGb18030;
  QLineEdit* findField_ = nullptr;
  QCheckBox* wholeWord_ = nullptr;
  QCheckBox* matchCase_ = nullptr;
  QRadioButton* up_ = nullptr;
  QRadioButton* down_ = nullptr;
  QPushButton* findNext_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace tarsimo::receive
