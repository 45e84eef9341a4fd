#include "about/app_icon.h"

// The resource lives in a static library: it is registered by hand, since nothing
// else would pull its object file into the program.
static void RegisterIconResource() {
  Q_INIT_RESOURCE(tarsimo);
}

namespace tarsimo::about {

QIcon ApplicationIcon() {
  static const bool registered = (RegisterIconResource(), true);
  (void)registered;
  QIcon icon;
  for (int size : {32, 48, 128, 256})
    icon.addFile(QStringLiteral(":/tarsimo/icon-%1.png").arg(size), QSize(size, size));
  return icon;
}

}  // namespace tarsimo::about
