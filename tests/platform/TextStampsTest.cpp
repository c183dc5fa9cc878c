#include "platform/TextStamps.h"

#include <gtest/gtest.h>

#include <QFont>

#include <string>

using platform::Font;
using platform::TextStamps;

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kBlue = 0xFF0000FFu;

QFont pixelFont(const Font& font) {
    QFont qfont(QString::fromStdString(font.name));
    qfont.setPixelSize(-font.height);
    qfont.setStyleStrategy(QFont::NoAntialias);
    return qfont;
}

void drawnAfresh(TextStamps& stamps, const Font& font, QRgb color, const std::string& text) {
    stamps.drawnAfresh(font, pixelFont(font), color, text, {8 * static_cast<int>(text.size()), 15});
}

// A text drawn once, as each line of the start-up text is, costs no stamp: making one takes
// several times as long as drawing the text. From its second drawing in the same font and
// colour on, its glyph pixels are kept.
TEST(TextStamps, KeepsTheGlyphsOfATextFromItsSecondDrawingOn) {
    TextStamps stamps;
    const Font font;
    drawnAfresh(stamps, font, kBlack, "randlin1.pic");
    EXPECT_EQ(stamps.find(font, kBlack, "randlin1.pic"), nullptr);
    drawnAfresh(stamps, font, kBlack, "randlin1.pic");
    const std::vector<platform::Point>* glyphs = stamps.find(font, kBlack, "randlin1.pic");
    ASSERT_NE(glyphs, nullptr);
    EXPECT_FALSE(glyphs->empty());
    EXPECT_EQ(stamps.find(font, kBlue, "randlin1.pic"), nullptr);
    EXPECT_EQ(stamps.find(font, kBlack, "randlin2.pic"), nullptr);
}

// Texts drawn once in between do not make a text drawn again count as new.
TEST(TextStamps, OtherTextsBetweenTwoDrawingsLeaveTheFirstNoted) {
    TextStamps stamps;
    const Font font;
    drawnAfresh(stamps, font, kBlack, "randlin2.pic");
    for (const char* line : {"Wozu das Programm dient", "Das Experiment", "Bedienung"}) {
        drawnAfresh(stamps, font, kBlack, line);
    }
    drawnAfresh(stamps, font, kBlack, "randlin2.pic");
    EXPECT_NE(stamps.find(font, kBlack, "randlin2.pic"), nullptr);
    EXPECT_EQ(stamps.find(font, kBlack, "Bedienung"), nullptr);
}

} // namespace
