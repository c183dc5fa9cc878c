// The input dialog alone, opened as a program would open it, for what only a real X display
// with a window manager shows: where it stands at its first opening, and what real key events
// do in it. With --copy a 64 × 48 red picture goes on the clipboard first; with --openings N
// the dialog is opened N times, one after the other.
//
// Prints "OK: <text of the edit field>" each time the dialog returns OK; "Abbruch" ends the
// program without a word.

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Clipboard.h"
#include "ui/EingabeDialog.h"

#include <QLineEdit>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    const platform::Application application(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--copy") {
        platform::Bitmap picture(64, 48, platform::Bitmap::Format::Color32);
        picture.canvas().setBrushColor(platform::makeRgb(255, 0, 0));
        picture.canvas().fillRect({0, 0, 64, 48});
        platform::copyToClipboard(picture);
    }
    const int openings = argc > 2 && std::string(argv[1]) == "--openings" ? std::atoi(argv[2]) : 1;
    TEingabeDialog dialog;
    for (int opening = 0; opening < openings; ++opening) {
        if (dialog.exec() == 1) {
            std::printf("OK: %s\n", dialog.Edit->text().toUtf8().constData());
            std::fflush(stdout);
        }
    }
    return 0;
}
