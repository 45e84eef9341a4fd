#pragma once
// The real main window of a benchmark, shown on the platform the environment names
// (offscreen by default), with Com1 the pseudo-terminal device of the benchmark and
// every other ComN a path that does not exist, so that no device of the machine is
// ever opened.

#include <QTemporaryDir>
#include <memory>

#include "app/commmain.h"
#include "support/pty_device.h"

namespace tarsimo::bench {

struct BenchWindow {
  testing::PtyDevice device;  // its master is non-blocking
  QTemporaryDir folder;       // the working folder and the settings file's
  std::unique_ptr<app::TMainForm> form;
};

// Makes the settings file and the window, 1000 × 700, shown; null (with a message
// on stderr) when the settings file cannot be written.
std::unique_ptr<BenchWindow> StartBenchWindow();

}  // namespace tarsimo::bench
