#pragma once
// Letting time pass on the user-interface thread while its events are handled.
//
// Principles of operation
// - The wait lasts at least `ms`: a local event loop ends when its precise timer
//   fires, and handlers run inside it meanwhile (a modal box opened by one of them
//   holds the wait until it ends).
// - An application that is quitting runs no event loop any more; the rest of the
//   wait is then slept, so that a caller polling in such waits never spins.

namespace tarsimo::app {

void WaitHandlingEvents(int ms);

}  // namespace tarsimo::app
