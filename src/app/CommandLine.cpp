/*
 * Turns the argument list into one request for the program and supplies the German usage texts.
 * parseArguments walks the list once, sorting options from operands, and then gives the operands
 * their meaning by their number and by whether an evaluation was asked for. ParseCommandLine then
 * looks for the evaluation option a second time, so that even a faulty call is known as an
 * evaluation. Nothing is printed and no file is touched here.
 */
#include "CommandLine.h"

#include "CommandLineEvaluation.h"
#include "Version.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

// Qt's own command-line options (QGuiApplication, QApplication and the xcb platform), which
// Qt takes out of argv itself. These take the next argument as their value, or one after "=".
constexpr std::array<std::string_view, 13> kQtOptionsWithValue = {"-platform",
                                                                  "-platformpluginpath",
                                                                  "-platformtheme",
                                                                  "-plugin",
                                                                  "-qwindowgeometry",
                                                                  "-qwindowicon",
                                                                  "-qwindowtitle",
                                                                  "-display",
                                                                  "-geometry",
                                                                  "-style",
                                                                  "-stylesheet",
                                                                  "-session",
                                                                  "-name"};
// These take no value, so the argument after one is read as usual: in "-sync ORDNER" the folder is
// still an operand.
constexpr std::array<std::string_view, 6> kQtFlags = {"-reverse", "-widgetcount", "-nograb",
                                                      "-dograb",  "-sync",        "-qmljsdebugger"};

template <std::size_t size>
bool isOneOf(std::string_view name, const std::array<std::string_view, size>& names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Starts from a new CommandLine, so that nothing gathered before the fault reaches the caller.
CommandLine fault(std::string message) {
    CommandLine commandLine;
    commandLine.request = CommandLine::Request::Fault;
    commandLine.fault = std::move(message);
    return commandLine;
}

CommandLine parseArguments(const std::vector<std::string>& arguments) {
    CommandLine commandLine;
    std::vector<std::string> operands;
    bool optionsEnded = false;
    bool evaluate = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument count as operands too; the empty one is refused further
        // down unless an evaluation was asked for.
        if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
            operands.push_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            commandLine.request = CommandLine::Request::ShowHelp;
            // Returns at once, so the first decisive argument wins: "--help --foo" shows the help,
            // while "--foo --help" is a fault.
            return commandLine;
        } else if (argument == "--version") {
            commandLine.request = CommandLine::Request::ShowVersion;
            return commandLine;
        } else if (argument == kEvaluateOption) {
            // Only noted here, because the operands may stand before or after the option and a
            // later argument may still be a fault.
            evaluate = true;
        } else if (argument.starts_with("--")) {
            return fault("unbekannte Option \u201E" + argument + "\u201C");
        } else if (isOneOf(argument, kQtOptionsWithValue)) {
            // Skips the option's value, so that "offscreen" in "-platform offscreen" is not taken
            // for a folder. If the value is missing, the loop simply ends.
            ++i;
        } else if (const auto name = std::string_view(argument).substr(0, argument.find('='));
                   !isOneOf(name, kQtOptionsWithValue) && !isOneOf(name, kQtFlags)) {
            // Reached when the part before "=" is in neither list: "-style=fusion" is cut to
            // "-style" and left for Qt, "-foo" ends here. Without "=" the whole argument is
            // compared.
            return fault("unbekannte Option \u201E" + argument + "\u201C");
        }
    }
    // Comes before the checks below, so an evaluation gets its operands uncounted and unchecked;
    // RunCommandLineEvaluation judges them.
    if (evaluate) {
        commandLine.request = CommandLine::Request::Evaluate;
        commandLine.spectra = std::move(operands);
        return commandLine;
    }
    if (operands.size() > 2) {
        // Names the first operand too many, the third one.
        return fault("zu viele Argumente: \u201E" + operands[2] + "\u201C");
    }
    // The window takes an empty folder or image name for none given, so it is refused here
    // (the evaluation reports it as a name it cannot find).
    if (std::find(operands.begin(), operands.end(), std::string()) != operands.end()) {
        return fault("leeres Argument \u201E\u201C");
    }
    // Two operands are always the images, east first, and a single one is always the folder; no
    // look at the disk decides it.
    if (operands.size() == 2) {
        commandLine.eastImage = operands[0];
        commandLine.westImage = operands[1];
    } else if (!operands.empty()) {
        commandLine.folder = operands.front();
    }
    return commandLine;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLine commandLine = parseArguments(arguments);
    // A fault or an early return drops what parseArguments had noted, so the option is searched
    // for again, up to "--", after which it would be an operand. With it, AnswerWithoutWindow
    // leaves out the usage hint after a fault.
    const auto optionsEnd = std::find(arguments.begin(), arguments.end(), "--");
    commandLine.evaluation =
        std::find(arguments.begin(), optionsEnd, kEvaluateOption) != optionsEnd;
    return commandLine;
}

std::string HelpText() {
    // The std::string from CommandLineEvaluationHelp is what lets "+" join the literals around it;
    // its text must end in a line break to keep the layout.
    return "Aufruf: spektrum [OPTION] [ORDNER | OST WEST]\n"
           "        spektrum --auswerten [ORDNER | OST WEST]\n"
           "Wellenl\u00E4ngenmessung im Sonnenspektrum: liest die Spaltspektren\n"
           "randlin1.pic (Ostrand) und randlin2.pic (Westrand) und das Bild randlin.bmp\n"
           "aus dem Arbeitsordner.\n"
           "\n"
           "  ORDNER        in diesem Ordner starten statt im aktuellen\n"
           "  OST WEST      mit diesen beiden Bildern (FITS, PNG, TIFF, PIC) des Ost- und\n"
           "                des Westrands starten, statt randlin1.pic und randlin2.pic\n"
           "  -h, --help    diese Hilfe zeigen und beenden\n"
           "  --version     die Versionsnummer zeigen und beenden\n" +
           CommandLineEvaluationHelp() +
           "\n"
           "Liegen im Arbeitsordner keine Spektren, bietet das Programm an, die Beispieldaten\n"
           "in einen Ordner des Benutzers zu kopieren.\n"
           "Ausf\u00FChrliche Beschreibung: man spektrum\n";
}

std::string VersionText() {
    // SPEKTRUM_VERSION has to be a string literal, since it is joined to its neighbours at compile
    // time.
    return "spektrum " SPEKTRUM_VERSION "\n"
           "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
           "Dies ist freie Software: Sie d\u00FCrfen sie ver\u00E4ndern und weitergeben.\n"
           "Es gibt KEINE GARANTIE, soweit gesetzlich zul\u00E4ssig.\n";
}

std::string UsageHint() {
    return "Aufruf: spektrum [OPTION] [ORDNER | OST WEST]; mehr mit \u201Espektrum --help\u201C.\n";
}
