/*
 * Checks that a spectrum chosen from an image file matches what the PIC reader gives for the same
 * pixels, and that a choice of two files is taken over or refused as a whole. The parameterised
 * test writes one ramp of samples in several formats, reads it back with ReadChosenSpectrum and
 * compares profile, size and extremes with what ReadSpectrum left behind. The second fixture works
 * on the global ChosenSpectra and the notice sink, so it resets both around every test.
 */
#include "app/ChosenSpectra.h"
#include "app/SpectrumReader.h"

#include "ImageFiles.h"
#include "PicFile.h"
#include "support/TestFiles.h"

#include "formats/OpenImage.h"
#include "kernel/DrawingState.h"
#include "platform/Errors.h"
#include "platform/NoticeDisplay.h"

#include <fitsio.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWidth = 765;
constexpr int kHeight = 50;

// One row of the format table. The name serves both as file name in the scratch folder and, with
// its dots replaced, as test name.
struct Format {
    const char* name;
    std::function<void(const std::string& path, const std::vector<std::uint16_t>& samples)> write;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const Format& format, std::ostream* out) {
    *out << format.name;
}

// Axes are in FITS order, columns first: {765, 50} is 765 columns by 50 rows, and a third axis
// makes a cube.
FitsFile camera(std::vector<long> axes, bool inExtension = false) {
    FitsFile layout;
    layout.bitpix = USHORT_IMG;
    layout.axes = std::move(axes);
    layout.inExtension = inExtension;
    return layout;
}

// writeFits takes doubles, and a double holds each 16-bit sample exactly, so nothing is lost here.
std::vector<double> values(const std::vector<std::uint16_t>& samples) {
    return {samples.begin(), samples.end()};
}

class SamePixelsAsPicTest : public ::testing::TestWithParam<Format> {
  protected:
    // Starts from a fresh drawing state, so that nothing an earlier format left in it can make the
    // comparison succeed.
    void SetUp() override { DrawingState = DrawingStateRecord{}; }
};

// The profile of a chosen file is the one ReadSpectrum gives for a PIC file of its pixels.
TEST_P(SamePixelsAsPicTest, givesTheProfileOfThePicReader) {
    const ScratchFolder folder;
    const std::vector<std::uint16_t> samples = rampSamples(kWidth, kHeight);
    PicImage pic;
    pic.width = kWidth;
    pic.height = kHeight;
    pic.pixels = samples;
    writeFile(folder.file("same.pic"), picBytes(pic));
    Profile fromPic{};
    ReadSpectrum(folder.file("same.pic"), fromPic);
    // The tuple copies the four values straight after ReadSpectrum, so the later read of the
    // chosen file cannot change what it is compared with.
    const auto picVariables = std::tuple(ImageWidth, ImageHeight, ProfileMin, ProfileMax);

    const std::string path = folder.file(GetParam().name);
    GetParam().write(path, samples);
    const SpectrumProfile chosen = ReadChosenSpectrum({path, {}}, formats::OpenImage);
    EXPECT_EQ(chosen.profile, fromPic);
    EXPECT_EQ(std::tuple(chosen.width, chosen.height, chosen.minimum, chosen.maximum),
              picVariables);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFormat, SamePixelsAsPicTest,
    ::testing::
        Values(Format{"camera.fits",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          writeFits(path, camera({kWidth, kHeight}), values(samples));
                      }},
               Format{"extension.fits",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          writeFits(path, camera({kWidth, kHeight}, true), values(samples));
                      }},
               Format{"cube.fits",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          std::vector<double> planes = values(samples);
                          // Appends a second plane of constant 3.0. If it were read or mixed in,
                          // the profile would no longer equal that of the ramp alone.
                          planes.resize(planes.size() * 2, 3.0);
                          writeFits(path, camera({kWidth, kHeight, 2}), planes);
                      }},
               Format{"float.fits",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          FitsFile layout = camera({kWidth, kHeight});
                          layout.bitpix = FLOAT_IMG;
                          std::vector<double> scaled;
                          for (const std::uint16_t sample : samples) {
                              // Brings the samples into 0 to 1, so 65535 becomes 1.0. The profile
                              // can match only if the reader undoes this; the 24-bit mantissa of a
                              // float keeps the error far below half a count.
                              scaled.push_back(sample / 65535.0);
                          }
                          writeFits(path, layout, scaled);
                      }},
               Format{"camera.png",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          writeGrey16(path, "PNG", kWidth, kHeight, samples);
                      }},
               Format{"camera.tiff",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          writeGrey16(path, "TIFF", kWidth, kHeight, samples);
                      }},
               Format{"copy.pic",
                      [](const std::string& path, const std::vector<std::uint16_t>& samples) {
                          PicImage pic;
                          pic.width = kWidth;
                          pic.height = kHeight;
                          pic.pixels = samples;
                          pic.dataStart = 512;
                          writeFile(path, picBytes(pic));
                      }}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names: camera.fits
        // becomes camera_fits.
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    });

class ChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ChosenSpectra.reset();
        platform::setNoticeSink([this](const std::string& notice) { notices.push_back(notice); });
        writeFits(folder.file("good.fits"), camera({100, 10}), std::vector<double>(1000, 5.0));
    }
    void TearDown() override {
        ChosenSpectra.reset();
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        platform::setNoticeSink(nullptr);
    }

    ScratchFolder folder;
    std::vector<std::string> notices;
};

// Both refused pairs have one usable half: first the west file is no image, then the east band
// lies outside the image. Either must throw before anything is taken over.
TEST_F(ChoiceTest, refusedFileKeepsTheEarlierChoice) {
    ChooseSpectra({{folder.file("good.fits"), {}}, {folder.file("good.fits"), {}}});
    // A copy, since a reference into ChosenSpectra would follow a change made by the refused calls
    // and hide it.
    const SpectrumChoice earlier = *ChosenSpectra;
    writeFile(folder.file("bad.png"), "kein Bild");
    formats::ProfileSettings band;
    band.firstRow = 20; // the image has 10 rows
    for (const SpectrumChoice& refused :
         {SpectrumChoice{{folder.file("good.fits"), {}}, {folder.file("bad.png"), {}}},
          SpectrumChoice{{folder.file("good.fits"), band}, {folder.file("good.fits"), {}}}}) {
        EXPECT_THROW(ChooseSpectra(refused), platform::GraphicError);
        EXPECT_EQ(ChosenSpectra->east.path, earlier.east.path);
        EXPECT_EQ(ChosenSpectra->west.settings, earlier.west.settings);
    }
}

TEST_F(ChoiceTest, commandLineTakesWholeImagesAndShowsTheNotesOnce) {
    writeFits(folder.file("wide_cube.fits"), camera({2000, 4, 3}),
              std::vector<double>(2000 * 4 * 3, 9.0));
    ChooseSpectraFromCommandLine(folder.file("good.fits"), folder.file("wide_cube.fits"));
    ASSERT_TRUE(ChosenSpectra);
    EXPECT_EQ(ChosenSpectra->east.settings.binning, 1u);
    // Binning by 2 would still leave 1000 columns; by 3 it leaves about 667. The 100 columns of
    // good.fits need none and stay at 1.
    EXPECT_EQ(ChosenSpectra->west.settings.binning, 3u); // 2000 columns brought under 765
    EXPECT_EQ(ChosenSpectra->west.settings.rowCount, 4u);
    // Only the cube gives a notice, about its first plane; good.fits adds none.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_NE(notices[0].find("erste"), std::string::npos) << notices[0];

    EXPECT_THROW(ChooseSpectraFromCommandLine(folder.file("fehlt.fits"), folder.file("good.fits")),
                 platform::GraphicError);
    // The refused call named good.fits as west, so a choice taken over halfway would show here.
    EXPECT_EQ(ChosenSpectra->west.path, folder.file("wide_cube.fits"));
}

} // namespace
