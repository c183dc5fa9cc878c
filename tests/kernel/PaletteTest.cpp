/*
 * Checks how the kernel fills its 256 palette entries and the sixteen colour slots that hold
 * indices into them. SetVgaPalette and SetGrayPalette pass their colours through the surface, so
 * an entry holds what the surface could show and the top-left pixel keeps a trace; ApplyColorMode
 * changes entries without painting. Tests first put marker colours or odd indices into the global
 * state, run one set-up, and then look at both what changed and what had to stay. The last group
 * repeats the comparison on several kinds of surface, including none at all.
 */
#include "KernelFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>

using platform::Bitmap;
using platform::makeRgb;
using platform::Rgb;

namespace {

// None of the set-ups asks for this colour, so an entry that still holds it has not been written.
constexpr Rgb kMarker = makeRgb(1, 2, 3);

// The order matches kVgaSlots, which lets a test compare the two by position. White and Black come
// first, and the gray test relies on that when it starts its loop at 2. A new slot needs the same
// place in both lists.
std::array<std::int32_t, 16> slotValues() {
    const ColorSlotsRecord& s = DrawingState.ColorSlots;
    return {s.White,  s.Black, s.Blue, s.Green, s.Navy,  s.Red,  s.Purple,  s.Maroon,
            s.Silver, s.Gray,  s.Aqua, s.Lime,  s.Olive, s.Teal, s.Fuchsia, s.Yellow};
}

// Puts one index into the sixteen slots, so a test can tell whether a set-up replaces them, leaves
// them alone or writes through them.
void setAllSlots(std::int32_t index) {
    ColorSlotsRecord& s = DrawingState.ColorSlots;
    for (std::int32_t* slot :
         {&s.White, &s.Black, &s.Blue, &s.Green, &s.Navy, &s.Red, &s.Purple, &s.Maroon, &s.Silver,
          &s.Gray, &s.Aqua, &s.Lime, &s.Olive, &s.Teal, &s.Fuchsia, &s.Yellow}) {
        *slot = index;
    }
}

class PaletteTest : public KernelFixture {
  protected:
    void fillPaletteWithMarker() { DrawingState.Palette.fill(kMarker); }
};

// The sixteen slots after the 16-colour set-up, in slot order, with the colours asked for.
struct SlotColor {
    std::int32_t index;
    Rgb color;
};
// Rows follow the order of slotValues, not that of the indices: White comes first with entry 15,
// Black second with entry 0, and the rest follow with 1 to 14.
constexpr std::array<SlotColor, 16> kVgaSlots = {{{15, makeRgb(255, 255, 255)},
                                                  {0, makeRgb(0, 0, 0)},
                                                  {1, makeRgb(0, 0, 160)},
                                                  {2, makeRgb(0, 160, 0)},
                                                  {3, makeRgb(0, 160, 160)},
                                                  {4, makeRgb(160, 28, 28)},
                                                  {5, makeRgb(160, 0, 160)},
                                                  {6, makeRgb(160, 120, 0)},
                                                  {7, makeRgb(196, 196, 196)},
                                                  {8, makeRgb(104, 104, 104)},
                                                  {9, makeRgb(0, 0, 252)},
                                                  {10, makeRgb(36, 252, 36)},
                                                  {11, makeRgb(0, 252, 252)},
                                                  {12, makeRgb(252, 40, 40)},
                                                  {13, makeRgb(176, 0, 252)},
                                                  {14, makeRgb(252, 252, 72)}}};

// The colour that the 16-colour set-up asks of the surface for an entry.
Rgb requestedVgaColor(std::size_t index) {
    // Entry 15 alone is full white; 31, 47 and so on up to 255 get 252 per component instead, so
    // this test must come before the one on the remainder.
    if (index == 15) {
        return platform::kWhite;
    }
    if (index % 16 == 15) {
        return makeRgb(252, 252, 252);
    }
    // The other entries repeat the first fifteen: entry 36 leaves remainder 4 and so takes the
    // colour of index 4, (160, 28, 28).
    for (const SlotColor& slot : kVgaSlots) {
        if (static_cast<std::size_t>(slot.index) == index % 16) {
            return slot.color;
        }
    }
    // Remainders 0 to 14 each have a row in the table, so this is reached only if a row is taken
    // out; the marker would then make the comparison fail.
    return kMarker;
}

TEST_F(PaletteTest, VgaSetUpOnTrueColour) {
    DrawingState.TextBackground = 3;
    // Neither 200 nor the text background 3 is a value that the set-up leaves behind, so the
    // checks below cannot pass on old contents.
    setAllSlots(200);

    SetVgaPalette();

    const auto& palette = DrawingState.Palette;
    const std::array<std::int32_t, 16> slots = slotValues();
    for (std::size_t slot = 0; slot < 16; ++slot) {
        EXPECT_EQ(slots[slot], kVgaSlots[slot].index) << "slot " << slot;
        EXPECT_EQ(palette[static_cast<std::size_t>(kVgaSlots[slot].index)], kVgaSlots[slot].color)
            << "slot " << slot;
    }
    // For k = 4 this compares the entries 20, 36 and so on up to 244 with entry 4. The last
    // column, k = 15, is left out because its repeats differ from entry 15.
    for (std::size_t k = 0; k <= 14; ++k) {
        for (std::size_t repeat = 16 + k; repeat < 256; repeat += 16) {
            EXPECT_EQ(palette[repeat], palette[k]) << repeat;
        }
    }
    for (std::size_t index = 31; index < 256; index += 16) {
        EXPECT_EQ(palette[index], makeRgb(252, 252, 252)) << index;
    }
    EXPECT_EQ(DrawingState.TextBackground, 15);
    // The corner shows the colour that went through the surface last. Pure white means that entry
    // 15 came after entry 255, which would have left (252, 252, 252).
    EXPECT_EQ(canvas().pixel(0, 0), platform::kWhite);
    EXPECT_EQ(pixelsNotOfColor(canvas(), platform::kWhite), std::set<Point>{})
        << "only the top-left pixel is touched";
}

// A surface that cannot show a colour makes the palette hold what it shows instead.
TEST_F(PaletteTest, VgaSetUpOnMonochromeHoldsTheReportedColours) {
    Bitmap monochrome(20, 20, Bitmap::Format::Monochrome);
    // One pixel of the same format serves as the yardstick: each requested colour is written to it
    // and read back, so the test needs no rule of its own for what becomes black or white.
    Bitmap reference(1, 1, Bitmap::Format::Monochrome);
    DrawingState.Canvas = &monochrome.canvas();

    SetVgaPalette();

    for (std::size_t index = 0; index < 256; ++index) {
        reference.canvas().setPixel(0, 0, requestedVgaColor(index));
        EXPECT_EQ(DrawingState.Palette[index], reference.canvas().pixel(0, 0)) << index;
    }
    EXPECT_EQ(DrawingState.Palette[0], platform::kBlack);
    EXPECT_EQ(DrawingState.Palette[15], platform::kWhite);
    EXPECT_EQ(DrawingState.Palette[4], platform::kBlack) << "dark red";
    EXPECT_EQ(DrawingState.Palette[14], platform::kWhite) << "light yellow";
    EXPECT_EQ(monochrome.canvas().pixel(0, 0), platform::kWhite);
}

TEST_F(PaletteTest, SetPaletteEntryStoresTheSurfacesColourAndLeavesItInTheCorner) {
    // The second argument multiplies the three components after it: 4 × 40 = 160 and 4 × 7 = 28.
    SetPaletteEntry(40, 4, 40, 7, 7);
    EXPECT_EQ(DrawingState.Palette[40], makeRgb(160, 28, 28));
    EXPECT_EQ(canvas().pixel(0, 0), makeRgb(160, 28, 28));

    Bitmap monochrome(4, 4, Bitmap::Format::Monochrome);
    DrawingState.Canvas = &monochrome.canvas();
    SetPaletteEntry(41, 4, 40, 7, 7);
    EXPECT_EQ(DrawingState.Palette[41], platform::kBlack);
    // 4 × 63 = 252 and 4 × 18 = 72, a light yellow that a monochrome surface reports as white.
    SetPaletteEntry(42, 4, 63, 63, 18);
    EXPECT_EQ(DrawingState.Palette[42], platform::kWhite);
}

TEST_F(PaletteTest, GraySetUpGivesOneStepPerIndex) {
    ColorSlotsRecord& slots = DrawingState.ColorSlots;
    slots.Blue = 101;
    slots.Teal = 102;
    slots.Yellow = 103;
    // The copy has to be taken before the call, whereas the reference slots follows the live
    // record and shows the new values afterwards. The three odd indices set above prove that the
    // other slots are kept and not merely set to their defaults again.
    const std::array<std::int32_t, 16> before = slotValues();

    SetGrayPalette();

    for (int index = 0; index < 256; ++index) {
        EXPECT_EQ(DrawingState.Palette[static_cast<std::size_t>(index)],
                  makeRgb(index, index, index))
            << index;
    }
    EXPECT_EQ(slots.White, 255);
    EXPECT_EQ(slots.Black, 0);
    const std::array<std::int32_t, 16> after = slotValues();
    // Positions 0 and 1 are White and Black, the two slots that the gray set-up does change.
    for (std::size_t slot = 2; slot < 16; ++slot) {
        EXPECT_EQ(after[slot], before[slot]) << "slot " << slot;
    }
    EXPECT_EQ(DrawingState.TextBackground, 255);
    EXPECT_EQ(canvas().pixel(0, 0), platform::kWhite);
}

// The default slots are those of the 16-colour set-up, so every slot has an entry of its own.
TEST_F(PaletteTest, ColourModeGivesEachSlotItsFixedColour) {
    fillPaletteWithMarker();
    DrawingState.ColorMode = true;

    ApplyColorMode();

    const auto& palette = DrawingState.Palette;
    const ColorSlotsRecord& s = DrawingState.ColorSlots;
    // The indices are read from the slots, because colour mode writes each colour to the entry its
    // slot names. These are purer colours than those of the 16-colour set-up: Red is (255, 0, 0)
    // here and (160, 28, 28) there.
    const std::array<SlotColor, 16> expected = {{{s.White, makeRgb(255, 255, 255)},
                                                 {s.Black, makeRgb(0, 0, 0)},
                                                 {s.Blue, makeRgb(0, 0, 255)},
                                                 {s.Green, makeRgb(0, 128, 0)},
                                                 {s.Red, makeRgb(255, 0, 0)},
                                                 {s.Maroon, makeRgb(128, 0, 0)},
                                                 {s.Aqua, makeRgb(0, 255, 255)},
                                                 {s.Lime, makeRgb(0, 255, 0)},
                                                 {s.Gray, makeRgb(128, 128, 128)},
                                                 {s.Yellow, makeRgb(255, 255, 0)},
                                                 {s.Fuchsia, makeRgb(255, 0, 255)},
                                                 {s.Purple, makeRgb(128, 0, 128)},
                                                 {s.Silver, makeRgb(192, 192, 192)},
                                                 {s.Navy, makeRgb(0, 0, 128)},
                                                 {s.Olive, makeRgb(128, 128, 0)},
                                                 {s.Teal, makeRgb(0, 128, 128)}}};
    for (const SlotColor& slot : expected) {
        EXPECT_EQ(palette[static_cast<std::size_t>(slot.index)], slot.color) << slot.index;
    }
    // The default slots cover the entries 0 to 15, so from 16 on the marker must survive.
    for (std::size_t index = 16; index < 256; ++index) {
        EXPECT_EQ(palette[index], kMarker) << index;
    }
    EXPECT_TRUE(pixelsNotOfColor(canvas(), platform::kWhite).empty()) << "no pixel painted";
}

TEST_F(PaletteTest, ColourModeWithAllSlotsOnOneEntryLeavesTheLastRowsColour) {
    fillPaletteWithMarker();
    // With a single target, sixteen writes land on entry 77 and the last one wins. That is Teal,
    // (0, 128, 128), so the test also pins the order of the rows. ColorMode keeps the value of a
    // fresh record.
    setAllSlots(77);

    ApplyColorMode();

    EXPECT_EQ(DrawingState.Palette[77], makeRgb(0, 128, 128));
    for (std::size_t index = 0; index < 256; ++index) {
        if (index != 77) {
            EXPECT_EQ(DrawingState.Palette[index], kMarker) << index;
        }
    }
}

TEST_F(PaletteTest, BlackAndWhiteModeSetsTheFirstSixteenEntriesOnly) {
    // The VGA set-up has to run first, since it would overwrite the slots, the text background and
    // the corner pixel that are prepared below. It also gives the entries from 16 on varied
    // colours, so a change to them would be seen.
    SetVgaPalette();
    canvas().setPixel(0, 0, kMarker);
    const auto before = DrawingState.Palette;
    // Slots on 200 show that this mode writes to the fixed entries 0 to 15 and does not go through
    // the slots, unlike colour mode.
    setAllSlots(200);
    DrawingState.TextBackground = 31;
    DrawingState.ColorMode = false;

    ApplyColorMode();

    const auto& palette = DrawingState.Palette;
    for (std::size_t index = 0; index <= 14; ++index) {
        EXPECT_EQ(palette[index], platform::kBlack) << index;
    }
    EXPECT_EQ(palette[15], platform::kWhite);
    for (std::size_t index = 16; index < 256; ++index) {
        EXPECT_EQ(palette[index], before[index]) << index;
    }
    for (const std::int32_t slot : slotValues()) {
        EXPECT_EQ(slot, 200);
    }
    EXPECT_EQ(DrawingState.TextBackground, 31);
    EXPECT_EQ(canvas().pixel(0, 0), kMarker) << "no pixel painted";
}

// Each set-up leaves the palette and the corner pixel that SetPaletteEntry, called for every
// entry in turn, leaves, on every kind of surface.
enum class Surface { Colour, Monochrome, WithoutPixels, None };

class PaletteSetUpTest : public testing::TestWithParam<Surface> {
  protected:
    struct Outcome {
        std::array<Rgb, 256> palette;
        Rgb corner;
    };

