// The receive view's handlers: the receive step and its timestamps, clearing, saving,
// the context menu and the search. The logic lives in receive/.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "app/commmain.h"
#include "app/status_bar.h"
#include "common/error_display.h"
#include "receive/find_dialog.h"
#include "receive/find_step.h"
#include "receive/receive_step.h"
#include "receive/save_view.h"
#include "receive/task_progress.h"
#include "receive/text_release.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app {

namespace {

// The chosen file type as one of the dialog's name filters, which selectNameFilter
// takes back. While the types show by name alone, Qt 6.4 reports the name only.
QString ChosenNameFilter(const QFileDialog& dialog) {
  const QString chosen = dialog.selectedNameFilter();
  for (const QString& filter : dialog.nameFilters())
    if (filter == chosen || filter.startsWith(chosen + QStringLiteral(" ("))) return filter;
  return chosen;
}

}  // namespace

void TMainForm::BuildReceiver() {
  FindDialog1 = new receive::TFindDialog(this);
  FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
  receiver_ = std::make_unique<receive::Receiver>(
      Memo_Show->Model(), RecvCount, [this] { return ReceiveChoicesNow(); },
      [this](const QString& text) { StatusBar->SetPanelText(2, text); });
  receiver_->SetNoticeWriter([this](const QString& text) { ShowNotice(text); });
  receiver_->SetRowStartFinder(
      [this](std::size_t position) { return Memo_Show->RowStartAtOrAfter(position); });
  receiver_->SetClock([this] { return clock_(); });
  connect(Memo_Show, &textedit::ByteTextEdit::CopyRefused, this, [this](quint64 bytes) {
    ShowNotice(tr("所选内容过大（%1 MB），未复制到剪贴板；可用“保存显示数据”保存")
                   .arg((bytes + 999999) / 1000000));
  });
  // A save replaces an existing file without asking.
  SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
  lastSave_ = {SaveDialog1->directory().absolutePath(), QString(), ChosenNameFilter(*SaveDialog1)};
}

receive::ReceiveChoices TMainForm::ReceiveChoicesNow() const {
  return {CB_HexGet->isChecked(), CB_StopShow->isChecked(), CB_Show->isChecked(), Timestamps()};
}

void TMainForm::FollowReceiveGathering() {
  const auto follow = [this] {
    const bool frame = receive::MayGatherForAFrame(ReceiveChoicesNow());
    ComPort1->SetGathering(frame ? port::TApdComPort::kGatherFrame
                                 : port::TApdComPort::kGatherApart);
  };
  connect(CB_StopShow, &QCheckBox::toggled, this, follow);
  connect(CB_Show, &QCheckBox::toggled, this, follow);
  connect(timestampsEntry_, &QAction::toggled, this, follow);
  follow();
}

void TMainForm::ComPort1Trigger(port::TApdComPort& cp, std::uint16_t msg,
                                std::uint16_t triggerHandle, std::uint16_t count) {
  receiver_->ComPort1Trigger(cp, msg, triggerHandle, count);
}

void TMainForm::SetReceiveCapacity(std::uint64_t bytes) {
  receiver_->SetCapacity(bytes);
}

std::uint64_t TMainForm::ReceiveCapacity() const {
  return receiver_->Capacity();
}

void TMainForm::SetTimestamps(bool on) {
  timestampsEntry_->setChecked(on);
}

bool TMainForm::Timestamps() const {
  return timestampsEntry_ && timestampsEntry_->isChecked();
}

void TMainForm::Btn_ClearViewClick() {
  // The text leaves the view at once; its memory goes back to the system in slices.
  if (!textRelease_) {
    textRelease_ = std::make_unique<receive::TextRelease>();
    releaseTimer_ = new QTimer(this);
    connect(releaseTimer_, &QTimer::timeout, this, [this] {
      if (!textRelease_->ReleaseSome()) releaseTimer_->stop();
    });
  }
  textRelease_->Take(Memo_Show->Model());
  Memo_Show->Clear();
  releaseTimer_->start(0);
}

bool TMainForm::ReleasingClearedText() const {
  return releaseTimer_ != nullptr && releaseTimer_->isActive();
}

namespace {

// Shows `fileName` of the dialog's folder in its name field; an empty name clears the
// field, which QFileDialog::selectFile does not do.
void ShowFileName(QFileDialog& dialog, const QString& fileName) {
  if (!fileName.isEmpty()) return dialog.selectFile(dialog.directory().filePath(fileName));
  if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) field->clear();
}

}  // namespace

void TMainForm::Btn_SaveViewClick() {
  // The dialog opens as it was last confirmed, whatever a cancelled run left in it.
  SaveDialog1->setDirectory(lastSave_.directory);
  SaveDialog1->selectNameFilter(lastSave_.nameFilter);
  ShowFileName(*SaveDialog1, lastSave_.fileName);
  if (SaveDialog1->exec() != QDialog::Accepted) return;
  const QStringList chosen = SaveDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  const QFileInfo target(chosen.first());
  lastSave_ = {target.absolutePath(), target.fileName(), ChosenNameFilter(*SaveDialog1)};
  receive::TaskProgress progress(this, tr("正在保存显示数据…"));
  receive::SaveViewAsRtf(Memo_Show->Model(), chosen.first(),
                         [&progress](double written) { return progress.Step(written); });
}

void TMainForm::Memo_ShowChange() {
  // Bound to no event: the automatic clearing stays as designed, without effect.
  if (!CB_Clear->isChecked()) return;
  if (Memo_Show->Model().Size() > 10000) Memo_Show->Clear();
}

void TMainForm::N6Click() {
  Memo_Show->Undo();
}
void TMainForm::N2Click() {
  Memo_Show->Cut();
}
void TMainForm::N1Click() {
  Memo_Show->Copy();
}
void TMainForm::N3Click() {
  Memo_Show->Paste();
}
void TMainForm::N4Click() {
  Memo_Show->SelectAll();
}

void TMainForm::Memo_ShowKeyDown(int key, Qt::KeyboardModifiers shift) {
  switch (receive::Memo_ShowKeyDown(key, shift, QApplication::mouseButtons())) {
    case receive::ViewKeyAction::Find:
      FindDialog1Find();
      break;
    case receive::ViewKeyAction::OpenFindDialog:
      FindDialog1->Open();
      break;
    case receive::ViewKeyAction::None:
      break;
  }
}

void TMainForm::FindDialog1Find() {
  receive::TaskProgress progress(this, tr("正在查找…"));
  if (receive::FindDialog1Find(
          Memo_Show->Model(), FindDialog1->SearchText(),
          [](const QString& text) { ShowSystemMessage(text); },
          [&progress](double searched) { return progress.Step(searched); })) {
    // From the find dialog's button the focus moves back to the main window too; the
    // dialog stays open in front of it.
    Memo_Show->activateWindow();
    Memo_Show->setFocus();
    Memo_Show->ScrollSelectionIntoView();
  }
}

}  // namespace tarsimo::app
