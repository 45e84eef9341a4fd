#pragma once
// The main window with its send area driven as a user drives it: keys typed into
// the send box and the interval edit, clicks on the buttons and check boxes, files
// chosen in the open dialog. What reaches the line is read from the test devices.

#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>
#include <vector>

#include "common/codec.h"
#include "main_form_fixture.h"
#include "support/output_buffer_holder.h"
#include "textedit/widget/byte_text_edit.h"

// Readable failures: bytes as a C string literal, texts as UTF-8.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
  *os << '"';
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x20 && b < 0x7F && c != '"' && c != '\\') {
      *os << c;
    } else {
      *os << "\\x"
          << "0123456789ABCDEF"[b >> 4] << "0123456789ABCDEF"[b & 15];
    }
  }
  *os << "\" (" << bytes.size() << " bytes)";
}
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
  *os << '{';
  for (const QString& text : texts) {
    PrintTo(text, os);
    *os << ' ';
  }
  *os << '}';
}

namespace tarsimo::app::testing {

using namespace std::chrono_literals;

class SendWindowTest : public MainFormTest {
 protected:
  // Starts the window with Com1 open.
  void StartOnCom1() {
    Start();
    ASSERT_TRUE(form->ComPort1->Open());
  }

  void TypeIntoSendBox(const char* ascii) {
    form->SendMemo->setFocus();
    QTest::keyClicks(form->SendMemo, QString::fromLatin1(ascii));
  }
  void PressEnterInSendBox() { QTest::keyClick(form->SendMemo, Qt::Key_Return); }
  // What an input method commits, as a user typing Chinese.
  void CommitIntoSendBox(const QString& text) {
    form->SendMemo->setFocus();
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(form->SendMemo, &commit);
  }

  // Replaces the interval text by typing: the old text selected, then overtyped (an
  // empty text is left by Backspace).
  void TypeInterval(const char* digits) {
    form->Edt_Interval->setFocus();
    form->Edt_Interval->selectAll();
    QTest::keyClick(form->Edt_Interval, Qt::Key_Backspace);
    QTest::keyClicks(form->Edt_Interval, QString::fromLatin1(digits));
  }

  // Everything that reached device `n` once the port has written what it holds: at
  // least `atLeast` bytes however long they take, and what else comes before the
  // line has been quiet a while.
  QByteArray Line(int n = 1, std::size_t atLeast = 0) {
    WaitUntil([&] { return form->ComPort1->PortOutputUsed() == 0; });
    QByteArray line = Device(n).read(atLeast, tarsimo::testing::kWaitLimit);
    return line + Device(n).readUntilQuiet(150ms);
  }
  // How many bytes a line of `total` bytes still lacks with `got` read.
  static std::size_t Rest(qsizetype total, qsizetype got) {
    return total > got ? static_cast<std::size_t>(total - got) : 0;
  }
};

// Runs `action` once, from the event handling between the pieces of a send that is
// under way, as soon as `due` holds.
class DuringTheSend : public QObject {
 public:
  DuringTheSend(std::function<bool()> due, std::function<void()> action)
      : due_(std::move(due)), action_(std::move(action)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (done_ || !due_()) return;
      done_ = true;
      timer_.stop();
      action_();
    });
    timer_.start(1);
  }
  bool Done() const { return done_; }

 private:
  std::function<bool()> due_;
  std::function<void()> action_;
  QTimer timer_;
  bool done_ = false;
};

// Runs the steps one after another, each once its `due` holds, from a timer of the
// test: it ticks only while the window handles events.
class UserSteps : public QObject {
 public:
  struct Step {
    std::function<bool()> due;
    std::function<void()> action;
  };
  explicit UserSteps(std::vector<Step> steps) : steps_(std::move(steps)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (next_ == steps_.size() || !steps_[next_].due()) return;
      const Step& step = steps_[next_++];
      if (next_ == steps_.size()) timer_.stop();
      step.action();
    });
    timer_.start(1);
  }
  bool Done() const { return next_ == steps_.size(); }

 private:
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  QTimer timer_;
};

