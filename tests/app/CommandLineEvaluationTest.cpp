/*
 * Runs the built executable as a separate process and checks what a script calling it depends on:
 * exit code, the CSV table on standard output and the German messages on standard error. A shared
 * fixture holds the sample data, and derived fixtures add other image formats, an executable
 * without its window module, and a broken module beside it. Tables of failing calls check that a
 * failure leaves standard output empty and writes a single line. Exit code 2 stands for input the
 * caller gave wrongly, 1 for a fault of the installation, the display or the output.
 */
#include "EvaluationProcess.h"
#include "PicFile.h"
#include "support/TestFiles.h"

#include "ImageFiles.h"
#include "SampleData.h"

#include <QProcess>

#include <elf.h>
#include <fitsio.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Nine columns. The tests pick the speed by its position, field 7, and its error by field 8, so a
// new column before them would shift those indices.
const std::string kHeader =
    "line,rest_nm,east_nm,east_sigma_nm,west_nm,west_sigma_nm,delta_nm,v_km_s,v_sigma_km_s";

// The sample data in a folder of their own, written once for all tests.
class CommandLineEvaluation : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // GoogleTest calls this once per test suite, and each fixture derived from this one forms
        // a suite of its own. The folder is therefore made anew for each, and the pointer is
        // static because no fixture object exists yet.
        folder_ = new ScratchFolder;
        sample::writeSampleData(folder_->path());
    }
    static void TearDownTestSuite() {
        delete folder_;
        // Leaves no dangling pointer between this suite and the next one that sets the folder up
        // again.
        folder_ = nullptr;
    }
    static const std::filesystem::path& sampleFolder() { return folder_->path(); }
    static std::string sampleFile(const std::string& name) { return folder_->file(name); }

  private:
    static inline ScratchFolder* folder_ = nullptr;
};

// std::stod stops quietly at the first character that does not fit: 2.0x would pass as 2.0 with 3
// of 4 characters used. Comparing the count with the length catches this. An empty field makes
// stod throw, which also fails the test.
double number(const std::string& field) {
    std::size_t used = 0;
    const double value = std::stod(field, &used);
    EXPECT_EQ(used, field.size()) << field;
    return value;
}

TEST_F(CommandLineEvaluation, PrintsTheLogTableOfBothIronLines) {
    const ProcessResult result = runSpektrum({"--auswerten"}, sampleFolder());

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> records = csvRecords(result.out);
    ASSERT_EQ(records.size(), 5u) << result.out;
    EXPECT_EQ(records[0], kHeader);
    const char* const ironLines[] = {"Fe I 630.1501", "Fe I 630.2494"};
    for (std::size_t row = 0; row < 2; ++row) {
        const std::vector<std::string> fields = csvFields(records[row + 1]);
        ASSERT_EQ(fields.size(), 9u) << records[row + 1];
        EXPECT_EQ(fields[0], ironLines[row]);
        for (std::size_t field = 1; field < fields.size(); ++field) {
            // Called only for its check that the whole field is a number; the value is not needed.
            number(fields[field]);
        }
        // A single line may be off by 0.05 km/s, while the mean of both is held to 0.02 below.
        EXPECT_NEAR(number(fields[7]), 2.0, 0.05) << records[row + 1];
    }
    const std::vector<std::string> mean = csvFields(records[3]);
    const std::vector<std::string> sidereal = csvFields(records[4]);
    ASSERT_EQ(mean.size(), 9u);
    ASSERT_EQ(sidereal.size(), 9u);
    EXPECT_EQ(mean[0], "mean");
    EXPECT_EQ(sidereal[0], "sidereal");
    // Wavelengths and shift belong to a single line, so fields 1 to 6 stay empty in both summary
    // rows, yet their commas must be there to keep nine fields.
    for (std::size_t field = 1; field < 7; ++field) {
        EXPECT_EQ(mean[field], "");
        EXPECT_EQ(sidereal[field], "");
    }
    EXPECT_NEAR(number(mean[7]), 2.0, 0.02);
    EXPECT_GT(number(mean[8]), 0.0);
    // The sidereal speed lies a fixed 0.139 km/s above the mean: a mean of 2.000 gives 2.139.
    // Comparing the difference keeps the error of the measurement out of this check.
    EXPECT_NEAR(number(sidereal[7]) - number(mean[7]), 0.139, 0.001);
}

