// Recording every received byte into a file, from the menu entry 文件 → 开始记录.
// The port's worker feeds the recorder (record/), so the view's state (display mode,
// 停止显示, clearing, a modal box) does not matter to the file. The recording follows
// the port through closes and reopens, each opening's bytes after the last, until
// the user stops it, a write fails, or the window closes. The choice of file is not
// stored: each start asks again.

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "app/commmain.h"
#include "app/main_menu.h"
#include "common/error_display.h"
#include "port/receive_fanout.h"
#include "record/file_recorder.h"

namespace tarsimo::app {

namespace {

QString SystemReason(int errorNumber) {
  return QString::fromLocal8Bit(std::strerror(errorNumber));
}

}  // namespace

void TMainForm::BuildRecording() {
  RecordDialog1 = new QFileDialog(this, tr("开始记录"));
  RecordDialog1->setObjectName(QStringLiteral("RecordDialog1"));
  RecordDialog1->setAcceptMode(QFileDialog::AcceptSave);
  RecordDialog1->setOption(QFileDialog::HideNameFilterDetails);
  // An existing file is met by the append-or-replace question instead.
  RecordDialog1->setOption(QFileDialog::DontConfirmOverwrite);
  RecordDialog1->setNameFilters({QStringLiteral("*.log (*.log)"), tr("All File (*)")});
  recordFolder_ = RecordDialog1->directory().absolutePath();
}

void TMainForm::AddRecordEntry(QMenu* menu) {
  RecordAction = MainMenu::AddCommand(menu, QString(), [this] { RecordClick(); });
  RecordAction->setObjectName(QStringLiteral("RecordAction"));
  // The bytes written so far show each time the menu opens.
  connect(menu, &QMenu::aboutToShow, this, [this] { RefreshRecordEntry(); });
  RefreshRecordEntry();
}

bool TMainForm::Recording() const {
  return recorder_ != nullptr;
}

std::uint64_t TMainForm::RecordedBytes() const {
  return recorder_ ? recorder_->Written() : 0;
}

void TMainForm::RefreshRecordEntry() {
  if (!recorder_) {
    RecordAction->setText(tr("开始记录(&R)…"));
    return;
  }
  RecordAction->setText(tr("停止记录(&R)（%1，%2 字节）")
                            .arg(QFileInfo(recordPath_).fileName())
                            .arg(recorder_->Written()));
}

void TMainForm::RecordClick() {
  if (recorder_) return StopRecording();
  RecordDialog1->setDirectory(recordFolder_);
  RecordDialog1->selectNameFilter(RecordDialog1->nameFilters().first());
  RecordDialog1->selectFile(
      QDir(recordFolder_)
          .filePath(clock_().toString(QStringLiteral("'tarsimo-'yyyyMMdd-HHmmss'.log'"))));
  if (RecordDialog1->exec() != QDialog::Accepted) return;
  const QStringList chosen = RecordDialog1->selectedFiles();
  if (chosen.isEmpty()) return;
  const QString path = chosen.first();
  recordFolder_ = QFileInfo(path).absolutePath();

  record::FileRecorder::Mode mode = record::FileRecorder::Mode::Create;
  if (QFileInfo::exists(path)) {
    QMessageBox ask(QMessageBox::Question, windowTitle(),
                    tr("文件 %1 已存在。\n把记录追加到文件末尾，还是替换文件？")
                        .arg(QDir::toNativeSeparators(path)),
                    QMessageBox::NoButton, this);
    QPushButton* append = ask.addButton(tr("追加"), QMessageBox::AcceptRole);
    QPushButton* replace = ask.addButton(tr("替换"), QMessageBox::DestructiveRole);
    ask.addButton(QMessageBox::Cancel)->setText(tr("取消"));
    ask.setDefaultButton(append);
    ask.exec();
    if (ask.clickedButton() == append)
      mode = record::FileRecorder::Mode::Append;
    else if (ask.clickedButton() == replace)
      mode = record::FileRecorder::Mode::Replace;
    else
      return;
  }
  StartRecording(path, mode);
}

void TMainForm::StartRecording(const QString& path, record::FileRecorder::Mode mode) {
  std::shared_ptr<record::FileRecorder> recorder;
  try {
    recorder = std::make_shared<record::FileRecorder>(
        QFile::encodeName(path).toStdString(), mode, [this](int errorNumber) {
          // The writer's thread: the window hears of it on its own.
          QMetaObject::invokeMethod(
              this, [this, errorNumber] { RecordFailed(errorNumber); }, Qt::QueuedConnection);
        });
  } catch (const record::ERecordOpenError& e) {
    ShowSystemMessage(tr("无法记录到文件 %1：%2")
                          .arg(QDir::toNativeSeparators(path), SystemReason(e.errorNumber)));
    return;
  }
  recorder_ = std::move(recorder);
  recordPath_ = path;
  ReceiveTakers().Add(recorder_);
  RefreshRecordEntry();
  ShowNotice(tr("开始记录：%1").arg(QDir::toNativeSeparators(path)));
}

void TMainForm::StopRecording() {
  if (!recorder_) return;
  ReceiveTakers().Remove(recorder_.get());
  recorder_->Stop();
  const std::uint64_t written = recorder_->Written();
  recorder_.reset();
  RefreshRecordEntry();
  ShowNotice(tr("记录已停止：%1，%2 字节").arg(QDir::toNativeSeparators(recordPath_)).arg(written));
}

void TMainForm::RecordFailed(int errorNumber) {
  // Only the recorder in use fails with a notice: a failed one takes nothing more.
  if (!recorder_ || !recorder_->Failed()) return;
  ReceiveTakers().Remove(recorder_.get());
  recorder_->Stop();
  const std::uint64_t written = recorder_->Written();
  recorder_.reset();
  RefreshRecordEntry();
  ShowSystemMessage(tr("记录已停止：写入文件 %1 失败：%2。\n已写入的 %3 字节保留在文件中。")
                        .arg(QDir::toNativeSeparators(recordPath_), SystemReason(errorNumber))
                        .arg(written));
}

}  // namespace tarsimo::app
