#pragma once

#include <QImage>

#include <memory>
#include <string>

namespace platform {

class Canvas;

// A picture in memory with its own canvas: 32-bit colour, or monochrome at one bit per pixel.
// The canvas refers to the bitmap, so a bitmap stays where it was made.
class Bitmap {
  public:
    enum class Format { Color32, Monochrome };

    // A blank (white) bitmap.
    Bitmap(int width, int height, Format format);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    Format format() const { return format_; }
    bool isMonochrome() const { return format_ == Format::Monochrome; }

    Canvas& canvas() { return *canvas_; }
    const Canvas& canvas() const { return *canvas_; }

    // Pixels as 0xFFRRGGBB, always 32 bits per pixel; a monochrome bitmap holds only black and
    // white.
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    // Takes a picture from elsewhere (a file, the clipboard): a one-bit picture in black and
    // white becomes a monochrome bitmap, anything else (a one-bit picture with other colours
    // too) colour. Transparent parts become the white they stand on.
    static std::unique_ptr<Bitmap> fromImage(const QImage& picture);
    // The picture's pixels as a bitmap made from it holds them: 32 bits, its transparent parts
    // the white they stand on.
    static QImage opaquePixels(const QImage& picture);

  private:
    Bitmap(QImage image, Format format);

    QImage image_;
    Format format_;
    std::unique_ptr<Canvas> canvas_;
};

} // namespace platform
