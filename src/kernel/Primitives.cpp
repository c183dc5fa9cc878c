/*
 * Draws pixels, lines, text, bars and BMP pictures on DrawingState.Canvas, looking up colour
 * indices in the palette at the time of the call. The canvas pointer is used without a test, so a
 * canvas must be set before anything is drawn. SetBarColor stores the fill, outline and pen style
 * for later DrawBar calls, and SetTextSize stores the measures by which WriteLine moves the
 * cursor. Pictures are read in one step and drawn in a second, which DrawBitmapFile runs back to
 * back.
 */
#include "Primitives.h"

#include "DrawingState.h"

#include "platform/Bitmap.h"
#include "platform/BmpFile.h"
#include "platform/FileProbe.h"
#include "platform/KeptBmpPicture.h"

#include <algorithm>
#include <cmath>

std::string PictureFileName;

namespace {

platform::Rgb paletteColor(std::int32_t index) {
    return DrawingState.Palette[static_cast<std::size_t>(index)];
}

// Brightness × 1.15 rounded half to even, in exact integer arithmetic so that the halves
// (10 → 11.5 → 12, 30 → 34.5 → 34) are not at the mercy of binary fractions.
long long barLevel(std::int32_t brightness) {
    const long long hundredths = static_cast<long long>(brightness) * 115;
    long long quotient = hundredths / 100;
    long long remainder = hundredths % 100;
    // Division truncates towards zero, so a negative remainder is moved into 0..99 and the
    // quotient lowered to the floor. Brightness -10 gives -11 and -50, then -12 and 50; the
    // quotient is even and stays -12.
    if (remainder < 0) {
        quotient -= 1;
        remainder += 100;
    }
    if (remainder > 50 || (remainder == 50 && quotient % 2 != 0)) {
        quotient += 1;
    }
    return quotient;
}

} // namespace

bool FileAvailable(const std::string& name) {
    return !name.empty() && platform::canOpenForReading(name);
}

void DrawPixel(std::int32_t x, std::int32_t y, std::int32_t color) {
    DrawingState.Canvas->setPixel(x, y, paletteColor(std::clamp(color, 0, 255)));
}

void DrawPixels(std::span<const platform::Point> points, std::int32_t color) {
    DrawingState.Canvas->setPixels(points, paletteColor(std::clamp(color, 0, 255)));
}

void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t color) {
    platform::Canvas& canvas = *DrawingState.Canvas;
    canvas.setPenColor(paletteColor(color));
    canvas.polyline(x1, y1, x2, y2);
}

void DrawPolyline(std::span<const platform::Point> points, std::int32_t color) {
    platform::Canvas& canvas = *DrawingState.Canvas;
    canvas.setPenColor(paletteColor(color));
    canvas.polylineThrough(points);
}

void DrawText(std::int32_t x, std::int32_t y, const std::string& text, std::int32_t color) {
    platform::Canvas& canvas = *DrawingState.Canvas;
    const platform::Rgb brush = canvas.brushColor();
    const platform::Rgb background = paletteColor(DrawingState.TextBackground);
    if (brush != background) {
        canvas.setBrushColor(background);
    }
    const platform::TextSize size = canvas.textExtent(text);
    canvas.font().color = paletteColor(color);
    std::int32_t left = x;
    // 1 centres the text on x and 2 ends it there; with other values it starts at x.
    if (DrawingState.HorzAlign == 1) {
        left = x - size.width / 2;
    } else if (DrawingState.HorzAlign == 2) {
        left = x - size.width;
    }
    // Without a vertical setting the text stands on y. For a height of 16 and y = 100 the top is
    // 84, with VertAlign 1 it is 92 and with 2 it is 100.
    std::int32_t top = y - size.height;
    if (DrawingState.VertAlign == 1) {
        top = y - size.height / 2;
    } else if (DrawingState.VertAlign == 2) {
        top = y;
    }
    canvas.textOut(left, top, text);
    canvas.setBrushColor(brush);
}

