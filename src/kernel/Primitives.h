#pragma once

#include "platform/BmpFile.h"
#include "platform/Canvas.h"

#include <cstdint>
#include <span>
#include <string>

// The drawing primitives. All draw on DrawingState.Canvas with colour indices into
// DrawingState.Palette; only DrawPixel clamps its index, the others expect 0..255. What each
// leaves behind on the canvas: DrawLine the pen colour; DrawText and WriteLine the font colour;
// SetBarColor the brush at BarColor; DrawBar the pen colour of its outline, if it drew one.

// Whether a file of that name can be opened for reading; false for an empty name.
bool FileAvailable(const std::string& name);

void DrawPixel(std::int32_t x, std::int32_t y, std::int32_t color);
// DrawPixel at each point, in one colour.
void DrawPixels(std::span<const platform::Point> points, std::int32_t color);
// From (x1, y1) up to, but not including, (x2, y2).
void DrawLine(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
              std::int32_t color);
// DrawLine from each point to the next, in one colour.
void DrawPolyline(std::span<const platform::Point> points, std::int32_t color);
// Text (UTF-8) aligned at (x, y) by HorzAlign and VertAlign, on TextBackground.
void DrawText(std::int32_t x, std::int32_t y, const std::string& text, std::int32_t color);
void SetBarColor(std::int32_t brightness, std::int32_t fillColor, std::int32_t outlineColor);
void DrawBar(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
void WriteLine(const std::string& text);
void SetTextSize(std::int32_t size);
// Draws a BMP file at (x, y), or centred in the drawing area when name is PictureFileName.
// A missing file draws nothing; a file that is no BMP raises the loader's error.
void DrawBitmapFile(const std::string& name, std::int32_t x, std::int32_t y);

// DrawBitmapFile in two steps: PrepareBitmapFile reads the file (and raises what the loader
// raises), draw() puts it on the canvas it was read for and raises nothing a file could cause.
// Drawn later, the picture can overlap other work; a missing file draws nothing.
class PreparedBitmapFile {
  public:
    void draw() const;

  private:
    friend PreparedBitmapFile PrepareBitmapFile(const std::string& name, std::int32_t x,
                                                std::int32_t y);
    platform::Canvas* canvas_ = nullptr;
    platform::PicturePart part_;
};
PreparedBitmapFile PrepareBitmapFile(const std::string& name, std::int32_t x, std::int32_t y);

// The picture file that DrawBitmapFile centres; kept by the window module.
extern std::string PictureFileName;
