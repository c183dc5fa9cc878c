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

void MouseRecorder::record(const Event& event) {
    MouseX = event.x;
    MouseY = event.y;
    MouseButtons = buttonsCode(event.left, event.right);
}

void MouseRecorder::defer(const Event& event, bool isPress) {
    if (isPress && deferredPresses_ >= kMaxDeferredPresses) {
        return;
    }
    if (!isPress && !deferred_.empty() && !deferred_.back().isPress) {
        deferred_.back().event = event;
        return;
    }
    deferred_.push_back({event, isPress});
    if (isPress) {
        ++deferredPresses_;
    }
}

void MouseRecorder::recordPress(const Event& event) {
    if (pressUnseen_) {
        defer(event, true);
        return;
    }
    record(event);
    pressUnseen_ = true;
}

void MouseRecorder::recordMoveOrRelease(const Event& event) {
    const bool changesButtons = buttonsCode(event.left, event.right) != MouseButtons;
    if (pressUnseen_ && (!deferred_.empty() || changesButtons)) {
        defer(event, false);
        return;
    }
    record(event);
}

void MouseRecorder::tickSeen() {
    pressUnseen_ = false;
    if (deferred_.empty()) {
        return;
    }
    const Deferred next = deferred_.front();
    deferred_.pop_front();
    record(next.event);
    if (next.isPress) {
        --deferredPresses_;
    }
    // A release before a waiting press is held too, so that the hook sees the buttons up
    // between two clicks.
    pressUnseen_ = next.isPress || !deferred_.empty();
}

void MouseRecorder::releaseHeld() {
    if (!deferred_.empty()) {
        record(deferred_.back().event);
        deferred_.clear();
    }
    deferredPresses_ = 0;
    pressUnseen_ = false;
}
