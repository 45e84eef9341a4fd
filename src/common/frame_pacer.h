#pragma once
// Paces a refresh to the screen's rate. The first request after a quiet frame runs
// at the next turn of the event loop; requests within a frame of the last run wait
// for that frame's end (one due within a millisecond and a half runs at once). So a
// stream of small writes refreshes about 60 times a second, each write shows within
// a frame of its arrival, and a lone write shows at once. A longer frame can be
// chosen for what may trail the text a little.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QObject>
#include <functional>

namespace tarsimo {

class FramePacer : public QObject {
 public:
  static constexpr int kFrameMs = 16;

  explicit FramePacer(std::function<void()> refresh, QObject* parent = nullptr,
                      int frameMs = kFrameMs);

  void Request();
  bool Pending() const { return timer_.isActive(); }
  // Runs a pending refresh now (a paint that comes first needs its state).
  void RunPending();

 protected:
  void timerEvent(QTimerEvent* e) override;

 private:
  void Run();

  std::function<void()> refresh_;
  int frameMs_;
  QBasicTimer timer_;
  QElapsedTimer sinceRun_;
};

}  // namespace tarsimo
