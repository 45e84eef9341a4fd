/*
 * Gives the dialog its object name, the application's display name as title and a starting size.
 */
#include "app/about_placeholder.h"

#include <QApplication>

namespace tarsimo::app {

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QApplication::applicationDisplayName());
  setModal(true);
  resize(320, 200);
}

}  // namespace tarsimo::app
