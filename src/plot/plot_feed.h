#pragma once
// The plot's taker of the received bytes. The port's worker hands it every chunk
// (port/receive_sink.h); it cuts the chunks into lines, parses each (number_line.h)
// and keeps the samples in a pending batch, which the user-interface thread takes
// whenever it draws. So the reading side only parses, and never waits for a paint.
//
// Principles of operation
// - A sample is (series, row, seconds, value): the row is the number of the line
//   among the lines that held a number, from 0; seconds are the time of the chunk's
//   arrival since the plot started (or was restarted). Every line that holds no
//   number (an empty line, words, a line too long) is counted as skipped.
// - The first line, when it holds words only, is the header: its words name the
//   columns. A value in a column with a name goes to the series of that name, which
//   is also the series of pairs with that name; a column without one is a series of
//   its own. Series get ids in the order they first get a value, at most kMaxSeries.
// - The pending batch keeps the samples of the last rowsHeld rows, and of at most a
//   quarter more (the store keeps no more of a series present in every line), so a
//   user-interface thread that takes nothing for a long while (the plot paused or
//   closed) costs bounded memory.
// - Only whole lines count. A plot that joins a running port within a line
//   (ReceiveSink::Joined) starts after that line's end, and a restart drops the
//   line in progress with the rest of it, as it arrives: the tail of a line would
//   put its values in the wrong columns, or pass for a header.
// - One mutex guards everything; the worker holds it while it parses one chunk.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "plot/line_splitter.h"
#include "port/receive_sink.h"

namespace tarsimo::plot {

inline constexpr std::size_t kMaxSeries = 64;

struct SeriesName {
  std::string name;  // bytes as received; empty for a column without a name
  int column = -1;   // of a series without a name
};

struct FeedSample {
  std::uint32_t series = 0;
  std::uint64_t row = 0;
  double seconds = 0;
  double value = 0;
};

struct FeedBatch {
  std::vector<SeriesName> series;  // every series known, by id
  std::vector<FeedSample> samples;
  std::uint64_t skipped = 0;  // lines skipped since the plot (re)started
  std::uint64_t restarts = 0;
};

class PlotFeed : public port::ReceiveSink {
 public:
  explicit PlotFeed(std::size_t rowsHeld = 10000);

  void Received(const char* data, std::size_t n) override;
  void PortClosed() override;
  void Joined(int lastByte) override;

  // The samples since the last take, and what is known of the series.
  FeedBatch Take();
  // Drops the pending samples and the line in progress (up to its end, whenever that
  // comes); rows, seconds and the count of skipped lines start again from 0. The
  // series and the header stay.
  void Restart();
  void SetRowsHeld(std::size_t rows);

 private:
  void Line(std::string_view text, bool tooLong, double seconds);
  std::uint32_t SeriesOf(const std::string& name, int column);
  void Bound();

  std::mutex mutex_;
  LineSplitter splitter_;
  std::chrono::steady_clock::time_point start_;
  std::size_t rowsHeld_;
  bool firstLine_ = true;
  std::vector<std::string> header_;
  std::vector<SeriesName> series_;
  std::map<std::string, std::uint32_t> byName_;
  std::map<int, std::uint32_t> byColumn_;
  std::vector<FeedSample> pending_;
  std::uint64_t rows_ = 0;
  std::uint64_t skipped_ = 0;
  std::uint64_t restarts_ = 0;
};

}  // namespace tarsimo::plot
