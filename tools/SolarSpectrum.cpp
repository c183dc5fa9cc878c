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

double gaussian(double offsetInFwhm) {
    return std::exp(-4.0 * std::numbers::ln2 * offsetInFwhm * offsetInFwhm);
}

double lorentzian(double offsetInFwhm) {
    return 1.0 / (1.0 + 4.0 * offsetInFwhm * offsetInFwhm);
}

double lineCentre(const SpectralLine& line, double velocity) {
    return line.telluric ? line.wavelength : line.wavelength * (1.0 + velocity / kSpeedOfLight);
}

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
    const auto uniform = [&noise] { return (static_cast<double>(noise()) + 0.5) / 4294967296.0; };
    const double radius = std::sqrt(-2.0 * std::log(uniform()));
    return radius * std::cos(2.0 * std::numbers::pi * uniform());
}

} // namespace

double wavelengthAt(double column) {
    return kReferenceWavelength + (column - kReferenceColumn) * kDispersion;
}

double lineColumn(const SpectralLine& line, double velocity) {
    return kReferenceColumn + (lineCentre(line, velocity) - kReferenceWavelength) / kDispersion;
}

double modelIntensity(double column, double velocity, double rowFactor) {
    const double wavelength = wavelengthAt(column);
    double intensity =
        kContinuum * rowFactor * (1.0 + kSensitivityTilt * (column - kColumns / 2.0) / kColumns);
    for (const SpectralLine& line : kLines) {
        intensity *= transmission(line, wavelength, velocity);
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
    const double mean = std::accumulate(factors.begin(), factors.end(), 0.0) / rows;
    for (double& factor : factors) {
        factor /= mean;
    }
    return factors;
}

std::vector<std::uint16_t> limbSpectrumPixels(const LimbSpectrum& spectrum, std::mt19937& noise) {
    std::vector<std::uint16_t> pixels;
    pixels.reserve(static_cast<std::size_t>(spectrum.rows) * kColumns);
    for (const double rowFactor : slitProfile(spectrum.rows, spectrum.slitPhase)) {
        for (int column = 0; column < kColumns; ++column) {
            const double expected = modelIntensity(column, spectrum.velocity, rowFactor);
            const double photonNoise = std::sqrt(expected) * standardNormal(noise);
            const double readNoise = kReadNoise * standardNormal(noise);
            const double counts = std::clamp(expected + photonNoise + readNoise, 0.0, 65535.0);
            pixels.push_back(static_cast<std::uint16_t>(std::lround(counts)));
        }
    }
    return pixels;
}

} // namespace sample
