#pragma once

#include "Color.h"
#include "Font.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

class QImage;

namespace platform {

class Bitmap;
class TextStamps;

enum class PenStyle { Solid, Clear };

// Right and bottom are exclusive.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

struct TextSize {
    int width = 0;
    int height = 0;
};

// The drawing surface of one bitmap with its pen, brush and font. Every operation rasterises
// pixel-exactly and clips to the surface; coordinates far outside it cost no time.
// A monochrome surface shows each colour as black or white, and reports that back.
class Canvas {
  public:
    explicit Canvas(Bitmap& surface);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const;
    int height() const;
    bool isMonochrome() const;

    void setPixel(int x, int y, Rgb color);
    // setPixel for each point, checked and announced once for all of them.
    void setPixels(std::span<const Point> points, Rgb color);
    // The colour the surface holds; kInvalidColor outside it.
    Rgb pixel(int x, int y) const;
    static constexpr Rgb kInvalidColor = 0xFFFFFFFFu;
    // The colour pixel() reports for a pixel that setPixel set to `color`, without setting one;
    // kInvalidColor on a surface without pixels.
    Rgb shown(Rgb color) const;

    Rgb penColor() const { return penColor_; }
    void setPenColor(Rgb color) { penColor_ = color; }
    PenStyle penStyle() const { return penStyle_; }
    void setPenStyle(PenStyle style) { penStyle_ = style; }
    Rgb brushColor() const { return brushColor_; }
    void setBrushColor(Rgb color) { brushColor_ = color; }
    const Font& font() const { return font_; }
    Font& font() { return font_; }
    void setFont(const Font& font) { font_ = font; }

    // One-pixel pen line from (x1, y1) up to, but not including, (x2, y2). A clear pen draws
    // nothing.
    void polyline(int x1, int y1, int x2, int y2);
    // polyline from each point to the next: the same pixels, with one preparation of the
    // surface for all the lines instead of one for each.
    void polylineThrough(std::span<const Point> points);
    void fillRect(const Rect& rect);
    // One-pixel frame in the brush colour on the rectangle's outermost pixels.
    void frameRect(const Rect& rect);

    TextSize textExtent(const std::string& text) const;
    // Draws text (UTF-8) with its top-left corner at (x, y) in the font colour, its cell filled
    // in the brush colour. Never anti-aliased.
    void textOut(int x, int y, const std::string& text);

    // Copies the source rectangle so that its top-left corner lands on (destX, destY). Pixels
    // that lie outside the source leave the destination as it was.
    void copyRect(int destX, int destY, const Canvas& source, const Rect& sourceRect);
    // Draws a bitmap at its own size, opaque, with its top-left corner at (x, y).
    void draw(int x, int y, const Bitmap& bitmap);
    // Draws a decoded picture as draw() draws Bitmap::fromImage(picture).
    void drawPicture(int x, int y, const QImage& picture);

    // Called after every change of pixels, so that a widget showing the surface can repaint.
    void setChangeNotifier(std::function<void()> notifier) { changed_ = std::move(notifier); }

  private:
    QImage& image();
    const QImage& image() const;
    Rgb reduced(Rgb color) const;
    void notifyChanged();

    Bitmap& surface_;
    Rgb penColor_ = kBlack;
    PenStyle penStyle_ = PenStyle::Solid;
    Rgb brushColor_ = kWhite;
    Font font_;
    std::function<void()> changed_;
    // The text measured last, in its font: a text is measured to place it and then again to
    // draw it.
    struct MeasuredText {
        Font font;
        std::string text;
        TextSize size;
    };
    mutable std::optional<MeasuredText> lastMeasured_;
    std::unique_ptr<TextStamps> stamps_;
};

} // namespace platform
