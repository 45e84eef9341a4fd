#pragma once
// Helpers for driving the receive view's commands through the real window: the
// save dialog, arrivals from the test device, a rich-text reader, modal runs.

#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <functional>

#include "main_form_fixture.h"
#include "textedit/widget/byte_text_edit.h"

namespace tarsimo::app::testing {

// Answers the save dialog: records its state as it opened, then types `name` into
// its name field (optionally after choosing the file type `filter`) and confirms,
// or cancels when `cancel` is set. Other boxes get the default answer.
struct SaveDialogAnswer {
  struct Opening {
    QString typedName;  // the name field's text
    QString filter;     // the chosen file type, as the dialog's type box shows it
    QString directory;
  };
  std::vector<Opening> openings;
  std::function<void()> beforeConfirm;  // runs while the dialog is open, before it is confirmed

  ModalWatcher::Answer Type(const QString& name, const QString& filter = {}) {
    return [this, name, filter](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return ModalWatcher::AnswerDefault(modal);
      Record(dialog);
      if (!filter.isEmpty()) dialog->selectNameFilter(filter);
      NameField(dialog)->setText(name);
      if (beforeConfirm) beforeConfirm();
      static_cast<QDialog*>(dialog)->accept();
    };
  }
  ModalWatcher::Answer Cancel(const QString& typedFirst = {}, const QString& filter = {}) {
    return [this, typedFirst, filter](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return ModalWatcher::AnswerDefault(modal);
      Record(dialog);
      if (!filter.isEmpty()) dialog->selectNameFilter(filter);
      if (!typedFirst.isEmpty()) NameField(dialog)->setText(typedFirst);
      dialog->reject();
    };
  }

  static QLineEdit* NameField(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  }
  static QString ShownFileType(QFileDialog* dialog) {
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    return types ? types->currentText() : QString();
  }

 private:
  void Record(QFileDialog* dialog) {
    openings.push_back(
        {NameField(dialog)->text(), ShownFileType(dialog), dialog->directory().absolutePath()});
  }
};

// The text a rich-text reader (unrtf) finds in a file: its paragraphs, each ended by
// a newline, without the reader's own header lines.
inline QString ReadBackRichText(const QString& path) {
  QProcess unrtf;
  unrtf.start(QStringLiteral("unrtf"), {QStringLiteral("--text"), path});
  EXPECT_TRUE(unrtf.waitForFinished(30000)) << "unrtf is installed by scripts/setup.sh";
  EXPECT_EQ(unrtf.exitCode(), 0) << unrtf.readAllStandardError().toStdString();
  QStringList lines = QString::fromUtf8(unrtf.readAllStandardOutput()).split('\n');
  while (!lines.isEmpty() && lines.first().startsWith(QStringLiteral("###")))
    lines.removeFirst();
  if (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
  if (!lines.isEmpty() && !lines.first().isEmpty() &&
      lines.first().count('-') == lines.first().size())
    lines.removeFirst();
  return lines.join('\n');
}

inline QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class CommandsTest : public MainFormTest {
 protected:
  textedit::ByteTextEdit* View() const { return form->Memo_Show; }
};

// Runs `whileOpen` inside the modal run that `open` starts; a modal widget still
// open a minute later is closed, so no test hangs.
inline void DuringModalRun(const std::function<void()>& open,
                           const std::function<void(QWidget* modal)>& whileOpen) {
  bool ran = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (ran || !modal || !modal->isVisible()) return;
    ran = true;
    poll.stop();
    whileOpen(modal);
  });
  QTimer guard;
  guard.setSingleShot(true);
  QObject::connect(&guard, &QTimer::timeout, [] {
    if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
  });
  poll.start();
  guard.start(60000);
  open();
  EXPECT_TRUE(ran) << "no modal run started";
}

}  // namespace tarsimo::app::testing
