/*
 * Load opens the file, starts a worker thread for it and runs a nested event loop until that
 * worker is done, then hands the finished text to the box. The two threads share a Job: the stop
 * flag goes to the worker, progress and the outcome come back. Because events run meanwhile, Load
 * can be entered again from inside itself; jobs_ lists these nested calls so that a new one can
 * stop the others.
 */
#include "send_file_loading.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <thread>

#include "textedit/rtf/plain_text_loader.h"
#include "textedit/widget/byte_text_edit.h"
#include "textedit/widget/prepared_text.h"
#include "transmit/send_file.h"

namespace tarsimo::app {

namespace {

constexpr int kProgressPollMs = 50;

}  // namespace

struct SendFileLoading::Job {
  std::atomic<bool> stop{false};
  std::atomic<bool> finished{false};
  std::atomic<qint64> done{0};  // 0 to twice the size: reading, then taking the text
  // Written by the worker, read once it has been joined.
  std::optional<textedit::PreparedText> text;
  std::exception_ptr error;
};

namespace {

// The worker's part: reads the file and makes its text ready for the box.
void LoadInPieces(transmit::SendFile& file, int columns, Encoding encoding, std::atomic<bool>& stop,
                  std::atomic<qint64>& done, std::optional<textedit::PreparedText>& result) {
  const std::optional<std::string> bytes = file.ReadAll([&](qint64 read) {
    done = read;
    return !stop;
  });
  if (!bytes) return;
  textedit::PreparedText text(columns, encoding);
  const bool whole = textedit::SendBoxTextOfFile(
      *bytes, [&](std::string_view piece) { text.Append(piece); },
      [&](std::size_t work) {
        // Taking the text fills the second half of the bar: with a file of 1000 bytes, a work of
        // 600 gives 1300 of 2000.
        done = file.Size() + static_cast<qint64>(work / 2);
        return !stop;
      },
      encoding);
  if (whole) result = std::move(text);
}

}  // namespace

SendFileLoading::SendFileLoading(textedit::ByteTextEdit& box) : box_(box) {}

SendFileLoading::~SendFileLoading() {
  Cancel();
}

void SendFileLoading::Cancel() {
  // This only asks: each Load removes its own job once its worker has been joined.
  for (Job* job : jobs_)
    job->stop = true;
}

bool SendFileLoading::Load(const QString& path) {
  // Opened before the cancel, so a file that throws here leaves a load already under way running.
  auto file = std::make_unique<transmit::SendFile>(path);
  Cancel();  // this file replaces whatever was loading
  Job job;
  jobs_.push_back(&job);
  const qint64 size = file->Size();

  QEventLoop loop;
  QProgressDialog progress(tr("正在载入文件……"), tr("取消"), 0,
                           static_cast<int>(std::max<qint64>(2 * size, 1)), box_.window());
  progress.setWindowTitle(tr("载入文件"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  progress.setMinimumDuration(kProgressDelayMs);
  progress.setValue(0);
  QObject::connect(&progress, &QProgressDialog::canceled, [&job] { job.stop = true; });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout,
                   [&] { progress.setValue(static_cast<int>(job.done.load())); });
  poll.start(kProgressPollMs);

  {
    // Columns and encoding are read on the calling thread, so that the worker never touches the
    // box.
    std::jthread worker(
        [&, file = std::move(file), columns = box_.Columns(), encoding = box_.GetEncoding()] {
          // An exception leaving the thread's function would end the program, so it is carried
          // over in the job.
          try {
            LoadInPieces(*file, columns, encoding, job.stop, job.done, job.text);
          } catch (const std::bad_alloc&) {
            job.error = std::make_exception_ptr(transmit::ELoadStreamError());
          } catch (...) {
            job.error = std::current_exception();
          }
          job.finished = true;
          // Queued, so the quit waits for the loop even when the worker finishes before exec has
          // begun; a direct call would then be lost.
          QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
    loop.exec();
    if (!job.finished) job.stop = true;  // the event loop ended early: the program quits
    worker.join();
  }
  jobs_.erase(std::find(jobs_.begin(), jobs_.end(), &job));
  // Tested before the error: a cancelled load reports false even if its worker threw.
  if (job.stop) return false;
  if (job.error) std::rethrow_exception(job.error);
  box_.SetText(std::move(*job.text));
  return true;
}

}  // namespace tarsimo::app
