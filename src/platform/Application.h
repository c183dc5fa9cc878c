#pragma once

#include <memory>
#include <string>

class QApplication;

namespace platform {

// The one application object of the process, made before any window and kept until the
// program ends. `argc` must outlive it. The C library's numbers keep the "C" locale (a decimal
// point); everything else follows the user's locale, as Qt sets it.
class Application {
  public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Takes the application object down before the process ends at once (see endProgram):
    // this is where Qt hands a picture that the program put on the clipboard to the desktop's
    // clipboard manager, so that it stays there after the program has gone. Does nothing
    // without an Application.
    static void closeBeforeImmediateExit();

  private:
    std::unique_ptr<QApplication> application_;
};

// Loads Qt's German texts, so that the menus show their shortcuts as "Strg+R". Needs the
// application object. Without the translation files the key names stay English.
void installGermanKeyNames();

// Tells the desktop which entry the windows belong to (`desktopFileName` without ".desktop")
// and gives them the program's icon. Needs the application object.
void setDesktopIdentity(const std::string& desktopFileName);

// The name that message boxes carry in their title.
void setApplicationName(const std::string& name);

// Dispatches events until the last window is closed or the program asks to quit; returns the
// loop's exit code.
int runMessageLoop();

} // namespace platform
