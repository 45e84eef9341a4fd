#include "app/startup.h"

#include <QApplication>

#include "about/about.h"
#include "about/app_icon.h"
#include "app/commmain.h"

namespace tarsimo::app {

void SetUpApplication() {
  // The title is the application's name; applicationDisplayName() falls back to it.
  // A display name of its own is not set: Qt would append it to every window's title
  // on X11 and Wayland ("About — Tarsimo").
  QApplication::setApplicationName(QStringLiteral("Tarsimo"));
  QApplication::setWindowIcon(about::ApplicationIcon());
}

void CreateAboutBox(TMainForm& form) {
  form.AboutBox = new about::TAboutBox(&form);
}

}  // namespace tarsimo::app
