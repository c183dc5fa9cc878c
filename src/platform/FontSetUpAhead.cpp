#include "FontSetUpAhead.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <system_error>

#include <locale.h>

namespace platform {

namespace {

void setUpFontconfig() {
    // The application object sets the process's locale while this runs, and setlocale beside
    // a thread that reads the locale is a data race. With a locale of its own the thread never
    // reads the process's; fontconfig reads its numbers alike under any decimal point.
    const locale_t ownLocale = newlocale(LC_ALL_MASK, "C", locale_t{});
    if (ownLocale != locale_t{}) {
        uselocale(ownLocale);
    }
    FcInit();
    if (ownLocale != locale_t{}) {
        uselocale(LC_GLOBAL_LOCALE);
        freelocale(ownLocale);
    }
}

} // namespace

FontSetUpAhead::FontSetUpAhead() {
    // A launcher's start-up notice is taken out of the environment by the application object,
    // and fontconfig reads the environment: a read beside that change is a data race, so with
    // a notice the first font sets fontconfig up, as without this class.
    if (std::getenv("DESKTOP_STARTUP_ID") != nullptr) {
        return;
    }
    try {
        // Fontconfig is thread-safe; a caller that comes while the set-up runs makes its own
        // and keeps whichever is done first.
        thread_ = std::thread(setUpFontconfig);
    } catch (const std::system_error&) {
    }
}

FontSetUpAhead::~FontSetUpAhead() {
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool FontSetUpAhead::begun() const {
    return thread_.joinable();
}

} // namespace platform
