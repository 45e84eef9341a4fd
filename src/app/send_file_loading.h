#pragma once
// Loading a file into the send box while the window goes on.
//
// Principles of operation
// - The file is opened at once (transmit/send_file.h): a refusal is thrown from Load
//   before anything else happens. Reading it, taking its text and making that ready
//   for the box (textedit/widget/prepared_text.h) run on a worker thread, piece by
//   piece, while Load runs the window's events; the box then takes the text at once.
//   So a large file never holds up the window: it repaints, its timers tick, the port
//   is read.
// - A load that lasts shows a progress box, modal to the window, with a cancel button.
// - A load ends without touching the box when it is cancelled: by that cancel button,
//   by Cancel (the window closes), by a later load of a file that opened (the last file
//   chosen wins, also when it was chosen while this one loaded), or by the end of the
//   event loop (the application quits). Its worker stops at its next piece and is
//   joined before Load returns; the box shows either its old text or the whole new one.

#include <QCoreApplication>
#include <QString>
#include <vector>

namespace tarsimo::textedit {
class ByteTextEdit;
}

namespace tarsimo::app {

class SendFileLoading {
  Q_DECLARE_TR_FUNCTIONS(SendFileLoading)

 public:
  // The progress box shows once a load has lasted this long.
  static constexpr int kProgressDelayMs = 400;

  explicit SendFileLoading(textedit::ByteTextEdit& box);
  ~SendFileLoading();
  SendFileLoading(const SendFileLoading&) = delete;
  SendFileLoading& operator=(const SendFileLoading&) = delete;

  // Loads the file at `path` into the box, running events meanwhile; false when the
  // load was cancelled (the box keeps its text). Throws what transmit::SendFile throws.
  bool Load(const QString& path);
  // Cancels every load under way.
  void Cancel();
  bool Busy() const { return !jobs_.empty(); }

 private:
  struct Job;

  textedit::ByteTextEdit& box_;
  std::vector<Job*> jobs_;  // the loads under way, the newest last
};

}  // namespace tarsimo::app