// Holds at a second look in a row: a send that waits for room, not only the events
// it runs once after a piece, has let the window answer.
inline std::function<bool()> SecondLook(std::function<bool()> condition) {
  return [condition = std::move(condition), seen = false]() mutable {
    if (!condition()) return seen = false;
    if (seen) return true;
    seen = true;
    return false;
  };
}

// The far end of a line whose port's output buffer is held full: it reads nothing,
// or a few bytes every 100 ms, until released. Once the limit is up it reads all
// that comes, so that a window that never answers fails its test, not hangs it.
class HeldFarEnd {
 public:
  HeldFarEnd(tarsimo::testing::PtyDevice& device, int bytesPerSecond)
      : thread_([this, &device, bytesPerSecond] {
          const auto limit = std::chrono::steady_clock::now() + tarsimo::testing::kWaitLimit;
          while (!released_ && std::chrono::steady_clock::now() < limit) {
            if (bytesPerSecond > 0) bytes_ += device.read(bytesPerSecond / 10, 1ms);
            std::this_thread::sleep_for(100ms);
          }
          holding_ = false;
          while (!released_)
            bytes_ += device.read(4096, 10ms);
        }) {}
  ~HeldFarEnd() { Release(); }
  HeldFarEnd(const HeldFarEnd&) = delete;
  HeldFarEnd& operator=(const HeldFarEnd&) = delete;

  bool Holding() const { return holding_; }
  // Ends the holding; the test may then read the device.
  void Release() {
    released_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // What the far end read, once released.
  const QByteArray& Bytes() const { return bytes_; }

 private:
  std::atomic<bool> holding_{true};
  std::atomic<bool> released_{false};
  QByteArray bytes_;
  std::thread thread_;
};

// Arrival times of the bytes on a device's line, in ms from the watch's start.
class LineWatch {
 public:
  explicit LineWatch(tarsimo::testing::PtyDevice& device) : device_(device) { clock_.start(); }

  // Runs events until `count` bytes in all have come or the limit is up.
  bool WaitFor(std::size_t count, std::chrono::milliseconds limit = tarsimo::testing::kWaitLimit) {
    return WaitUntil(
        [&] {
          Collect();
          return times_.size() >= count;
        },
        limit);
  }
  // Runs events for `duration`, collecting what comes.
  void Watch(std::chrono::milliseconds duration) {
    WaitUntil(
        [&] {
          Collect();
          return false;
        },
        duration);
  }
  const std::vector<qint64>& Times() const { return times_; }
  const QByteArray& Bytes() const { return bytes_; }
  qint64 Now() const { return clock_.elapsed(); }
  // The mean gap between arrivals from `first` on.
  double MeanGap(std::size_t first) const {
    const std::size_t last = times_.size() - 1;
    return static_cast<double>(times_[last] - times_[first]) / static_cast<double>(last - first);
  }

 private:
  void Collect() {
    const QByteArray got = device_.read(64, 1ms);
    for (qsizetype i = 0; i < got.size(); ++i)
      times_.push_back(clock_.elapsed());
    bytes_ += got;
  }

  tarsimo::testing::PtyDevice& device_;
  QElapsedTimer clock_;
  std::vector<qint64> times_;
  QByteArray bytes_;
};

// Answers the open dialog with `path` typed into its name field and Open, or with
// Cancel when `path` is empty; message boxes get their OK; the progress box of a long
// load is left to run.
inline ModalWatcher::Answer OpenDialogAnswer(const QString& path) {
  return [path](QWidget* modal) {
    if (qobject_cast<QProgressDialog*>(modal)) return;
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (!dialog) return ModalWatcher::AnswerDefault(modal);
    if (path.isEmpty()) return dialog->reject();
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
    static_cast<QDialog*>(dialog)->accept();  // virtual: QFileDialog::accept, the Open button
  };
}

inline QByteArray Cp936(const char* utf8) {
  return QByteArray::fromStdString(ToCp936(QString::fromUtf8(utf8)));
}

}  // namespace tarsimo::app::testing
