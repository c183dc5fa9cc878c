#pragma once

#include "MouseRecorder.h"

#include <QMouseEvent>

// The position and the buttons held that a Qt mouse event reports; the buttons held after a
// release no longer include the released one.
inline MouseRecorder::Event toRecorded(const QMouseEvent& event) {
    const QPoint position = event.position().toPoint();
    return {position.x(), position.y(), event.buttons().testFlag(Qt::LeftButton),
            event.buttons().testFlag(Qt::RightButton)};
}
