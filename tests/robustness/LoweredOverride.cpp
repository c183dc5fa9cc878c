#include "LoweredOverride.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// CAP_DAC_OVERRIDE in or out of this thread's effective set. False when the thread does not
// hold it (an ordinary user), so there is nothing to lower.
bool setOverride(bool effective) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) {
        return false;
    }
    constexpr unsigned kBit = 1u << CAP_DAC_OVERRIDE;
    if ((data[0].permitted & kBit) == 0) {
        return false;
    }
    data[0].effective = effective ? data[0].effective | kBit : data[0].effective & ~kBit;
    return ::syscall(SYS_capset, &header, data) == 0;
}

} // namespace

LoweredOverride::LoweredOverride() : lowered_(setOverride(false)) {}

LoweredOverride::~LoweredOverride() {
    if (lowered_) {
        setOverride(true);
    }
}
