#pragma once
// CPU cost of small arrivals: a child process writes to the device's master side in
// fixed patterns (so its own work is not counted) while the real window receives;
// the window's process CPU is read with getrusage over a few seconds per pattern.

#include <QObject>
#include <string>

namespace tarsimo::app {
class TMainForm;
}

namespace tarsimo::bench {

// Counts the paint events of the widgets it is installed on.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// Prints, for each pattern and display mode, the share of one core the process used
// and the paints per second of the receive view; also as "figure:" lines. Only the
// patterns whose figure names contain `only` (all when it is empty).
void MeasureCpuPatterns(app::TMainForm& form, int masterFd, const PaintCounter& viewPaints,
                        int seconds, const std::string& only);

}  // namespace tarsimo::bench