    // Runs one set-up on a fresh state and surface and returns copies of the results, so two runs
    // cannot influence each other. The state is reset before returning because the bitmap that its
    // Canvas points to ends with this function.
    Outcome after(const std::function<void()>& setUp) {
        const Surface surface = GetParam();
        const bool monochrome = surface == Surface::Monochrome;
        const int size = surface == Surface::WithoutPixels ? 0 : 4;
        Bitmap bitmap(size, size,
                      monochrome ? Bitmap::Format::Monochrome : Bitmap::Format::Color32);
        DrawingState = DrawingStateRecord{};
        DrawingState.Canvas = surface == Surface::None ? nullptr : &bitmap.canvas();
        setUp();
        // The corner is read from the bitmap and not through DrawingState.Canvas, which is null
        // for Surface::None. In that case the bitmap was never attached, and its untouched corner
        // is the same in both runs.
        const Outcome outcome{DrawingState.Palette, bitmap.canvas().pixel(0, 0)};
        DrawingState = DrawingStateRecord{};
        return outcome;
    }
};

TEST_P(PaletteSetUpTest, GivesWhatEveryEntrySetInTurnGives) {
    const Outcome gray = after(SetGrayPalette);
    // Factor 1 leaves the components as they are. Index 255 comes last, so the corner ends white
    // without a further call.
    const Outcome grayInTurn = after([] {
        for (std::int32_t index = 0; index <= 255; ++index) {
            SetPaletteEntry(index, 1, index, index, index);
        }
    });
    EXPECT_EQ(gray.palette, grayInTurn.palette);
    EXPECT_EQ(gray.corner, grayInTurn.corner);

    const Outcome vga = after(SetVgaPalette);
    const Outcome vgaInTurn = after([] {
        for (std::size_t index = 0; index <= 255; ++index) {
            const Rgb color = requestedVgaColor(index);
            SetPaletteEntry(static_cast<std::int32_t>(index), 1, platform::redOf(color),
                            platform::greenOf(color), platform::blueOf(color));
        }
        // Entry 15 is set a second time only for the corner: the loop ends with entry 255 and
        // would leave (252, 252, 252) there, while the set-up leaves full white.
        SetPaletteEntry(15, 1, 255, 255, 255);
    });
    EXPECT_EQ(vga.palette, vgaInTurn.palette);
    EXPECT_EQ(vga.corner, vgaInTurn.corner);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, PaletteSetUpTest,
                         testing::Values(Surface::Colour, Surface::Monochrome,
                                         Surface::WithoutPixels, Surface::None));

} // namespace