void SetBarColor(std::int32_t brightness, std::int32_t fillColor, std::int32_t outlineColor) {
    // Brightness 222 gives 255.3 and so level 255. Higher values are clamped to the same level,
    // and negative ones to 0, which makes the bar black.
    const long long level = std::clamp<long long>(barLevel(brightness), 0, 255);
    const platform::Rgb fill = paletteColor(fillColor);
    const auto scale = [level](int component) {
        // Each component is scaled by level / 255. Brightness 100 means level 115, and a component
        // of 128 becomes 57.7, rounded to 58.
        return static_cast<int>(std::llrint(component / 255.0L * static_cast<long double>(level)));
    };
    DrawingState.BarColor =
        platform::makeRgb(scale(platform::redOf(fill)), scale(platform::greenOf(fill)),
                          scale(platform::blueOf(fill)));
    DrawingState.Canvas->setBrushColor(DrawingState.BarColor);
    // Equal indices mean a bar without an outline. The indices are compared, not the colours, so
    // two entries of the same colour still give an outlined bar.
    DrawingState.BarPenStyle =
        fillColor == outlineColor ? platform::PenStyle::Clear : platform::PenStyle::Solid;
    DrawingState.BarOutline = outlineColor;
}

void DrawBar(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height) {
    platform::Canvas& canvas = *DrawingState.Canvas;
    const platform::PenStyle pen = canvas.penStyle();
    const platform::Rgb brush = canvas.brushColor();
    canvas.setPenStyle(DrawingState.BarPenStyle);
    canvas.setBrushColor(DrawingState.BarColor);
    canvas.fillRect({x, y, x + width, y + height});
    canvas.setPenStyle(platform::PenStyle::Solid);
    if (DrawingState.BarPenStyle == platform::PenStyle::Solid) {
        const std::int32_t outline = DrawingState.BarOutline;
        // DrawLine leaves out its end point, so the four sides run round in one direction and each
        // begins on the corner that the one before left open.
        DrawLine(x, y, x + width, y, outline);
        DrawLine(x + width, y, x + width, y + height, outline);
        DrawLine(x + width, y + height, x, y + height, outline);
        DrawLine(x, y + height, x, y, outline);
    }
    canvas.setPenStyle(pen);
    canvas.setBrushColor(brush);
}

void WriteLine(const std::string& text) {
    DrawText(DrawingState.CursorX, DrawingState.CursorY, text, DrawingState.ColorSlots.Black);
    // Only the first line starts at the x given to SetTextCursor; the following ones are indented
    // by one character width. The cursor stops moving down once it has reached ScreenHeight, so
    // later lines are written over each other there.
    DrawingState.CursorX = DrawingState.CharWidth;
    if (DrawingState.CursorY < DrawingState.ScreenHeight) {
        DrawingState.CursorY += DrawingState.LineHeight;
    }
}

void SetTextSize(std::int32_t size) {
    platform::Canvas& canvas = *DrawingState.Canvas;
    // The size must be set before "T" is measured, or the line height and character width would
    // belong to the previous font size.
    canvas.font().setSizeInPoints(size);
    const platform::TextSize letter = canvas.textExtent("T");
    DrawingState.LineHeight = letter.height;
    DrawingState.CharWidth = letter.width;
}

PreparedBitmapFile PrepareBitmapFile(const std::string& name, std::int32_t x, std::int32_t y) {
    // A default object has no canvas, and draw() takes that as nothing to draw. This is how a
    // missing file passes without an error.
    PreparedBitmapFile prepared;
    if (!FileAvailable(name)) {
        return prepared;
    }
    platform::Canvas& canvas = *DrawingState.Canvas;
    const bool centred = name == PictureFileName;
    // The background picture of every evaluation run is decoded once while its file stays as
    // it is.
    static platform::KeptBmpPicture kept;
    prepared.canvas_ = &canvas;
    // The position is worked out in a callback because centring needs the picture's size, known
    // only from the file. A picture 600 wide in an area of 800 starts at 100; one 1000 wide starts
    // at -100 and reaches past both edges.
    prepared.part_ = kept.load(name, canvas.width(), canvas.height(), [&](QSize size) {
        return centred ? QPoint((GraphWidth() - size.width()) / 2,
                                (GraphHeight() - size.height()) / 2)
                       : QPoint(x, y);
    });
    return prepared;
}

void PreparedBitmapFile::draw() const {
    if (canvas_ != nullptr) {
        canvas_->drawPicture(part_.x, part_.y, part_.picture);
    }
}

void DrawBitmapFile(const std::string& name, std::int32_t x, std::int32_t y) {
    PrepareBitmapFile(name, x, y).draw();
}
