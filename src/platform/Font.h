#pragma once

#include "Color.h"

#include <string>

namespace platform {

// A canvas font as the program describes it. A negative height is the character height in
// pixels without internal leading; sizes in points map to pixels at 96 dots per inch.
struct Font {
    std::string name = "Courier New";
    int height = -13;
    Rgb color = kBlack;
    bool bold = false;

    int sizeInPoints() const;
    void setSizeInPoints(int points);

    bool operator==(const Font&) const = default;
};

} // namespace platform
