/*
 * Fills DrawingState.Palette and assigns the colour slots, the palette indices that stand for
 * named colours. The VGA and grey set-ups write all 256 entries and store each colour as the
 * canvas reports it. ApplyColorMode instead writes exact colours into the slots' entries, or black
 * and white by fixed index, and leaves the other entries alone. It has to come after a set-up,
 * which would otherwise overwrite its colours.
 */
#include "DrawingState.h"

#include <array>

namespace {

struct Components {
    int red;
    int green;
    int blue;
};

// 6-bit components of the sixteen colours of the 16-colour set-up.
constexpr std::array<Components, 16> VgaComponentTable = {{{0, 0, 0},
                                                           {0, 0, 40},
                                                           {0, 40, 0},
                                                           {0, 40, 40},
                                                           {40, 7, 7},
                                                           {40, 0, 40},
                                                           {40, 30, 0},
                                                           {49, 49, 49},
                                                           {26, 26, 26},
                                                           {0, 0, 63},
                                                           {9, 63, 9},
                                                           {0, 63, 63},
                                                           {63, 10, 10},
                                                           {44, 0, 63},
                                                           {63, 63, 18},
                                                           {63, 63, 63}}};

} // namespace

namespace {

// Puts red in the lowest byte, green in the second and blue in the third. Nothing is clamped, so
// factor times component must stay within 0..255 or it spills into the next channel. Factor 4 with
// 40, 7, 7 gives 160, 28, 28.
platform::Rgb entryColor(std::int32_t factor, std::int32_t red, std::int32_t green,
                         std::int32_t blue) {
    return static_cast<platform::Rgb>(factor * red + factor * green * 256 + factor * blue * 65536);
}

struct Entry {
    std::int32_t factor;
    std::int32_t red;
    std::int32_t green;
    std::int32_t blue;
};

// What SetPaletteEntry stores for a colour once it has been drawn on `canvas`: the colour
// the surface reports for it, or the colour itself where the surface has no pixel to show it.
platform::Rgb storedColor(const platform::Canvas* canvas, platform::Rgb color) {
    if (canvas == nullptr) {
        return color;
    }
    // shown() is asked for the surface's version of the colour without a pixel being drawn, which
    // is what lets the loop below do with a single setPixel.
    const platform::Rgb reported = canvas->shown(color);
    return reported == platform::Canvas::kInvalidColor ? color : reported;
}

// SetPaletteEntry for every index in turn, `componentsOf(index)` giving factor and
// components: the same palette and the same pixel (0, 0) left behind, with one pixel drawn
// instead of 256.
template <typename ComponentsOf> void setEveryPaletteEntry(ComponentsOf componentsOf) {
    platform::Canvas* canvas = DrawingState.Canvas;
    platform::Rgb color = 0;
    for (std::int32_t index = 0; index <= 255; ++index) {
        const auto [factor, red, green, blue] = componentsOf(index);
        color = entryColor(factor, red, green, blue);
        DrawingState.Palette[static_cast<std::size_t>(index)] = storedColor(canvas, color);
    }
    if (canvas != nullptr) {
        // After the loop color is that of index 255, the last one that 256 calls of
        // SetPaletteEntry would have drawn.
        canvas->setPixel(0, 0, color);
    }
}

} // namespace

void SetPaletteEntry(std::int32_t index, std::int32_t factor, std::int32_t red, std::int32_t green,
                     std::int32_t blue) {
    const platform::Rgb color = entryColor(factor, red, green, blue);
    platform::Canvas* canvas = DrawingState.Canvas;
    if (canvas == nullptr) {
        DrawingState.Palette[static_cast<std::size_t>(index)] = color;
        return;
    }
    // The pixel has to be drawn before it is read back, so that the entry holds the colour as the
    // surface renders it. Pixel (0, 0) keeps this colour afterwards. The index is not checked and
    // must lie in 0..255.
    canvas->setPixel(0, 0, color);
    const platform::Rgb reported = canvas->pixel(0, 0);
    DrawingState.Palette[static_cast<std::size_t>(index)] =
        reported == platform::Canvas::kInvalidColor ? color : reported;
}

void SetVgaPalette() {
    setEveryPaletteEntry([](std::int32_t index) {
        // The sixteen colours repeat through the whole palette, and factor 4 stretches 6-bit
        // components towards 8 bits: index 35 takes row 3, and 0, 40, 40 becomes 0, 160, 160.
        const Components& row = VgaComponentTable[static_cast<std::size_t>(index % 16)];
        return Entry{4, row.red, row.green, row.blue};
    });
    // White in particular has to be set again here, since SetGrayPalette moves it to 255 and the
    // text background below is taken from it.
    ColorSlotsRecord& slots = DrawingState.ColorSlots;
    slots.White = 15;
    slots.Black = 0;
    slots.Blue = 1;
    slots.Green = 2;
    slots.Navy = 3;
    slots.Red = 4;
    slots.Purple = 5;
    slots.Maroon = 6;
    slots.Silver = 7;
    slots.Gray = 8;
    slots.Aqua = 9;
    slots.Lime = 10;
    slots.Olive = 11;
    slots.Teal = 12;
    slots.Fuchsia = 13;
    slots.Yellow = 14;
    // Row 15 reaches only 4 × 63 = 252, so this entry is raised to full white. It must follow the
    // loop, which would overwrite it; the repeats at 31, 47 and so on keep 252.
    SetPaletteEntry(15, 1, 255, 255, 255);
    SetTextBackground(slots.White);
}

void SetGrayPalette() {
    setEveryPaletteEntry([](std::int32_t index) { return Entry{1, index, index, index}; });
    // Only Black and White are reassigned. The other slots keep their low numbers and therefore
    // mean dark greys in this palette: with Red at 4 it is 4, 4, 4.
    DrawingState.ColorSlots.Black = 0;
    DrawingState.ColorSlots.White = 255;
    SetTextBackground(DrawingState.ColorSlots.White);
}

void ApplyColorMode() {
    auto& palette = DrawingState.Palette;
    if (!DrawingState.ColorMode) {
        // Without colour the entries go by fixed index and not by slot: 0 to 14 turn black, 15
        // turns white, and those from 16 upwards stay as they were.
        for (std::size_t index = 0; index <= 14; ++index) {
            palette[index] = platform::kBlack;
        }
        palette[15] = platform::kWhite;
        return;
    }
    const ColorSlotsRecord& slots = DrawingState.ColorSlots;
    // The colour is stored as given, without asking the canvas. After SetVgaPalette the Blue slot,
    // index 1, thus changes from 0, 0, 160 to 0, 0, 255.
    const auto set = [&palette](std::int32_t slot, int red, int green, int blue) {
        palette[static_cast<std::size_t>(slot)] = platform::makeRgb(red, green, blue);
    };
    set(slots.White, 255, 255, 255);
    set(slots.Black, 0, 0, 0);
    set(slots.Blue, 0, 0, 255);
    set(slots.Green, 0, 128, 0);
    set(slots.Red, 255, 0, 0);
    set(slots.Maroon, 128, 0, 0);
    set(slots.Aqua, 0, 255, 255);
    set(slots.Lime, 0, 255, 0);
    set(slots.Gray, 128, 128, 128);
    set(slots.Yellow, 255, 255, 0);
    set(slots.Fuchsia, 255, 0, 255);
    set(slots.Purple, 128, 0, 128);
    set(slots.Silver, 192, 192, 192);
    set(slots.Navy, 0, 0, 128);
    set(slots.Olive, 128, 128, 0);
    set(slots.Teal, 0, 128, 128);
}
