// A test copy of the program's start-up: the application title, the main window
// (which reads the settings file beside this executable as it is created), the about
// box, then the message loop. It differs from the program in three ways only:
// - its ports come from "ComN=path" arguments and the settings file's "Ports"
//   section, never from the serial devices of the machine, and the port-choice
//   dialog offers none;
// - once the window is shown it prints the window's state on stdout, one
//   "name=value" line each, and answers every modal box (printing "box=<text>");
// - after the delay given (or, for "stdin", once its standard input ends) it applies
//   the changes given, prints "closing" and closes the window as its close button
//   would.
//
// Usage: settings_child <close-after-ms | stdin> [ComN=path | change=value ...]
// Changes: top=N, hexget=0|1, baud=N (an index), interval=TEXT, caption=TEXT (UTF-8).

#include <unistd.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "app/commmain.h"
#include "app/shape.h"
#include "app/startup.h"
#include "app/status_bar.h"
#include "portsetup/selector_box.h"
#include "settings/com_device_map.h"
#include "settings/ini_file.h"

namespace {

using tarsimo::app::TMainForm;

void Print(const QString& name, const QString& value) {
  std::printf("%s=%s\n", name.toUtf8().constData(), value.toUtf8().constData());
  std::fflush(stdout);
}

void PrintState(const TMainForm& form) {
  const QRect frame = form.frameGeometry();
  Print("frame", QStringLiteral("%1,%2,%3,%4")
                     .arg(frame.left())
                     .arg(frame.top())
                     .arg(frame.width())
                     .arg(frame.height()));
  Print("maximized", form.isMaximized() ? "1" : "0");
  Print("caption", form.windowTitle());
  for (const tarsimo::portsetup::SelectorBox* box :
       {form.CB_ComNum, form.CB_Baud, form.CB_Parity, form.CB_DataBits, form.CB_StopBits})
    Print(box->objectName(), QString::number(box->ItemIndex()) + ":" + box->Text());
  for (const QCheckBox* box : {form.CB_HexGet, form.CB_StopShow, form.CB_Clear, form.CB_Show,
                               form.CB_hexSend, form.chk_PortClose, form.CB_AutoSend})
    Print(box->objectName(), box->isChecked() ? "1" : "0");
  Print("interval", form.Edt_Interval->text());
  Print("panel1", form.StatusBar->PanelText(1));
  Print("panel2", form.StatusBar->PanelText(2));
  Print("lamp", form.Shape_ComState->BrushColor().name());
  Print("portOpen", form.ComPort1->Open() ? "1" : "0");
  Print("shown", "1");
}

void ApplyChange(TMainForm& form, const QString& name, const QString& value) {
  if (name == "top") form.move(form.frameGeometry().left(), value.toInt());
  if (name == "hexget") form.CB_HexGet->setChecked(value == "1");
  if (name == "baud") form.CB_Baud->SetItemIndex(value.toInt());
  if (name == "interval") form.Edt_Interval->setText(value);
  if (name == "caption") form.setWindowTitle(value);
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tarsimo::app::SetUpApplication();

  const QStringList args = QApplication::arguments();
  if (args.size() < 2) {
    std::fprintf(stderr,
                 "usage: settings_child <close-after-ms | stdin> [ComN=path | change=value ...]\n");
    return 2;
  }
  std::map<std::uint16_t, std::string> devices;
  std::vector<std::pair<QString, QString>> changes;
  for (qsizetype i = 2; i < args.size(); ++i) {
    const QString name = args[i].section('=', 0, 0);
    const QString value = args[i].section('=', 1);
    if (name.startsWith("Com"))
      devices[static_cast<std::uint16_t>(name.mid(3).toUInt())] = value.toStdString();
    else
      changes.emplace_back(name, value);
  }

  TMainForm mainForm;
  const std::string settingsPath = mainForm.SettingsPath();
  mainForm.SetDeviceResolver(
      [devices, settingsPath](std::uint16_t n) -> std::optional<std::string> {
        if (const auto it = devices.find(n); it != devices.end()) return it->second;
        const tarsimo::settings::IniFile ini(settingsPath);
        return tarsimo::settings::ComDevicePath(
            n, ini.ReadSectionValues(tarsimo::settings::kPortsSection), {});
      });
  mainForm.SetDeviceLister([] { return std::vector<tarsimo::portsetup::OfferedDevice>{}; });
  tarsimo::app::CreateAboutBox(mainForm);
  Print("settings", QString::fromStdString(settingsPath));

  QTimer modalAnswer;
  QObject::connect(&modalAnswer, &QTimer::timeout, [] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      Print("box", box->text());
      box->accept();
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      Print("dialog", dialog->metaObject()->className());
      dialog->reject();
    }
  });
  modalAnswer.start(10);

  mainForm.show();
  QTimer::singleShot(0, &mainForm, [&] { PrintState(mainForm); });
  const std::function<void()> closeNow = [&] {
    for (const auto& [name, value] : changes)
      ApplyChange(mainForm, name, value);
    std::printf("closing\n");
    std::fflush(stdout);
    mainForm.close();
    Print("closed", mainForm.isVisible() ? "0" : "1");
    if (mainForm.isVisible()) QApplication::exit(3);
  };
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  input.setEnabled(false);
  if (args[1] == QLatin1String("stdin")) {
    QObject::connect(&input, &QSocketNotifier::activated, &mainForm, [&] {
      char buffer[256];
      if (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) return;
      input.setEnabled(false);
      closeNow();
    });
    input.setEnabled(true);
  } else {
    QTimer::singleShot(args[1].toInt(), &mainForm, closeNow);
  }
  return QApplication::exec();
}
