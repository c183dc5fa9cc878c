#pragma once

// Starts the one QGuiApplication of a fuzz target on the offscreen platform, so that fonts,
// images and the clipboard work without a display. Call once, from LLVMFuzzerInitialize.
void startOffscreenGui();
