// Start-up: the application title, the main window (which reads the settings file
// as it is created), the about box created hidden, then the message loop, which
// shows the main window. Leaving main destroys the window and with it the port,
// which closes.

#include <QApplication>

#include "about/about.h"
#include "about/app_icon.h"
#include "app/commmain.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tarsimo"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tarsimo"));
  QApplication::setWindowIcon(tarsimo::about::ApplicationIcon());

  tarsimo::app::TMainForm mainForm;
  mainForm.AboutBox = new tarsimo::about::TAboutBox(&mainForm);
  mainForm.show();
  return QApplication::exec();
}
