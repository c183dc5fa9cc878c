#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

// A model of the solar spectrum near 630.2 nm as a slit spectrograph with a 16-bit camera
// records it: two photospheric Fe I lines, Doppler-shifted by the Sun's rotation at the limb,
// and two telluric O2 lines from the Earth's atmosphere, which do not shift.
namespace sample {

struct SpectralLine {
    const char* name;
    double wavelength; // nm, at rest
    double depth;      // fraction of the continuum removed at the line centre
    double fwhm;       // nm, instrument included
    bool telluric;     // formed in the Earth's atmosphere, so never Doppler-shifted
};

constexpr std::array<SpectralLine, 4> kLines{{
    {"Fe I 630.1501", 630.1501, 0.66, 0.0130, false},
    {"O2 630.2005", 630.2005, 0.38, 0.0050, true},
    {"Fe I 630.2494", 630.2494, 0.62, 0.0100, false},
    {"O2 630.2764", 630.2764, 0.33, 0.0050, true},
}};

constexpr int kColumns = 600;
// The two O2 lines lie exactly 150 columns apart.
constexpr double kDispersion = (630.2764 - 630.2005) / 150.0; // nm per column
constexpr double kReferenceColumn = 220.0;                    // where O2 630.2005 lies
constexpr double kReferenceWavelength = 630.2005;
constexpr double kSpeedOfLight = 299792.458; // km/s

constexpr double kContinuum = 24000.0; // counts, averaged along the slit
constexpr double kReadNoise = 12.0;    // counts

// One slit spectrum at the solar limb. Positive velocities recede (west limb, red shift).
struct LimbSpectrum {
    const char* fileName;
    const char* limb; // German name of the limb, for the file's description
    double velocity;  // km/s along the line of sight
    int rows;
    double slitPhase; // shapes the slow brightness changes along the slit
};

constexpr std::array<LimbSpectrum, 2> kSpectra{{
    {"randlin1.pic", "Ostrand", -2.0, 300, 0.4},
    {"randlin2.pic", "Westrand", 2.0, 300, 2.1},
}};

// How one exposure was taken. The defaults are those of the sample data.
struct Exposure {
    double velocity = 0.0;     // km/s along the line of sight, positive receding
    double driftColumns = 0.0; // the whole spectrum moved this far to the right on the detector
    double nmPerColumn = kDispersion;
    double noiseFactor = 1.0; // photon and read noise times this
    int columns = kColumns;
};

double wavelengthAt(double column);
double wavelengthAt(double column, const Exposure& exposure);
// The column (fractional) on which a line lies in a spectrum taken at `velocity`.
double lineColumn(const SpectralLine& line, double velocity);
double lineColumn(const SpectralLine& line, const Exposure& exposure);

// Intensity without noise, in counts, at a column of a row whose brightness factor is
// `rowFactor`.
double modelIntensity(double column, double velocity, double rowFactor);
double modelIntensity(double column, const Exposure& exposure, double rowFactor);

// Brightness of each slit row relative to the mean of all rows, which is exactly 1.
std::vector<double> slitProfile(int rows, double phase);

// The pixels of one spectrum, row after row, with photon and read noise drawn from `noise`.
std::vector<std::uint16_t> limbSpectrumPixels(const LimbSpectrum& spectrum, std::mt19937& noise);
// The same for any exposure; `exposure.columns` pixels per row.
std::vector<std::uint16_t> exposurePixels(const Exposure& exposure, int rows, double slitPhase,
                                          std::mt19937& noise);

} // namespace sample
