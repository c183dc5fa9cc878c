#pragma once

#include <cstdint>
#include <string>

// Shows the start-up text: fills the drawing area in White's colour and writes the lines of the
// text file `name` (UTF-8 or Windows-1252, see TextFileReader) on it in "Courier" at `size`
// points, one empty line first, until the lines land below the drawing area. The
// information text is set aside in SavedInfoText and IntroShown becomes true. A missing file
// changes nothing. A read error (platform::InOutError) passes on and leaves the steps after it
// undone. The text alignment stays left and bottom; the canvas font gets its former name and
// size back, while LineHeight and CharWidth keep the values measured for "Courier".
void ShowTextFile(const std::string& name, std::int32_t size);
