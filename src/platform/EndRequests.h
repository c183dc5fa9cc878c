#pragma once

#include <functional>

namespace platform {

// Turns SIGTERM, SIGINT and SIGHUP (a session that ends, a kill, Ctrl+C in the terminal, the
// terminal closed) into one call of `end` on the GUI thread, from the event loop, so that the
// program leaves as it does by its own menu: end steps in order, the copied picture handed to
// the clipboard manager. Once the first signal has been taken, a second one ends the process
// the default way, should `end` not get through. Needs the application object; call it once.
void endOnTerminationSignals(std::function<void()> end);

} // namespace platform
