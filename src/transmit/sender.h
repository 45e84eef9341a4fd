#pragma once
// Sending the send box: Btn_SendClick, the automatic-send tick and WaitSendRoom.
//
// Principles of operation
// - A send takes the send text once at its start, checks that the port is open
//   ("串口未打开。" otherwise, nothing queued or counted), takes the mode once, and
//   queues its source (the text, or its hexadecimal digits) in (length div 16) + 1
//   pieces of at most 16, then the line end chosen (line_end.h), once, after the last
//   piece's wait. After every piece WaitSendRoom lets pending events run
//   once, waits in 200 ms steps until 16 bytes of the output buffer are free, and
//   pauses 20 ms. At the end the sent counter grows by the length of the send text
//   and of the line end (stopping at 2147483647) and status panel 1 shows it. A piece the port
//   refuses ends the send uncounted; the error goes to the caller.
// - The steps and the pause pass with the window's events handled as they come, so
//   that a line that takes nothing never freezes the window: the clock goes on, the
//   user can switch automatic sending off, close the port or the window, or end the
//   send. The pacing stays as it is: the room is looked at after every step, and
//   what reaches the line, and when, is the same as with the thread asleep, but for
//   what the handlers run meanwhile send themselves.
// - Events run between pieces and while a send waits, so sends can nest. To keep
//   that bounded:
//   * a click during a send runs a whole inner send at once, which keeps its own
//     text and mode and reaches the line between the outer send's pieces; at most
//     kMaxSendDepth sends nest, and a click beyond that is deferred;
//   * a tick of automatic sending that falls due while a send is under way is
//     deferred; at most one tick waits, so ticks missed meanwhile are not made up;
//   * deferred sends run, in the order they were deferred, as soon as the outermost
//     send ends; switching automatic sending off drops a waiting tick; a failed send
//     drops what waits (its error is shown, the next tick comes anyway).
//   Qt never delivers a timer's tick while its previous tick is being handled, so
//   ticks meet only the sends and boxes of clicks and the deferred ticks run inside
//   them. While sends outlast the interval, deferred ticks follow one another in the
//   outermost send, the window answering meanwhile, until sending is switched off.
// - Automatic sending that meets a closed port switches itself off (the window
//   unchecks its box) before its one "串口未打开。" box; it resumes only when the user
//   switches it on again. A tick that falls due while a "串口未打开。" box stands
//   shows no second box: with the port closed it only switches automatic sending
//   off. A click on a closed port shows its box each time.
// - Interrupt (the user's stop) ends every send under way at its next piece (a wait
//   for room ends with it), each counted as far as it went: by the characters of the send text
//   whose pieces were queued (in hexadecimal mode, the text up to the last digit queued). What
//   waits is dropped; later clicks and ticks send as usual.
// - Stop ends every send under way at its next piece, uncounted, and keeps any
//   further send from starting: the window stops its sends when it closes in the
//   middle of one, from the events run while a send waits or from a box's own loop.
// - A send by a click whose port is open hands its text to the window (the send
//   history) as it starts.
// - The window supplies everything that needs it: the send text, the mode, the line
//   end, "handle
//   all pending events once", the wait that handles events, the message box, status
//   panel 1 and switching automatic sending off.

#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "port/com_port.h"

namespace tarsimo::transmit {

inline constexpr int kPieceLength = 16;
inline constexpr std::int32_t kRoomWanted = 16;
inline constexpr int kPollStepMs = 200;
inline constexpr int kFinalPauseMs = 20;
inline constexpr int kMaxSendDepth = 8;

struct SendCollaborators {
  std::function<std::string()> sendText;                // the whole text of SendMemo
  std::function<bool()> hexMode;                        // CB_hexSend checked
  std::function<void()> processEvents;                  // handle all pending events once
  std::function<void(int ms)> wait;                     // let ms pass, handling events
  std::function<void(const QString&)> showMessage;      // modal box of the program
  std::function<void(const QString&)> setPanel1;        // status panel 1
  std::function<void()> autoSendOff;                    // uncheck CB_AutoSend
  std::function<std::string()> lineEnd;                 // bytes after each send; unset: none
  std::function<void(const std::string&)> sentByClick;  // a click's send starts
};

class Sender {
 public:
  Sender(port::TApdComPort& port, std::int32_t& sendCount, SendCollaborators collaborators);

  void Btn_SendClick();        // a click on Btn_Send
  void Timer_AutoSendTimer();  // a tick of Timer_AutoSend

  // Automatic sending was switched off: a deferred tick no longer runs.
  void DropPendingTick();
  // Ends every send under way at its next piece, counted as far as it went, and
  // drops what waits.
  void Interrupt();
  // Ends every send under way at its next piece; no send starts any more.
  void Stop();

  int Depth() const { return depth_; }  // sends under way, nested ones included
  std::size_t Deferred() const { return deferred_.size(); }
  // A send is under way or waits, or a "串口未打开。" box of a send stands.
  bool Busy() const { return depth_ > 0 || notOpenBoxes_ > 0 || !deferred_.empty(); }

 private:
  enum class Origin { Click, Tick };
  void Start(Origin origin);
  void RunOutermost(Origin origin);
  void Send(Origin origin);
  void Count(std::size_t characters);
  // After a piece: room for the next one; `since` tells whether the send was
  // interrupted meanwhile.
  void WaitSendRoom(std::int32_t room, std::uint64_t since);

  port::TApdComPort& port_;
  std::int32_t& sendCount_;
  SendCollaborators c_;
  int depth_ = 0;
  int notOpenBoxes_ = 0;
  bool stopped_ = false;
  std::uint64_t interrupts_ = 0;
  std::deque<Origin> deferred_;
};

// "发送：" followed by the count in decimal.
QString SendPanelText(std::int32_t count);

// "串口未打开。"
QString PortNotOpenMessage();

}  // namespace tarsimo::transmit
