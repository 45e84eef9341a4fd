// Start-up: the application title, the main window (which reads the settings file
// as it is created), the about box created hidden, then the message loop, which
// shows the main window. Leaving main destroys the window and with it the port,
// which closes.

#include <QApplication>

#include "app/commmain.h"
#include "app/startup.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tarsimo::app::SetUpApplication();

  tarsimo::app::TMainForm mainForm;
  tarsimo::app::CreateAboutBox(mainForm);
  mainForm.show();
  return QApplication::exec();
}