TEST_F(CommandLineEvaluation, ReadsAFolderOrTwoFilesEastFirst) {
    const std::string inCurrentFolder = runSpektrum({"--auswerten"}, sampleFolder()).out;
    // The other calls are compared with this text. Without the check, runs that all print nothing
    // would count as equal.
    ASSERT_FALSE(inCurrentFolder.empty());
    // A folder without the sample data, so that the arguments alone can lead to the files.
    const std::filesystem::path elsewhere = std::filesystem::temp_directory_path();

    const ProcessResult folder = runSpektrum({"--auswerten", sampleFolder().string()}, elsewhere);
    EXPECT_EQ(folder.exitCode, 0) << folder.err;
    EXPECT_EQ(folder.out, inCurrentFolder);

    const ProcessResult files = runSpektrum(
        {"--auswerten", sampleFile("randlin1.pic"), sampleFile("randlin2.pic")}, elsewhere);
    EXPECT_EQ(files.exitCode, 0) << files.err;
    EXPECT_EQ(files.out, inCurrentFolder);

    // East and west exchanged: the limbs' speeds change sign.
    const ProcessResult exchanged = runSpektrum(
        {"--auswerten", sampleFile("randlin2.pic"), sampleFile("randlin1.pic")}, elsewhere);
    ASSERT_EQ(exchanged.exitCode, 0) << exchanged.err;
    const std::vector<std::string> records = csvRecords(exchanged.out);
    ASSERT_EQ(records.size(), 5u);
    // Record 3 is the mean. Exchanging the files turns +2.0 into -2.0, which shows that the order
    // of the arguments decides which limb is east.
    EXPECT_NEAR(number(csvFields(records[3])[7]), -2.0, 0.02);
}

TEST_F(CommandLineEvaluation, SaysOnStandardErrorWhenASpectrumIsMirrored) {
    // A folder of its own, because mirroring rewrites the file and the shared sample data must
    // stay as they are for the other tests.
    const ScratchFolder folder;
    sample::writeSampleData(folder.path());
    mirrorPicFile(folder.path() / "randlin2.pic");

    const ProcessResult result = runSpektrum({"--auswerten"}, folder.path());

    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("randlin2.pic"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("gespiegelt"), std::string::npos) << result.err;
    // Only the west file was mirrored, so the east one must not be named at all.
    EXPECT_EQ(result.err.find("randlin1.pic"), std::string::npos) << result.err;
    const std::vector<std::string> records = csvRecords(result.out);
    ASSERT_EQ(records.size(), 5u);
    // The mirrored image must still give +2 km/s, with a slightly wider margin than the 0.02 for
    // the untouched pair.
    EXPECT_NEAR(number(csvFields(records[3])[7]), 2.0, 0.03);
}

// The samples of a PIC file of the sample data, row after row.
struct PicSamples {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> samples;
};

// Reads the header fields by their byte offsets: the start of the data at 2, the width at 68, the
// height at 70. A file that is missing or too short makes bytes.at throw, so the test fails
// instead of working on wrong samples.
PicSamples readPicSamples(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    auto word = [&](std::size_t at) {
        // Low byte first: FD 02 gives 0x02FD, which is 765. The casts to unsigned char keep a byte
        // of 0x80 or more from being sign-extended into the high byte.
        return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes.at(at)) |
                                          static_cast<unsigned char>(bytes.at(at + 1)) << 8);
    };
    PicSamples pic{word(68), word(70), {}};
    // Rounds an odd start down to an even one, so 513 becomes 512.
    const std::size_t start = word(2) / 2 * 2;
    for (std::size_t index = 0; index < std::size_t(pic.width) * pic.height; ++index) {
        pic.samples.push_back(word(start + index * 2));
    }
    return pic;
}

