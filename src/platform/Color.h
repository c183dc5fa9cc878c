#pragma once

#include <cstdint>

namespace platform {

// A device colour: red in the low byte, green in the second, blue in the third, top byte 0.
using Rgb = std::uint32_t;

constexpr Rgb makeRgb(int red, int green, int blue) {
    return static_cast<Rgb>(red & 0xFF) | (static_cast<Rgb>(green & 0xFF) << 8) |
           (static_cast<Rgb>(blue & 0xFF) << 16);
}
constexpr int redOf(Rgb color) { return static_cast<int>(color & 0xFF); }
constexpr int greenOf(Rgb color) { return static_cast<int>((color >> 8) & 0xFF); }
constexpr int blueOf(Rgb color) { return static_cast<int>((color >> 16) & 0xFF); }

constexpr Rgb kWhite = makeRgb(255, 255, 255);
constexpr Rgb kBlack = makeRgb(0, 0, 0);

} // namespace platform
