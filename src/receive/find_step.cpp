#include "receive/find_step.h"

#include <QCoreApplication>

namespace tarsimo::receive {

QString NotFoundMessage() {
  return QCoreApplication::translate("tarsimo::receive::TFindDialog", "没有查到相应数据。");
}

bool FindDialog1Find(textedit::ByteTextModel& view, std::string_view searchText,
                     const std::function<void(const QString&)>& showMessage) {
  const std::size_t start = view.SelLength() != 0 ? view.SelStart() + view.SelLength() : 0;
  if (const auto match = view.Find(searchText, start)) {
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
  const Qt::KeyboardModifiers shiftKeys =
      modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (qtKey == Qt::Key_F && shiftKeys == Qt::ControlModifier && buttons == Qt::NoButton) {
    return ViewKeyAction::OpenFindDialog;
  }
  return ViewKeyAction::None;
}

}  // namespace tarsimo::receive
