/*
 * Keeps the opaque pixels of repeated texts, so that a later drawing can set points instead of
 * rasterising glyphs. A caller asks find first and reports a miss through drawnAfresh. The first
 * report is noted in drawnOnce_; a second one hands the text to make, which fills stamps_. Both
 * lists hold at most kKept entries and drop the oldest.
 */
#include "TextStamps.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <utility>

namespace platform {

void paintGlyphs(QImage& target, int x, int y, const QFont& font, QRgb color,
                 const std::string& text) {
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(font);
    painter.setPen(QColor(color));
    // drawText takes the baseline, so the ascent is added to put the top of the text at y.
    painter.drawText(x, y + QFontMetrics(font).ascent(), QString::fromStdString(text));
}

const std::vector<Point>* TextStamps::find(const Font& font, QRgb color,
                                           const std::string& text) const {
    const auto stamp = std::find_if(stamps_.begin(), stamps_.end(), [&](const Stamp& kept) {
        return kept.text.color == color && kept.text.text == text && kept.text.font == font;
    });
    // The pointer leads into stamps_, so it holds only until make next changes that list.
    return stamp == stamps_.end() ? nullptr : &stamp->pixels;
}

void TextStamps::drawnAfresh(const Font& font, const QFont& qfont, QRgb color,
                             const std::string& text, TextSize size) {
    Text drawn{font, color, text};
    const auto before = std::find(drawnOnce_.begin(), drawnOnce_.end(), drawn);
    if (before == drawnOnce_.end()) {
        if (drawnOnce_.size() == kKept) {
            drawnOnce_.erase(drawnOnce_.begin());
        }
        drawnOnce_.push_back(std::move(drawn));
        return;
    }
    // The note goes whether or not make keeps a stamp; a refused text starts again as unseen.
    drawnOnce_.erase(before);
    make(std::move(drawn), qfont, size);
}

void TextStamps::make(Text text, const QFont& qfont, TextSize size) {
    // Room for glyphs that reach beyond the text's cell on every side.
    const int margin = size.height + 2;
    // A 40 × 13 text has margin 15 and gets a 70 × 43 stamp.
    QImage stamp(size.width + 2 * margin, size.height + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    stamp.fill(Qt::transparent);
    paintGlyphs(stamp, margin, margin, qfont, text.color, text.text);
    std::vector<Point> pixels;
    for (int y = 0; y < stamp.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(stamp.constScanLine(y));
        for (int x = 0; x < stamp.width(); ++x) {
            const int alpha = qAlpha(row[x]);
            if (alpha == 0) {
                continue;
            }
            const bool onTheEdge =
                x == 0 || y == 0 || x == stamp.width() - 1 || y == stamp.height() - 1;
            // A half-transparent pixel depends on what lies beneath it, and one on the edge may
            // belong to a glyph that was cut off. Either rejects the stamp before stamps_ is
            // touched.
            if (alpha != 255 || onTheEdge) {
                return;
            }
            pixels.push_back({x - margin, y - margin});
        }
    }
    if (stamps_.size() == kKept) {
        stamps_.erase(stamps_.begin());
    }
    stamps_.push_back({std::move(text), std::move(pixels)});
}

} // namespace platform
