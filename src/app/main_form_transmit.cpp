// The send area's handlers: sending, automatic sending, the interval's key filter,
// loading and clearing the send box. The logic lives in transmit/.

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>

#include "app/commmain.h"
#include "app/status_bar.h"
#include "common/codec.h"
#include "common/error_display.h"
#include "event_wait.h"
#include "send_choices.h"
#include "send_file_loading.h"
#include "textedit/widget/byte_text_edit.h"
#include "transmit/auto_send.h"
#include "transmit/interval_key_filter.h"
#include "transmit/sender.h"

namespace tarsimo::app {

void TMainForm::BuildSender() {
  transmit::SendCollaborators with;
  with.sendText = [this] { return SendMemo->Text(); };
  with.hexMode = [this] { return CB_hexSend->isChecked(); };
  with.lineEnd = [this] { return std::string(transmit::LineEndBytes(sendChoices_->LineEnd())); };
  with.sentByClick = [this](const std::string& text) { sendChoices_->Sent(text); };
  with.processEvents = [] { QCoreApplication::processEvents(); };
  with.wait = [](int ms) { WaitHandlingEvents(ms); };
  with.showMessage = [](const QString& text) { ShowSystemMessage(text); };
  with.setPanel1 = [this](const QString& text) { StatusBar->SetPanelText(1, text); };
  with.autoSendOff = [this] { CB_AutoSend->setChecked(false); };
  sender_ = std::make_unique<transmit::Sender>(*ComPort1, SendCount, std::move(with));
  autoSend_ = std::make_unique<transmit::AutoSendTimer>(*Timer_AutoSend);
  fileLoading_ = std::make_unique<SendFileLoading>(*SendMemo);
}

void TMainForm::Btn_SendClick() {
  sender_->Btn_SendClick();
}

void TMainForm::Timer_AutoSendTimer() {
  sender_->Timer_AutoSendTimer();
}

void TMainForm::StopSendClick() {
  sender_->Interrupt();
}

void TMainForm::SendMemoKeyDown(int key, Qt::KeyboardModifiers shift) {
  if (key == Qt::Key_Escape &&
      !(shift & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)))
    StopSendClick();
}

void TMainForm::CB_AutoSendClick() {
  transmit::CB_AutoSendClick(CB_AutoSend->isChecked(), ToCp936(Edt_Interval->text()), *autoSend_,
                             *sender_);
}

void TMainForm::Edt_IntervalKeyPress(char& key) {
  if (!transmit::Edt_IntervalKeyPress(static_cast<unsigned char>(key))) key = 0;
}

void TMainForm::Btn_OpenFileClick() {
  if (OpenDialog1->exec() != QDialog::Accepted) return;
  const QStringList chosen = OpenDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  fileLoading_->Load(chosen.first());
}

void TMainForm::Btn_ClearMomeClick() {
  SendMemo->Clear();
}

void TMainForm::EndSendsAtClose() {
  if (!sender_->Busy()) return;
  sender_->Stop();
  Timer_AutoSend->stop();
  // Nothing more goes to the line: closing drops what still waits in the port.
  ComPort1->SetOpen(false);
  // The boxes a send waits on end, so that the send and its box's loop can end.
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(top);
    if (dialog && dialog->isVisible() && dialog->isModal()) dialog->reject();
  }
}

}  // namespace tarsimo::app
