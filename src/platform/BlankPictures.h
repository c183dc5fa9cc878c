#pragma once

#include <cstddef>

namespace platform {

// Pixel memory of large pictures, made white on a thread of its own ahead of time. A fresh
// screen-sized picture costs its first touch of 4 MB (0.4 ms on huge pages at best, 2–5 ms
// when the machine is busy); the program start needs three of them one after the other, and
// makes the other two while the main thread builds the window instead (docs/performance.md).

// Starts making `count` white pictures of width × height, 32 bits a pixel, for the next
// Bitmaps of that size; without effect for pictures under 2 MB, which need no memory of their
// own making, or when no thread can be started. A bitmap that finds none ready makes its own.
void prepareBlankPictures(int width, int height, int count);

// The same for `count` pictures of the primary screen's size.
void prepareScreenSizedPictures(int count);

// How many prepared pictures of width × height are ready to be taken.
int readyBlankPictures(int width, int height);
// Whether a thread is still making prepared pictures.
bool makingBlankPictures();
// Releases the prepared pictures that no bitmap has taken, once none will take them, and
// stops making more; one still being made is released when it is done.
void releaseBlankPictures();

// Pixel memory for a picture of width × height, 32 bits a pixel, under 2 MB nullptr. When
// `white` comes back true, it is white already (a prepared one); otherwise its content is
// undefined. It is released with releasePictureMemory.
void* takePictureMemory(int width, int height, bool& white);
void releasePictureMemory(void* pixels);

} // namespace platform
