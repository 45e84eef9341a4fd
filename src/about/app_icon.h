#pragma once
// The application's icon, built into the program from data/tarsimo.qrc.

#include <QIcon>

namespace tarsimo::about {

// The icon in all its sizes (32, 48, 128 and 256 pixels).
QIcon ApplicationIcon();

}  // namespace tarsimo::about
