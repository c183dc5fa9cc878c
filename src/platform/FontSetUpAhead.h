#pragma once

#include <thread>

namespace platform {

// Fontconfig's set-up, the reading of its configuration and of the font caches, is what the
// first text of a Qt program waits for (10 ms and more). Begun on a thread of its own before
// the application object is made, it runs while Qt connects to the display, and the window's
// first font finds it done (docs/performance.md). Qt uses the very configuration so set up:
// the fonts are the same either way.
class FontSetUpAhead {
  public:
    // Begins the set-up; without a thread to run it on, or while a launcher's start-up notice is
    // in the environment, the first font does it as before.
    FontSetUpAhead();
    // Waits for the set-up to end.
    ~FontSetUpAhead();

    // Whether the set-up was begun on a thread of its own.
    bool begun() const;

    FontSetUpAhead(const FontSetUpAhead&) = delete;
    FontSetUpAhead& operator=(const FontSetUpAhead&) = delete;

  private:
    std::thread thread_;
};

} // namespace platform