// CommandLineEvaluation already derives from testing::Test, so only the parameter interface is
// added here; TestWithParam would bring in a second Test base.
class EvaluationOfOtherFormats : public CommandLineEvaluation,
                                 public testing::WithParamInterface<const char*> {};

// The two files of --auswerten are read as the window reads them: the same pixels in a FITS,
// PNG or TIFF file give the same table as the PIC files.
TEST_P(EvaluationOfOtherFormats, GiveTheTableOfThePicFiles) {
    const std::string picTable = runSpektrum({"--auswerten"}, sampleFolder()).out;
    ASSERT_FALSE(picTable.empty());
    const ScratchFolder folder;
    const std::string extension = GetParam();
    // The loop appends the files in the order randlin1, randlin2, which is the east, west order
    // the option expects.
    std::vector<std::string> arguments{"--auswerten"};
    for (const char* limb : {"randlin1", "randlin2"}) {
        const PicSamples pic = readPicSamples(sampleFile(std::string(limb) + ".pic"));
        const std::string path = folder.file(std::string(limb) + "." + extension);
        if (extension == "fits") {
            FitsFile layout;
            layout.axes = {pic.width, pic.height};
            layout.bitpix = USHORT_IMG; // signed words with BZERO 32768, as cameras write
            writeFits(path, layout, std::vector<double>(pic.samples.begin(), pic.samples.end()));
        } else {
            // The extension tif takes the second branch and is written as TIFF.
            writeGrey16(path, extension == "png" ? "PNG" : "TIFF", pic.width, pic.height,
                        pic.samples);
        }
        arguments.push_back(path);
    }
    const ProcessResult result = runSpektrum(arguments, folder.path());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // Compared as text, digit for digit: equal pixels must give equal fits, not merely close ones.
    // Standard error must be empty too, as a plain image of this size calls for no note.
    EXPECT_EQ(result.out, picTable);
    EXPECT_EQ(result.err, "");
}

