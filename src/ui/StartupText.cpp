#include "StartupText.h"

#include "Fenster.h"

#include "kernel/DrawingState.h"
#include "kernel/Primitives.h"
#include "platform/Canvas.h"
#include "platform/TextFileReader.h"

namespace {

// Once the text cursor has reached the bottom of the screen it stays there, and every further
// line is written on the same row below the drawing area, where the window never shows it.
// Those lines are not read any more: a text of millions of lines then costs no more than a
// screenful.
bool belowTheDrawingArea() {
    return DrawingState.CursorY >= DrawingState.ScreenHeight &&
           DrawingState.CursorY - DrawingState.LineHeight >= GraphHeight();
}

} // namespace

void ShowTextFile(const std::string& name, std::int32_t size) {
    if (!FileAvailable(name)) {
        return;
    }
    SavedInfoText = DrawingState.InfoText;
    DrawingState.InfoText.clear();
    platform::Font& font = DrawingState.Canvas->font();
    // The pixel height is the size itself; a round trip through points could change it.
    const int formerHeight = font.height;
    platform::TextFileReader file(name);

    const std::int32_t white = DrawingState.ColorSlots.White;
    SetBarColor(255, white, white);
    DrawBar(0, 0, GraphWidth(), GraphHeight());

    const std::string formerName = font.name;
    font.name = "Courier";
    SetTextAlign(0, 0);
    SetTextSize(size);
    WriteLine("");
    while (!file.atEnd() && !belowTheDrawingArea()) {
        WriteLine(file.readLine());
    }
    file.close();

    font.name = formerName;
    font.height = formerHeight;
    IntroShown = true;
}
