#pragma once
// Four small lamps for the input lines CTS, DSR, DCD and RI, each with its name:
// lime while the far end asserts the line, dark green while it does not, grey
// where the line's state is not known (the port closed, or a device that cannot
// report it, as a pseudo-terminal or a network port). Each lamp's tooltip says the
// same in words.

#include <QWidget>
#include <array>

#include "port/control_lines.h"

namespace tarsimo::app {

class TShape;

class LineLamps : public QWidget {
  Q_OBJECT

 public:
  static inline const QColor kAsserted{0, 255, 0};
  static inline const QColor kNotAsserted{0, 96, 0};
  static inline const QColor kUnknown{192, 192, 192};

  explicit LineLamps(QWidget* parent = nullptr);

  void Show(const port::InputLines& lines);
  // The lamp named "CTS", "DSR", "DCD" or "RI".
  TShape* Lamp(const QString& name) const;

 private:
  std::array<TShape*, 4> lamps_{};
};

}  // namespace tarsimo::app
