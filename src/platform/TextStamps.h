#pragma once

#include "Canvas.h"
#include "Font.h"

#include <QFont>
#include <QImage>

#include <cstddef>
#include <string>
#include <vector>

namespace platform {

// Draws the glyphs of a text, never anti-aliased, in one colour, with the text's top-left
// corner at (x, y): the pixels of Canvas::textOut besides its cell.
void paintGlyphs(QImage& target, int x, int y, const QFont& font, QRgb color,
                 const std::string& text);

// The pixels that the glyphs of a text set, relative to the text's top-left corner, taken once
// from a drawing of the text on a stamp of its own and then set again wherever the same text
// is drawn in the same font and colour. A label drawn on every evaluation run is laid out and
// rasterised twice, then never again. A stamp costs several drawings of its text, so a text
// gets one only when it is drawn a second time: the lines of the start-up text, drawn once
// each, get none. Only glyphs drawn wholly opaque and wholly on the stamp are kept; any other
// text is drawn as it always is.
class TextStamps {
  public:
    // The glyph pixels kept for the text, or null.
    const std::vector<Point>* find(const Font& font, QRgb color, const std::string& text) const;
    // Notes a drawing of the text that did not come from a stamp. The second such drawing draws
    // the text on a stamp and keeps its glyph pixels when they can stand for a drawing.
    void drawnAfresh(const Font& font, const QFont& qfont, QRgb color, const std::string& text,
                     TextSize size);

  private:
    struct Text {
        Font font;
        QRgb color;
        std::string text;
        bool operator==(const Text&) const = default;
    };
    struct Stamp {
        Text text;
        std::vector<Point> pixels;
    };
    void make(Text text, const QFont& qfont, TextSize size);

    // A few texts are drawn again and again (the two labels); more would only cost memory.
    static constexpr std::size_t kKept = 8;
    std::vector<Stamp> stamps_;
    // Texts drawn once so far, the latest last.
    std::vector<Text> drawnOnce_;
};

} // namespace platform
