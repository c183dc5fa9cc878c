/*
 * Lays out and draws the information box from DrawingState.InfoText. The text is split into lines,
 * the lines are measured, the box is sized and centred from the result, and the text is drawn on
 * the box's own canvas. The menu command opens the box, its paint handler runs the same path again
 * while it is visible, and a click hides it.
 */
#include "InfoBox.h"

#include "Grundfenster.h"
#include "InfoPaintBox.h"

#include "kernel/DrawingState.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBoxMargin = 100;
constexpr std::int32_t kFirstLineTop = 15;
constexpr platform::Rgb kRed = platform::makeRgb(255, 0, 0);

bool continuesCharacter(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Texts are UTF-8, so one character may take several bytes.
void dropLastCharacter(std::string& text) {
    // Continuation bytes go first, then the lead byte: "aÄ" (61 C3 84) loses two bytes and leaves
    // "a".
    while (!text.empty() && continuesCharacter(text.back())) {
        text.pop_back();
    }
    if (!text.empty()) {
        text.pop_back();
    }
}

std::size_t endOfCharacterAt(const std::string& text, std::size_t position) {
    if (position >= text.size()) {
        return text.size();
    }
    ++position;
    while (position < text.size() && continuesCharacter(text[position])) {
        ++position;
    }
    return position;
}

// The box's font as the form describes it, in the box's red.
platform::Font boxFont(const InfoPaintBox& box) {
    const QFont& font = box.font();
    return {font.family().toStdString(), -font.pixelSize(), kRed, font.bold()};
}

// DrawingState.Canvas goes back to what it was, however the drawing ends.
class CanvasLoan {
  public:
    explicit CanvasLoan(platform::Canvas& lent) : former_(DrawingState.Canvas) {
        // Drawing code that goes through DrawingState.Canvas reaches the box while the loan lasts.
        // Copying is forbidden because a second destructor would restore the pointer again at
        // another time.
        DrawingState.Canvas = &lent;
    }
    ~CanvasLoan() { DrawingState.Canvas = former_; }
    CanvasLoan(const CanvasLoan&) = delete;
    CanvasLoan& operator=(const CanvasLoan&) = delete;

  private:
    platform::Canvas* former_;
};

} // namespace

// An ampersand ends a line and takes the character on either side with it: "Eins-&-Zwei" gives
// "Eins" and "Zwei". An ampersand at the very start gives an empty first line, and one at the end
// an empty last line.
std::vector<std::string> SplitInfoText(const std::string& text) {
    std::vector<std::string> lines;
    std::string rest = text;
    for (auto ampersand = rest.find('&'); ampersand != std::string::npos;
         ampersand = rest.find('&')) {
        std::string line = rest.substr(0, ampersand);
        dropLastCharacter(line);
        lines.push_back(std::move(line));
        rest.erase(0, endOfCharacterAt(rest, ampersand + 1));
    }
    lines.push_back(std::move(rest));
    if (lines.size() > kMaxInfoLines) {
        lines.resize(kMaxInfoLines);
    }
    return lines;
}

// 1.1 times the tallest line in whole numbers, with halves rounded to the even neighbour: 23 gives
// 25.3 and so 25, 15 gives 16.5 and so 16, 25 gives 27.5 and so 28. The 64-bit product cannot
// overflow.
std::int32_t InfoLineStep(std::int32_t tallestLine) {
    const std::int64_t tenths = std::int64_t{tallestLine} * 11;
    std::int64_t step = tenths / 10;
    const std::int64_t remainder = tenths % 10;
    if (remainder > 5 || (remainder == 5 && step % 2 != 0)) {
        ++step;
    }
    return static_cast<std::int32_t>(step);
}

void ShowInfo(TGrundfenster& window) {
    if (DrawingState.InfoText.empty()) {
        return;
    }
    const std::vector<std::string> lines = SplitInfoText(DrawingState.InfoText);
    InfoPaintBox& box = *window.PaintBox;
    box.setCursor(Qt::BlankCursor);
    const platform::Font font = boxFont(box);

    std::vector<std::int32_t> lineWidths;
    std::int32_t widest = 0;
    std::int32_t tallest = 0;
    {
        // Kept in its own block because this reference must not be used after setGeometry, which
        // may renew the canvas.
        platform::Canvas& measuring = box.canvas();
        measuring.setFont(font);
        for (const std::string& line : lines) {
            const platform::TextSize size = measuring.textExtent(line);
            lineWidths.push_back(size.width);
            widest = std::max(widest, size.width);
            tallest = std::max(tallest, size.height);
        }
    }
    const std::int32_t step = InfoLineStep(tallest);
    const std::int32_t width = widest + kBoxMargin;
    // Two steps more than there are lines, as room above and below: three lines at a step of 25
    // give 125.
    const std::int32_t height = (static_cast<std::int32_t>(lines.size()) + 2) * step;
    box.setGeometry((window.clientWidth() - width) / 2, (window.clientHeight() - height) / 2, width,
                    height);

    // The box's canvas is renewed when its size changes, so it is taken after the geometry.
    platform::Canvas& canvas = box.canvas();
    canvas.setFont(font);
    const CanvasLoan loan(canvas);
    canvas.setBrushColor(kRed);
    canvas.frameRect({0, 0, width - 1, height - 1});
    canvas.setBrushColor(platform::kWhite);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        canvas.textOut((width - lineWidths[i]) / 2,
                       static_cast<std::int32_t>(i) * step + kFirstLineTop, lines[i]);
    }
    box.show();
}

void TGrundfenster::InformationClick() {
    ShowInfo(*this);
}

void TGrundfenster::InformationClick1() {
    // A paint request must not open the box: ShowInfo ends with show(), so a hidden box is left
    // alone.
    if (PaintBox->isVisible()) {
        ShowInfo(*this);
    }
}

void TGrundfenster::PaintBoxClick() {
    PaintBox->hide();
}
