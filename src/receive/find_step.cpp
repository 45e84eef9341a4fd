/*
 * Searches the receive view and decides which keys ask for a search. Given a `between` callback,
 * FindDialog1Find goes through FindInWindows, otherwise it makes one Find call over the text; a
 * match becomes the selection after which the next search starts. Memo_ShowKeyDown names an action
 * and leaves carrying it out to its caller.
 */
#include "receive/find_step.h"

#include <QCoreApplication>
#include <optional>

namespace tarsimo::receive {

QString NotFoundMessage() {
  return QCoreApplication::translate("tarsimo::receive::TFindDialog", "没有查到相应数据。");
}

namespace {

std::optional<std::size_t> FindInWindows(const textedit::ByteTextModel& view,
                                         std::string_view searchText, std::size_t start,
                                         const FindBetween& between, bool* cancelled) {
  if (searchText.empty()) return std::nullopt;
  std::size_t from = start;
  std::size_t seen = view.Size();
  while (from < view.Size()) {
    if (auto match = view.Find(searchText, from, from + kFindWindow)) return match;
    from += kFindWindow;
    if (from >= view.Size()) break;
    // For 40 MiB searched from 0, `between` gets 0.4 and then 0.8; the third window passes the end
    // and leaves the loop without a call.
    if (!between(static_cast<double>(from) / static_cast<double>(view.Size()))) {
      *cancelled = true;
      return std::nullopt;
    }
    if (view.Size() < seen) from = 0;
    seen = view.Size();
  }
  return std::nullopt;
}

}  // namespace

bool FindDialog1Find(textedit::ByteTextModel& view, std::string_view searchText,
                     const std::function<void(const QString&)>& showMessage,
                     const FindBetween& between) {
  const std::size_t start = view.SelLength() != 0 ? view.SelStart() + view.SelLength() : 0;
  bool cancelled = false;
  const auto match = between ? FindInWindows(view, searchText, start, between, &cancelled)
                             : view.Find(searchText, start);
  // Tested before the match, since a cancelled search has none either and would otherwise show the
  // message and move the caret.
  if (cancelled) return false;
  if (match) {
    view.SetSelStart(*match);
    view.SetSelLength(searchText.size());
    return true;
  }
  showMessage(NotFoundMessage());
  view.SetSelStart(0);
  return false;
}

ViewKeyAction Memo_ShowKeyDown(int qtKey, Qt::KeyboardModifiers modifiers,
                               Qt::MouseButtons buttons) {
  if (qtKey == Qt::Key_F3) return ViewKeyAction::Find;
  // Masking drops other flags, such as the keypad's, which would make the exact comparison with
  // Ctrl fail.
  const Qt::KeyboardModifiers shiftKeys =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (qtKey == Qt::Key_F && shiftKeys == Qt::ControlModifier && buttons == Qt::NoButton) {
    return ViewKeyAction::OpenFindDialog;
  }
  return ViewKeyAction::None;
}

}  // namespace tarsimo::receive
