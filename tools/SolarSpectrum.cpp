/*
 * Computes the counts of a simulated slit spectrum pixel by pixel. exposurePixels takes a
 * brightness factor per row from slitProfile, asks modelIntensity for the noiseless value at each
 * column, and adds two random terms. modelIntensity converts the column to a wavelength and
 * multiplies the continuum by the transmission of each line there. The overloads without an
 * Exposure fill in the default one and forward.
 */
#include "SolarSpectrum.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace sample {

namespace {

// Share of the Lorentzian in the pseudo-Voigt shape of the solar lines: their damping wings.
constexpr double kSolarLorentzShare = 0.25;
// The spectrograph's sensitivity falls by 2 % from the blue to the red end of the detector.
constexpr double kSensitivityTilt = 0.02;

// The offset is in units of the full width: at 0.5 the result is exp(-ln 2) = 0.5, half the peak.
double gaussian(double offsetInFwhm) {
    return std::exp(-4.0 * std::numbers::ln2 * offsetInFwhm * offsetInFwhm);
}

// Also 1 at the centre and 0.5 at an offset of 0.5, so mixing it with the Gaussian keeps both the
// depth and the width of the line.
double lorentzian(double offsetInFwhm) {
    return 1.0 / (1.0 + 4.0 * offsetInFwhm * offsetInFwhm);
}

double lineCentre(const SpectralLine& line, double velocity) {
    return line.telluric ? line.wavelength : line.wavelength * (1.0 + velocity / kSpeedOfLight);
}

// The fraction of light let through: 1 - depth at the line centre, approaching 1 far away from it.
double transmission(const SpectralLine& line, double wavelength, double velocity) {
    const double offset = (wavelength - lineCentre(line, velocity)) / line.fwhm;
    const double shape = line.telluric ? gaussian(offset)
                                       : kSolarLorentzShare * lorentzian(offset) +
                                             (1.0 - kSolarLorentzShare) * gaussian(offset);
    return 1.0 - line.depth * shape;
}

// A standard normal deviate by the Box-Muller method. Only mt19937's raw output is used, so
// the numbers are the same with every standard library.
double standardNormal(std::mt19937& noise) {
    // Adding 0.5 keeps the value strictly between 0 and 1, so the logarithm below never gets 0.
    const auto uniform = [&noise] { return (static_cast<double>(noise()) + 0.5) / 4294967296.0; };
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    // The sine partner of the pair is dropped, so the function keeps no state and each call takes
    // exactly two raw numbers.
    return radius * std::cos(2.0 * std::numbers::pi * uniform());
}

} // namespace

double wavelengthAt(double column) {
    return wavelengthAt(column, Exposure{});
}

// The drift moves the spectrum, not the detector: the sensitivity tilt stays where it is.
double wavelengthAt(double column, const Exposure& exposure) {
    return kReferenceWavelength +
           (column - exposure.driftColumns - kReferenceColumn) * exposure.nmPerColumn;
}

double lineColumn(const SpectralLine& line, double velocity) {
    return lineColumn(line, Exposure{velocity});
}

// The inverse of wavelengthAt for the same exposure, so a change to one must be mirrored in the
// other. A drift of 5 columns puts O2 630.2005 at column 225 in both.
double lineColumn(const SpectralLine& line, const Exposure& exposure) {
    return kReferenceColumn + exposure.driftColumns +
           (lineCentre(line, exposure.velocity) - kReferenceWavelength) / exposure.nmPerColumn;
}

double modelIntensity(double column, double velocity, double rowFactor) {
    return modelIntensity(column, Exposure{velocity}, rowFactor);
}

double modelIntensity(double column, const Exposure& exposure, double rowFactor) {
    const double wavelength = wavelengthAt(column, exposure);
    double intensity =
        kContinuum * rowFactor *
        (1.0 + kSensitivityTilt * (column - exposure.columns / 2.0) / exposure.columns);
    // Multiplying lets overlapping lines deepen each other without the intensity ever falling
    // below zero.
    for (const SpectralLine& line : kLines) {
        intensity *= transmission(line, wavelength, exposure.velocity);
    }
    return intensity;
}

std::vector<double> slitProfile(int rows, double phase) {
    std::vector<double> factors(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row) {
        const double along = 2.0 * std::numbers::pi * row / rows;
        factors[static_cast<std::size_t>(row)] =
            1.0 + 0.05 * std::sin(0.7 * along + phase) + 0.03 * std::cos(1.9 * along + 2.0 * phase);
    }
    // The waves do not complete whole cycles along the slit, so their sum does not cancel and the
    // mean has to be divided out.
    const double mean = std::accumulate(factors.begin(), factors.end(), 0.0) / rows;
    for (double& factor : factors) {
        factor /= mean;
    }
    return factors;
}

std::vector<std::uint16_t> limbSpectrumPixels(const LimbSpectrum& spectrum, std::mt19937& noise) {
    return exposurePixels(Exposure{spectrum.velocity}, spectrum.rows, spectrum.slitPhase, noise);
}

std::vector<std::uint16_t> exposurePixels(const Exposure& exposure, int rows, double slitPhase,
                                          std::mt19937& noise) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(exposure.columns));
    for (const double rowFactor : slitProfile(rows, slitPhase)) {
        for (int column = 0; column < exposure.columns; ++column) {
            const double expected = modelIntensity(column, exposure, rowFactor);
            // Photon noise grows with the root of the signal: about 155 counts at 24000, against a
            // read noise of 12. Both deviates are drawn even when noiseFactor is 0, and swapping
            // the two draws would change the pixels.
            const double photonNoise =
                exposure.noiseFactor * std::sqrt(expected) * standardNormal(noise);
            const double readNoise = exposure.noiseFactor * kReadNoise * standardNormal(noise);
            // Clamped before the conversion, because a value outside 0 to 65535 would wrap round
            // in 16 bits.
            const double counts = std::clamp(expected + photonNoise + readNoise, 0.0, 65535.0);
            pixels.push_back(static_cast<std::uint16_t>(std::lround(counts)));
        }
    }
    return pixels;
}

} // namespace sample
