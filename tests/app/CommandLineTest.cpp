/*
 * Checks how ParseCommandLine turns program arguments into a CommandLine, and that the help and
 * version texts keep to their form. A table of Call rows drives one parameterized test, which
 * compares the request, the folder and whether a fault text is present. The separate tests then
 * cover what the table leaves out: the spectra, the evaluation flag, the two images and the
 * wording of the fault. No test relies on another, so they can run in any order.
 */
#include "app/CommandLine.h"

#include "app/ProgramStart.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Request = CommandLine::Request;

// One row of the table: the arguments without the program's name, and what must come of them.
// GoogleTest builds the test's name from `name`, so it has to be unique and made of letters,
// digits or underscores. `folder` is empty unless a window request has exactly one operand.
struct Call {
    const char* name;
    std::vector<std::string> arguments;
    Request request;
    std::string folder;
};

class CommandLineTest : public testing::TestWithParam<Call> {};

TEST_P(CommandLineTest, ReadsTheRequestAndTheFolder) {
    const CommandLine commandLine = ParseCommandLine(GetParam().arguments);
    EXPECT_EQ(commandLine.request, GetParam().request);
    EXPECT_EQ(commandLine.folder, GetParam().folder);
    // Holds in both directions: a Fault must carry a text, and any other request must leave it
    // empty. A text that turns up unexpectedly is printed with the failure.
    EXPECT_EQ(commandLine.fault.empty(), GetParam().request != Request::Fault) << commandLine.fault;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CommandLineTest,
    testing::Values(
        Call{"nothing", {}, Request::RunWindow, ""},
        Call{"folder", {"/tmp/messung"}, Request::RunWindow, "/tmp/messung"},
        Call{"help", {"--help"}, Request::ShowHelp, ""},
        Call{"shortHelp", {"-h"}, Request::ShowHelp, ""},
        Call{"helpWinsOverFolder", {"ordner", "--help"}, Request::ShowHelp, ""},
        Call{"version", {"--version"}, Request::ShowVersion, ""},
        Call{"unknownOption", {"--farbe"}, Request::Fault, ""},
        Call{"twoImages", {"ost.fits", "west.fits"}, Request::RunWindow, ""},
        Call{"threeOperands", {"a", "b", "c"}, Request::Fault, ""},
        // An empty name would be taken for none: the window would start in the folder it was
        // started in, or without the chosen images, and say nothing.
        Call{"emptyFolderName", {""}, Request::Fault, ""},
        Call{"emptyEastImage", {"", "west.fits"}, Request::Fault, ""},
        Call{"emptyWestImage", {"ost.fits", ""}, Request::Fault, ""},
        Call{"qtOptionWithValue",
             {"-platform", "offscreen", "ordner"},
             Request::RunWindow,
             "ordner"},
        Call{"qtFlag", {"-reverse", "ordner"}, Request::RunWindow, "ordner"},
        Call{"qtOptionWithItsValueAfterEquals",
             {"-style=fusion", "ordner"},
             Request::RunWindow,
             "ordner"},
        Call{"unknownShortOption", {"-v"}, Request::Fault, ""},
        Call{"folderThatLooksLikeAnOption", {"--", "--help"}, Request::RunWindow, "--help"},
        Call{"dashIsAFolderName", {"-"}, Request::RunWindow, "-"},
        Call{"evaluate", {"--auswerten"}, Request::Evaluate, ""},
        Call{"evaluateWithAQtOption", {"-platform", "xcb", "--auswerten"}, Request::Evaluate, ""},
        Call{"evaluateUnknownOption", {"--auswerten", "--schnell"}, Request::Fault, ""},
        Call{"helpWinsOverEvaluate", {"--auswerten", "--help"}, Request::ShowHelp, ""}),
    [](const testing::TestParamInfo<Call>& info) { return std::string(info.param.name); });

// The count is checked by the evaluation itself, which answers scripts in one line.
TEST(CommandLineEvaluate, TakesItsOperandsAsTheSpectra) {
    using Spectra = std::vector<std::string>;
    EXPECT_EQ(ParseCommandLine({"--auswerten"}).spectra, Spectra{});
    EXPECT_EQ(ParseCommandLine({"--auswerten", "messung"}).spectra, Spectra{"messung"});
    // Operands before and after the option are gathered in their order. The parentheses are needed
    // because the preprocessor would otherwise split the macro's arguments at the comma inside the
    // braces.
    EXPECT_EQ(ParseCommandLine({"ost.pic", "--auswerten", "west.pic"}).spectra,
              (Spectra{"ost.pic", "west.pic"}));
    // Three operands are kept here, whereas the same three without the option are a Fault in the
    // table above.
    EXPECT_EQ(ParseCommandLine({"--auswerten", "a", "b", "c"}).spectra, (Spectra{"a", "b", "c"}));
    // The flag stays set although the unknown option makes the request a Fault, so a caller can
    // still tell that an evaluation was asked for.
    EXPECT_TRUE(ParseCommandLine({"--auswerten", "--schnell"}).evaluation);
    // After "--" the option's name is an ordinary operand and becomes the folder.
    EXPECT_FALSE(ParseCommandLine({"--", "--auswerten"}).evaluation);
    EXPECT_EQ(ParseCommandLine({"--", "--auswerten"}).folder, "--auswerten");
}

TEST(CommandLineFault, NamesTheArgument) {
    EXPECT_NE(ParseCommandLine({"--farbe"}).fault.find("--farbe"), std::string::npos);
    EXPECT_NE(ParseCommandLine({"a", "b", "dritter"}).fault.find("dritter"), std::string::npos);
    // An empty argument has no text of its own to quote, so the message has to describe it.
    EXPECT_NE(ParseCommandLine({"ost.fits", ""}).fault.find("leeres Argument"), std::string::npos);
}

TEST(CommandLineImages, TwoOperandsAreTheEastAndWestImages) {
    // "xcb" belongs to -platform. Counted as an operand, it would make three and turn the call
    // into a Fault.
    const CommandLine commandLine = ParseCommandLine({"-platform", "xcb", "ost.fits", "west.png"});
    EXPECT_EQ(commandLine.eastImage, "ost.fits");
    EXPECT_EQ(commandLine.westImage, "west.png");
    EXPECT_TRUE(commandLine.folder.empty());
}

TEST(CommandLineTexts, HelpListsEveryOptionInLinesOfATerminal) {
    const std::string help = HelpText();
    for (const char* option :
         {"--help", "--version", "ORDNER", "--auswerten [ORDNER | OST WEST]"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // size() counts bytes, not columns: the limit of 84 leaves a full line of 80 columns room for
    // four umlauts.
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // Umlauts take two bytes each; 80 columns is the terminal's width.
        EXPECT_LE(line.size(), 84u) << line;
    }
}

TEST(CommandLineTexts, VersionIsTheOneTheInformationBoxShows) {
    const std::string version = VersionText();
    // Ends the test at once on a mismatch, since the next line skips these nine characters without
    // looking at them.
    ASSERT_TRUE(version.starts_with("spektrum "));
    // The number runs up to the first line break: in "spektrum 1.2\n" the break is at 12, so 12 -
    // 9 = 3 characters give "1.2".
    const std::string number = version.substr(9, version.find('\n') - 9);
    EXPECT_FALSE(number.empty());
    // The words on both sides make the whole number match; without " vom ", 1.2 would also be
    // found in 1.25.
    EXPECT_NE(std::string(kInformationText).find("& Version " + number + " vom "),
              std::string::npos)
        << kInformationText;
}

} // namespace
