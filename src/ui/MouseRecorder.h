#pragma once

#include <cstdint>
#include <deque>

// Writes mouse events into MouseX, MouseY and MouseButtons for the timer hook to sample.
// A change of the buttons (a press, a release, or over the form, where releases are not
// recorded, the first movement with the buttons up) is held in the record until a tick has seen
// it: later events wait until then, so a press and release that arrive between two ticks (a
// touchpad tap, a click sent by another program, clicks that waited while the program was held
// up) still reach the hook as a press and then a release, one event a tick, the press where it
// went down.
class MouseRecorder {
  public:
    struct Event {
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool left = false;
        bool right = false;
    };

    void recordPress(const Event& event);
    void recordMoveOrRelease(const Event& event);
    // Called after each tick that ran the timer hook.
    void tickSeen();
    // Ends the hold without a tick that ran the hook (a tick with the hook off, or "Start"): the
    // record takes the latest event, as if nothing had been held, so that no press made before
    // reaches the hook later as a click of its own.
    void releaseHeld();
    // Whether events wait for ticks to come: until then the record is not the latest.
    bool hasWaiting() const { return !deferred_.empty(); }

    static std::int32_t buttonsCode(bool left, bool right);

  private:
    struct Deferred {
        Event event;
        bool isPress = false;
    };
    static std::int32_t buttonsOf(const Event& event);
    static bool changesButtons(const Event& event);
    void record(const Event& event);
    void defer(const Event& event, bool isPress);

    // A change of the buttons, or any event with others waiting behind it, that no tick has
    // seen yet.
    bool changeUnseen_ = false;
    // Presses and, between them, at most two other events (see defer). At most
    // kMaxDeferredPresses presses wait; further ones between two ticks are dropped, their
    // movements and releases still folded into the last entry.
    static constexpr int kMaxDeferredPresses = 16;
    std::deque<Deferred> deferred_;
    int deferredPresses_ = 0;
};
