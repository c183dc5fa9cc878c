#pragma once

#include <memory>
#include <string>

class TGrundfenster;

// Starts the drawing kernel and the window module afresh for a program at `executablePath`,
// sets InfoText to `infoText` (the window enables "Information" only for a text), and makes and
// shows its main window at 800 × 600, with Grundfenster pointing at it. The timer is stopped so
// that a test decides when a tick runs. Wait for QTest::qWaitForWindowExposed before use.
std::unique_ptr<TGrundfenster> openTestWindow(const std::string& executablePath,
                                              const std::string& infoText = {});
