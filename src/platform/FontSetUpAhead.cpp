#include "FontSetUpAhead.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace platform {

FontSetUpAhead::FontSetUpAhead() {
    try {
        // Fontconfig is thread-safe; a caller that comes while the set-up runs makes its own
        // and keeps whichever is done first.
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontSetUpAhead::~FontSetUpAhead() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

} // namespace platform
