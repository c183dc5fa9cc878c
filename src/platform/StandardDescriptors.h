#pragma once

namespace platform {

// Gives each of standard input, output and error that the process was started without a
// descriptor that reads nothing (/dev/null, opened for reading only). Otherwise the next file
// or socket opened takes its number, and what is written to that stream goes into it: started
// with its error output closed, the window's first warning went into the connection to the X
// server, and the window never came. Writes to a stream that was closed still fail, so that an
// output that cannot be written is reported as before. Call it first, before anything opens a
// file.
void occupyClosedStandardDescriptors();

} // namespace platform
