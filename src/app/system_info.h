#pragma once
// What a user reports with a fault: the program's version, the Qt it was built with
// and runs on, the system, the settings file, and the device that each of Com1 to
// Com12 stands for now. Shown in a dialog whose text can be copied whole.

#include <QDialog>
#include <QString>

#include <cstdint>
#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace tarsimo::app {

struct SystemInfoSources {
  QString versionText;   // as the status bar shows it
  QString settingsPath;  // the settings file
  // What each port number stands for, as the port box's tooltip shows it.
  std::function<QString(std::uint16_t comNumber)> tooltip;
};

// One fact a line, Com1 to Com12 last.
QString SystemInfoText(const SystemInfoSources& sources);

class SystemInfoDialog : public QDialog {
  Q_OBJECT

 public:
  explicit SystemInfoDialog(const QString& text, QWidget* parent = nullptr);

  QPlainTextEdit* Text = nullptr;
  QPushButton* CopyButton = nullptr;  // puts the whole text on the clipboard
  QPushButton* CloseButton = nullptr;
};

}  // namespace tarsimo::app
