/*
 * Pins the calling thread to one processor chosen from its current affinity mask.
 */
#include "ProcessorPlacement.h"

#include <sched.h>

namespace measure {

void keepToProcessor(unsigned index) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        return;
    }
    const unsigned count = static_cast<unsigned>(CPU_COUNT(&allowed));
    if (count < 2) {
        return;
    }
    // With processors 0, 2, 4 and 6 allowed, index 0 asks for processor 2 and index 3 wraps round
    // to processor 0.
    unsigned wanted = (index + 1) % count;
    for (int processor = 0; processor < CPU_SETSIZE; ++processor) {
        if (CPU_ISSET(processor, &allowed) && wanted-- == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(processor, &one);
            sched_setaffinity(0, sizeof one, &one);
            return;
        }
    }
}

} // namespace measure
