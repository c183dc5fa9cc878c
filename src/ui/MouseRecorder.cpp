#include "MouseRecorder.h"

#include "Fenster.h"

std::int32_t MouseRecorder::buttonsCode(bool left, bool right) {
    if (left && right) {
        return 3;
    }
    if (left) {
        return 1;
    }
    return right ? 2 : 0;
}

std::int32_t MouseRecorder::buttonsOf(const Event& event) {
    return buttonsCode(event.left, event.right);
}

void MouseRecorder::record(const Event& event) {
    MouseX = event.x;
    MouseY = event.y;
    MouseButtons = buttonsOf(event);
}

void MouseRecorder::defer(const Event& event, bool isPress) {
    if (isPress && deferredPresses_ >= kMaxDeferredPresses) {
        return;
    }
    // Between two presses at most two other events wait: the latest with the buttons that the
    // first of them had (where a drag ended before its release) and the latest after that.
    if (!isPress && !deferred_.empty() && !deferred_.back().isPress) {
        const bool sameButtons = buttonsOf(event) == buttonsOf(deferred_.back().event);
        const bool firstAfterAPress =
            deferred_.size() < 2 || deferred_[deferred_.size() - 2].isPress;
        if (sameButtons || !firstAfterAPress) {
            deferred_.back().event = event;
            return;
        }
    }
    deferred_.push_back({event, isPress});
    if (isPress) {
        ++deferredPresses_;
    }
}

bool MouseRecorder::changesButtons(const Event& event) {
    return buttonsOf(event) != MouseButtons;
}

void MouseRecorder::recordPress(const Event& event) {
    if (changeUnseen_) {
        defer(event, true);
        return;
    }
    record(event);
    changeUnseen_ = true;
}

void MouseRecorder::recordMoveOrRelease(const Event& event) {
    // While a change is unseen a movement waits too: the hook must see a press where it went
    // down, not where the pointer was dragged to before the tick.
    if (changeUnseen_) {
        defer(event, false);
        return;
    }
    // The buttons up are held as a press is: a press that follows before a tick would
    // otherwise hide the release, and the hook would take two clicks as one held press.
    changeUnseen_ = changesButtons(event);
    record(event);
}

void MouseRecorder::tickSeen() {
    changeUnseen_ = false;
    if (deferred_.empty()) {
        return;
    }
    const Deferred next = deferred_.front();
    deferred_.pop_front();
    const bool buttonsChange = changesButtons(next.event);
    record(next.event);
    if (next.isPress) {
        --deferredPresses_;
    }
    changeUnseen_ = next.isPress || buttonsChange || !deferred_.empty();
}

void MouseRecorder::releaseHeld() {
    if (!deferred_.empty()) {
        record(deferred_.back().event);
        deferred_.clear();
    }
    deferredPresses_ = 0;
    changeUnseen_ = false;
}
