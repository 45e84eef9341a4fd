/*
 * Keeps the line end and the history of sent texts for the send box, with their menu entries and
 * stored settings. Apply moves the stored values into the entries and the history, and Keep moves
 * the current state back for saving. In between, Sent feeds the history, and an event filter on
 * the send box turns Ctrl+Up and Ctrl+Down into steps through it.
 */
#include "send_choices.h"

#include <QAction>
#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <optional>
#include <string>

#include "settings/added_settings.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app {

namespace {

using transmit::LineEnd;

// The entries of 行尾, each named for the tests.
struct LineEndEntry {
  LineEnd end;
  const char* objectName;
};
// The order must follow the numeric values of LineEnd, counted from 0: SetLineEnd uses the value
// as an index into the actions, which are added in this order.
constexpr LineEndEntry kLineEndEntries[] = {
    {LineEnd::None, "LineEndNone"},
    {LineEnd::Cr, "LineEndCR"},
    {LineEnd::Lf, "LineEndLF"},
    {LineEnd::CrLf, "LineEndCRLF"},
};

QString LineEndText(LineEnd end) {
  switch (end) {
    case LineEnd::None:
      return SendChoices::tr("无(&N)");
    case LineEnd::Cr:
      return QStringLiteral("CR");
    case LineEnd::Lf:
      return QStringLiteral("LF");
    case LineEnd::CrLf:
      return QStringLiteral("CR LF");
  }
  return {};
}

}  // namespace

SendChoices::SendChoices(settings::AddedSettings& store, QMenu& sendMenu,
                         textedit::ByteTextEdit& sendBox)
    : QObject(&sendMenu),
      sendBox_(sendBox),
      lineEndSetting_(
          store.DeclareString("SendLineEnd", std::string(LineEndName(transmit::LineEnd::None)))),
      saveHistorySetting_(store.DeclareBool("SaveSendHistory", false)),
      historySetting_(store.DeclareString("SendHistory", {})),
      lineEndGroup_(new QActionGroup(this)) {
  QMenu* lineEnds = sendMenu.addMenu(tr("行尾(&E)"));
  lineEnds->setObjectName(QStringLiteral("LineEndMenu"));
  for (const LineEndEntry& entry : kLineEndEntries) {
    QAction* action = lineEnds->addAction(LineEndText(entry.end));
    action->setObjectName(QString::fromLatin1(entry.objectName));
    action->setCheckable(true);
    action->setChecked(entry.end == lineEnd_);
    lineEndGroup_->addAction(action);
    connect(action, &QAction::triggered, this, [this, end = entry.end] { SetLineEnd(end); });
  }
  saveHistory_ = sendMenu.addAction(tr("保存历史(&H)"));
  saveHistory_->setObjectName(QStringLiteral("SaveSendHistory"));
  saveHistory_->setCheckable(true);
  sendBox_.installEventFilter(this);
}

void SendChoices::Apply() {
  // A stored name that is not recognised falls back to no line end.
  SetLineEnd(transmit::LineEndFromName(lineEndSetting_.Value()).value_or(transmit::LineEnd::None));
  saveHistory_->setChecked(saveHistorySetting_.Value());
  // SavesHistory reads the menu entry, so the entry has to be set first.
  if (SavesHistory()) history_.Restore(transmit::SendHistory::Decode(historySetting_.Value()));
}

void SendChoices::Keep() {
  lineEndSetting_.Set(std::string(LineEndName(lineEnd_)));
  saveHistorySetting_.Set(SavesHistory());
  // With saving off an empty string replaces the stored history, so texts saved earlier do not
  // remain in the settings.
  historySetting_.Set(SavesHistory() ? transmit::SendHistory::Encode(history_.Texts())
                                     : std::string());
}

void SendChoices::SetLineEnd(transmit::LineEnd end) {
  lineEnd_ = end;
  // The group is exclusive, so checking one entry unchecks the previous one. A value of 2 checks
  // the third entry. No triggered signal results, so this does not call itself again.
  lineEndGroup_->actions().at(static_cast<int>(end))->setChecked(true);
}

bool SendChoices::SavesHistory() const {
  return saveHistory_->isChecked();
}

void SendChoices::Sent(const std::string& text) {
  history_.Add(text);
}

bool SendChoices::eventFilter(QObject* watched, QEvent* event) {
  if (watched != &sendBox_ || event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  // Other modifiers, such as the keypad flag arrow keys can carry, are masked out; Ctrl+Shift+Up
  // still fails the test below and stays with the box.
  const Qt::KeyboardModifiers mods =
      key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  if (mods != Qt::ControlModifier) return false;
  std::optional<std::string> text;
  if (key->key() == Qt::Key_Up) text = history_.Older(sendBox_.Text());
  if (key->key() == Qt::Key_Down) text = history_.Newer();
  // With nothing to bring back the key does what it did before: it moves the caret.
  if (!text) return false;
  Show(*text);
  return true;
}

void SendChoices::Show(const std::string& text) {
  sendBox_.SetText(text);
  // The caret goes behind the last byte, position 5 for a text of 5 bytes, and must be there
  // before the box scrolls to it.
  sendBox_.SetSelStart(text.size());
  sendBox_.ScrollCaretIntoView();
}

}  // namespace tarsimo::app
