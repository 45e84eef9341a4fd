#include "app/startup.h"

#include <QApplication>

#include "about/about.h"
#include "about/app_icon.h"
#include "app/commmain.h"

namespace tarsimo::app {

void SetUpApplication() {
  QApplication::setApplicationName(QStringLiteral("Tarsimo"));
  QApplication::setApplicationDisplayName(QStringLiteral("Tarsimo"));
  QApplication::setWindowIcon(about::ApplicationIcon());
}

void CreateAboutBox(TMainForm& form) {
  form.AboutBox = new about::TAboutBox(&form);
}

}  // namespace tarsimo::app
