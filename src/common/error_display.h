#pragma once
// How the program tells the user about failures and shows its own messages.
//
// Principles of operation
// - Failures are exceptions. Every handler bound to an event runs inside one guard
//   (RunGuarded), which stands in for the application's default handler: the
//   exception's message is shown in a modal box captioned with the application
//   title, with an error icon and one OK button, and the application goes on. A
//   failure that carries a hint (common/failure_hint.h) shows it as a second line.
// - The program's own messages (ShowSystemMessage) are modal boxes centred on the
//   screen, captioned with the application title, with no icon and one OK button.
// - Messages are the program's strings: bytes in code page 936 (std::string,
//   exception what()). They become Unicode only here, when they are drawn. Texts
//   written in the UTF-8 source as QString literals may be passed as they are.

#include <QString>
#include <exception>
#include <string>
#include <string_view>

namespace tarsimo {

// The text the default handler shows for a message: a full stop is added when the
// last byte sorts after "." ("device already open" gains one, "Done." and "1-" do
// not; a message ending in a Chinese character always gains one).
std::string DefaultHandlerText(std::string_view message);

// What the default handler's box says for an exception: DefaultHandlerText of its
// message, and its hint, if any, on a line of its own.
QString ExceptionBoxText(const std::exception& e);

// The default handler's box for an exception that escaped a handler.
void ShowException(const std::exception& e);
void ShowUnknownException();

// The program's own message box: centred on the screen, the application title as
// caption, no icon, one OK button.
void ShowSystemMessage(const QString& text);
void ShowSystemMessageBytes(std::string_view cp936Text);

// Runs `handler`; an exception that escapes it is shown by the default handler.
// Returns true when the handler ended normally.
template <typename Handler>
bool RunGuarded(Handler&& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& e) {
    ShowException(e);
  } catch (...) {
    ShowUnknownException();
  }
  return false;
}

// A callable without arguments that runs `handler` inside the guard, for binding to
// a signal.
template <typename Handler>
auto Guarded(Handler handler) {
  return [handler = std::move(handler)]() { RunGuarded(handler); };
}

}  // namespace tarsimo