// What the window says once of how a file is taken goes to standard error: here a cube's
// first plane.
TEST_F(CommandLineEvaluation, NotesHowAChosenFileIsTaken) {
    const ScratchFolder folder;
    const PicSamples pic = readPicSamples(sampleFile("randlin1.pic"));
    FitsFile cube;
    cube.bitpix = USHORT_IMG;
    cube.axes = {pic.width, pic.height, 2};
    std::vector<double> planes(pic.samples.begin(), pic.samples.end());
    // The second plane is a constant 1.0 without any line. The evaluation can succeed only if the
    // first plane, which holds the real spectrum, is the one used.
    planes.resize(planes.size() * 2, 1.0);
    writeFits(folder.file("ost.fits"), cube, planes);

    const ProcessResult result = runSpektrum(
        {"--auswerten", folder.file("ost.fits"), sampleFile("randlin2.pic")}, folder.path());

    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The note does not change the exit code: the file is usable, the caller is only told how it
    // was taken.
    EXPECT_NE(result.err.find("spektrum: Hinweis: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("2 Bildebenen"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("ost.fits"), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Formats, EvaluationOfOtherFormats, testing::Values("fits", "png", "tif"));

// A CFITSIO that cannot be loaded (here a file that is no library, found first on the library
// path) is a fault of the installation, not of the files the caller gave.
TEST_F(CommandLineEvaluation, EndsWithOneWhenCfitsioCannotBeLoaded) {
    const ScratchFolder folder;
    FitsFile layout;
    layout.axes = {4, 3};
    writeFits(folder.file("ost.fits"), layout, std::vector<double>(12, 100.0));
    std::filesystem::create_directory(folder.path() / "lib");
    // The macro is a string literal and joins the folder name at compile time, so the text file
    // gets exactly the name the loader looks for.
    writeFile(folder.file("lib/" SPEKTRUM_CFITSIO_SONAME), "keine Bibliothek");

    // Searched first; whatever else the library path holds stays behind it.
    std::string libraryPath = folder.file("lib");
    if (const char* former = std::getenv("LD_LIBRARY_PATH"); former != nullptr) {
        // The colon is added only when there is a former value. A trailing one would leave an
        // empty entry, which the loader takes as the current folder.
        libraryPath.append(":").append(former);
    }

    const ProcessResult result =
        runSpektrum({"--auswerten", folder.file("ost.fits"), sampleFile("randlin2.pic")},
                    folder.path(), spektrumExecutable(), {{"LD_LIBRARY_PATH", libraryPath}});

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("spektrum: FITS-Dateien k\u00F6nnen nicht gelesen werden"))
        << result.err;
    EXPECT_NE(result.err.find(SPEKTRUM_CFITSIO_SONAME), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

// The executable alone in a folder, without the window module beside it or installed beside
// its folder: what needs no window still works, the window and the readers beyond PIC are
// refused in one German line.
class WithoutWindowModule : public CommandLineEvaluation {
  protected:
    // copy_file takes the permissions along, so the copy can be run. SetUp has to succeed before a
    // test uses executable().
    void SetUp() override { std::filesystem::copy_file(spektrumExecutable(), executable_); }
    const std::filesystem::path& executable() const { return executable_; }

  private:
    // Belongs to a single test and hides the static folder of the base class, which is private
    // there and still reached through sampleFolder().
    ScratchFolder folder_;
    // Initialised from folder_, so it must stay declared after it.
    std::filesystem::path executable_ = folder_.path() / "spektrum";
};

TEST_F(WithoutWindowModule, EvaluatesPicFilesAndAnswersTheHelp) {
    const ProcessResult withModule = runSpektrum({"--auswerten"}, sampleFolder());
    // Makes sure the installed program works, so that a difference below can only come from the
    // missing module.
    ASSERT_EQ(withModule.exitCode, 0) << withModule.err;

    const ProcessResult alone = runSpektrum({"--auswerten"}, sampleFolder(), executable());
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    EXPECT_EQ(alone.out, withModule.out);
    EXPECT_EQ(alone.err, "");

    const ProcessResult twoFiles =
        runSpektrum({"--auswerten", sampleFile("randlin1.pic"), sampleFile("randlin2.pic")},
                    sampleFolder(), executable());
    EXPECT_EQ(twoFiles.exitCode, 0) << twoFiles.err;
    EXPECT_EQ(twoFiles.out, withModule.out);

    const ProcessResult help = runSpektrum({"--help"}, sampleFolder(), executable());
    EXPECT_EQ(help.exitCode, 0) << help.err;
    EXPECT_NE(help.out.find("--auswerten"), std::string::npos) << help.out;
}

// Three ways to need the module: the window without files, the window on two files, and an
// evaluation that includes a FITS file. The PIC file in the last call does not help, since one
// file beyond PIC is enough.
TEST_F(WithoutWindowModule, SaysInOneLineThatTheWindowCannotStart) {
    const ScratchFolder folder;
    FitsFile layout;
    // Four columns by three rows, matching the twelve values written below: a readable file, so
    // the refusal cannot be blamed on it.
    layout.axes = {4, 3};
    writeFits(folder.file("ost.fits"), layout, std::vector<double>(12, 100.0));
    const std::vector<std::vector<std::string>> calls = {
        {},
        {sampleFile("randlin1.pic"), sampleFile("randlin2.pic")},
        {"--auswerten", folder.file("ost.fits"), sampleFile("randlin2.pic")},
    };
    for (const std::vector<std::string>& arguments : calls) {
        const ProcessResult result = runSpektrum(arguments, folder.path(), executable());
        EXPECT_EQ(result.exitCode, 1) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("spektrum: Der Programmteil f\u00FCr das Fenster"))
            << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    }
}

// How far into a module the segments reach that the loader maps. Debug information follows
// them and can be most of the file: cut at a third, a module built with it still loads whole.
std::size_t loadedBytes(const std::string& module) {
    // Copied out with memcpy because the bytes of a string need not be aligned for these
    // structures. The module must be a complete 64-bit ELF file in the byte order of this machine,
    // as the structures are used without conversion.
    Elf64_Ehdr header;
    std::memcpy(&header, module.data(), sizeof header);
    std::size_t end = 0;
    for (std::size_t index = 0; index < header.e_phnum; ++index) {
        Elf64_Phdr segment;
        std::memcpy(&segment, module.data() + header.e_phoff + index * sizeof segment,
                    sizeof segment);
        if (segment.p_type == PT_LOAD) {
            // Offset plus size in the file, not in memory: zero-initialised data take up no bytes
            // in the file. A segment at 0x1000 with 0x500 bytes ends at 0x1500, and the largest
            // such end counts.
            end = std::max<std::size_t>(end, segment.p_offset + segment.p_filesz);
        }
    }
    return end;
}

// A module beside the executable that the loader must not be given: it would wait for ever
// on a pipe and end with SIGBUS on a file cut short.
struct BrokenModule {
    // The name of the case, then a function that puts the broken module at the given path, then a
    // part of the message that tells the kind of damage.
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; what they
    // need comes through the path or from global helpers.
    void (*make)(const std::filesystem::path& module);
    const char* errPart;
};

void PrintTo(const BrokenModule& broken, std::ostream* out) {
    *out << broken.name;
}

// Inherits the lone executable in its scratch folder, so the module made by the test is the one
// beside it.
class WithBrokenWindowModule : public WithoutWindowModule,
                               public testing::WithParamInterface<BrokenModule> {};

TEST_P(WithBrokenWindowModule, SaysInOneLineThatTheWindowCannotStart) {
    // The module is looked for under this name beside the executable. It has to be in place before
    // the program starts.
    GetParam().make(executable().parent_path() / "spektrum-fenster.so");

    const ProcessResult result = runSpektrum({}, sampleFolder(), executable());

    EXPECT_EQ(result.exitCode, 1) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_TRUE(result.err.starts_with("spektrum: Der Programmteil f\u00FCr das Fenster"))
        << result.err;
    EXPECT_NE(result.err.find(GetParam().errPart), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, WithBrokenWindowModule,
    testing::Values(
        BrokenModule{"NamedPipe",
                     [](const std::filesystem::path& module) {
                         // ASSERT_EQ returns from the enclosing function, which must return void.
                         // On failure it leaves only this lambda, and the test goes on.
                         ASSERT_EQ(::mkfifo(module.c_str(), 0600), 0);
                     },
                     "keine gew\u00F6hnliche Datei"},
        BrokenModule{"LinkToADevice",
                     [](const std::filesystem::path& module) {
                         // The link itself is harmless to look at; the check must follow it to see
                         // that the target is a device and not a regular file.
                         std::filesystem::create_symlink("/dev/zero", module);
                     },
                     "keine gew\u00F6hnliche Datei"},
        BrokenModule{"CutShort",
                     [](const std::filesystem::path& module) {
                         const std::string whole = readFile(
                             (spektrumExecutable().parent_path() / "spektrum-fenster.so").string());
                         // Half of the loaded part, not of the file: if 400 kB of a 900 kB module
                         // are loaded, 200 kB are kept. The cut so falls inside the segments
                         // however much debug information follows.
                         writeFile(module.string(), whole.substr(0, loadedBytes(whole) / 2));
                     },
                     "unvollst\u00E4ndig"}),
    [](const testing::TestParamInfo<BrokenModule>& info) { return info.param.name; });

// One failing call with the folder it runs in. The test fills the folder from files, sampleData
// and pipes, then expects exitCode and finds errPart in the message.
struct FailingCall {
    const char* name;
    // Files written into the working folder before the call; "sample" for the sample data.
    std::vector<std::pair<std::string, std::string>> files;
    // The sample data come first and the files after them, so a file with the same name replaces
    // one of the pair.
    bool sampleData = false;
    std::vector<std::string> arguments;
    // 2 when the arguments or images are at fault, 1 when the window cannot open for want of a
    // display.
    int exitCode;
    const char* errPart;
    // Named pipes made in the working folder, with no writer.
    std::vector<std::string> pipes = {};
};

void PrintTo(const FailingCall& call, std::ostream* out) {
    *out << call.name;
}

// Every pixel is 20000, over 20 rows: a valid image without any line in it. Its width decides the
// failure, 600 columns being accepted and then searched in vain, 800 being refused as too wide.
std::string flatImage(std::uint16_t width) {
    return picBytes(uniformColumns(std::vector<std::uint16_t>(width, 20000), 20));
}

class CommandLineEvaluationFails : public testing::TestWithParam<FailingCall> {};

TEST_P(CommandLineEvaluationFails, WritesOneGermanLineAndNothingElse) {
    const FailingCall& call = GetParam();
    const ScratchFolder folder;
    if (call.sampleData) {
        sample::writeSampleData(folder.path());
    }
    // Runs after the sample data are written, because the table relies on replacing one limb and
    // keeping the other intact.
    for (const auto& [name, bytes] : call.files) {
        writeFile(folder.file(name), bytes);
    }
    for (const std::string& pipe : call.pipes) {
        // With no writer, opening the pipe for reading in the usual way would wait for ever, so
        // the program has to refuse it before reading.
        ASSERT_EQ(::mkfifo(folder.file(pipe).c_str(), 0600), 0);
    }

    const ProcessResult result = runSpektrum(call.arguments, folder.path());

    EXPECT_EQ(result.exitCode, call.exitCode);
    EXPECT_EQ(result.out, "");
    // Has to come before the next check: for an empty text find gives npos, and size() - 1 wraps
    // round to the same value, so the comparison would hold.
    ASSERT_FALSE(result.err.empty());
    // The first line break is also the last character, which means exactly one line, properly
    // ended.
    EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
    EXPECT_TRUE(result.err.starts_with("spektrum: ")) << result.err;
    EXPECT_NE(result.err.find(call.errPart), std::string::npos) << result.err;
}

// In the cut rows 1000 bytes remain of an image whose 600 by 20 samples alone take 24000, so the
// header can be read but not the pixels. Where both files given are missing, the message names the
// east one, as it comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineEvaluationFails,
    testing::Values(
        FailingCall{"NoSpectraInFolder",
                    {},
                    false,
                    {"--auswerten"},
                    2,
                    "\u201Erandlin1.pic\u201C ist nicht zu finden"},
        FailingCall{"WestSpectrumMissing",
                    {},
                    false,
                    {"--auswerten", "ost.pic", "west.pic"},
                    2,
                    "\u201Eost.pic\u201C ist nicht zu finden"},
        FailingCall{"FolderMissing",
                    {},
                    false,
                    {"--auswerten", "kein-ordner"},
                    2,
                    "Der Ordner \u201Ekein-ordner\u201C"},
        FailingCall{"OneFileForAFolder",
                    {},
                    true,
                    {"--auswerten", "randlin1.pic"},
                    2,
                    "\u201Erandlin1.pic\u201C ist kein Ordner"},
        FailingCall{
            "TooManyArguments", {}, true, {"--auswerten", "a", "b", "c"}, 2, "Zu viele Argumente"},
        FailingCall{"UnknownOption",
                    {},
                    true,
                    {"--auswerten", "--schnell"},
                    2,
                    "unbekannte Option \u201E--schnell\u201C"},
        FailingCall{"FolderGivenForAFile",
                    {},
                    true,
                    {"--auswerten", ".", "randlin2.pic"},
                    2,
                    "\u201E.\u201C l\u00E4sst sich nicht lesen"},
        FailingCall{"NamedPipeForASpectrum",
                    {},
                    true,
                    {"--auswerten", "ost.pic", "randlin2.pic"},
                    2,
                    "\u201Eost.pic\u201C l\u00E4sst sich nicht lesen",
                    {"ost.pic"}},
        FailingCall{"ImageTooWide",
                    {{"randlin1.pic", flatImage(800)}},
                    true,
                    {"--auswerten"},
                    2,
                    "800 Spalten"},
        FailingCall{"ImageCutShort",
                    {{"randlin2.pic", flatImage(600).substr(0, 1000)}},
                    true,
                    {"--auswerten"},
                    2,
                    "Lesefehler"},
        FailingCall{"NoLinesToFind",
                    {{"randlin2.pic", flatImage(600)}},
                    true,
                    {"--auswerten"},
                    2,
                    "\u201Erandlin2.pic\u201C lassen sich die vier Linien nicht sicher"},
        FailingCall{"NoLinesInTheEastSpectrum",
                    {{"randlin1.pic", flatImage(600)}},
                    true,
                    {"--auswerten"},
                    2,
                    "\u201Erandlin1.pic\u201C lassen sich die vier Linien nicht sicher"},
        // The east limb is fitted while the west one is read: what the west read finds still
        // comes first, as the reading comes before the evaluation.
        FailingCall{
            "NoLinesInTheEastSpectrumAndTheWestCutShort",
            {{"randlin1.pic", flatImage(600)}, {"randlin2.pic", flatImage(600).substr(0, 1000)}},
            true,
            {"--auswerten"},
            2,
            "Lesefehler"},
        // The window needs a display; without one, one line instead of Qt's abort.
        FailingCall{"WindowWithoutDisplay", {}, true, {}, 1, "Keine grafische Anzeige"},
        FailingCall{"WindowOnTwoFilesWithoutDisplay",
                    {},
                    true,
                    {"randlin1.pic", "randlin2.pic"},
                    1,
                    "Keine grafische Anzeige"}),
    [](const testing::TestParamInfo<FailingCall>& info) { return info.param.name; });

TEST_F(CommandLineEvaluation, EndsWithOneWhenTheResultCannotBeWritten) {
    // Started directly because standard output must go to a device here. Standard error is not
    // redirected and can still be read from the process.
    QProcess process;
    process.setWorkingDirectory(QString::fromStdString(sampleFolder().string()));
    // This Linux device can be opened, but each write to it fails as on a full disk.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QString::fromStdString(spektrumExecutable().string()),
                  {QStringLiteral("--auswerten")});
    // Waits up to 60000 ms, that is one minute. ASSERT ends the test on a timeout, as the exit
    // code of a running process means nothing.
    ASSERT_TRUE(process.waitForFinished(60000));

    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    EXPECT_NE(err.find("lassen sich nicht ausgeben"), std::string::npos) << err;
}

// --help and --version on a full disk or a closed output: a script must not take the text as
// written.
class TextOnFullDisk : public testing::TestWithParam<const char*> {};

// A short text can sit in a buffer until it is flushed, so the error may show up only at the very
// end; the exit code has to take that last step into account.
TEST_P(TextOnFullDisk, EndsWithOneAndSaysSo) {
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QString::fromStdString(spektrumExecutable().string()),
                  {QString::fromLatin1(GetParam())});
    ASSERT_TRUE(process.waitForFinished(60000));

    EXPECT_EQ(process.exitCode(), 1);
    const std::string err = process.readAllStandardError().toStdString();
    // The whole text is compared, so a second message or a missing line break would fail as well.
    EXPECT_EQ(err, "spektrum: Die Ausgabe l\u00E4sst sich nicht schreiben.\n");
}

INSTANTIATE_TEST_SUITE_P(Table, TextOnFullDisk, testing::Values("--help", "--version"));

TEST_F(CommandLineEvaluation, HelpListsTheOption) {
    const ProcessResult result = runSpektrum({"--help"}, sampleFolder());
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The usage must show both forms, a folder or two files with east first, in exactly this
    // spelling.
    EXPECT_NE(result.out.find("--auswerten [ORDNER | OST WEST]"), std::string::npos) << result.out;
}

} // namespace
