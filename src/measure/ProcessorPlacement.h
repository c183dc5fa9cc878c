#pragma once

namespace measure {

// Keeps the calling thread on one processor: the (index + 1)-th of those it may run on now,
// counted round. Woken together, the reading threads were otherwise put by the scheduler two
// or three to a processor, and those queued behind another's part started only once it ended,
// so that a read ran on about 9 of 15 processors (docs/performance.md). Worker k on the k + 1-th
// leaves one processor without a worker where there is one worker fewer than processors, as
// the caller of a run makes it. Where the thread's processors cannot be read or set, it stays as
// it is: the placement is for speed alone.
void keepToProcessor(unsigned index);

} // namespace measure
