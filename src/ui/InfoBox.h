#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGrundfenster;

// The information box: InfoText as a stack of centred lines in a red frame, drawn in the main
// window's paint box and centred in its client area.

// Most fields the box shows; fields beyond them are left out.
constexpr std::size_t kMaxInfoLines = 10;

// Lays out and draws InfoText in the window's PaintBox and shows the box; nothing at all when
// InfoText is empty. The same text in the same window always gives the same geometry. Borrows
// DrawingState.Canvas and gives it back; the text alignment is not touched.
void ShowInfo(TGrundfenster& window);

// The box's lines: at each "&" the character before it and the one after it are dropped, so
// the fields of "A & & B" give "A", "" and "B". At most kMaxInfoLines.
std::vector<std::string> SplitInfoText(const std::string& text);

// Distance between the tops of two lines: 1.1 times the tallest line's height in pixels,
// rounded to the nearest integer, halves to the even one (15 gives 16, 26 gives 29).
std::int32_t InfoLineStep(std::int32_t tallestLine);
