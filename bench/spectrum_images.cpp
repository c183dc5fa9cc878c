#include "spectrum_images.h"

#include "pic_images.h"

#include "SolarSpectrum.h"

#include <algorithm>
#include <cmath>
#include <vector>

void writeSpectrumBenchImage(const std::string& fileName, std::uint16_t width, std::uint16_t height,
                             double velocityKmPerS, std::uint32_t seed) {
    std::vector<double> model(width);
    std::vector<double> noiseSize(width);
    for (std::size_t column = 0; column < width; ++column) {
        model[column] = sample::modelIntensity(static_cast<double>(column), velocityKmPerS, 1.0);
        // A uniform deviate times sqrt(12) has the photon noise's standard deviation.
        noiseSize[column] = 3.46 * std::sqrt(model[column]);
    }
    // Uniform rather than Gaussian noise: only its size matters here, and 50 million Gaussian
    // deviates would take longer than all the measurements.
    std::uint32_t state = seed | 1u;
    writePicImage(fileName, width, height, [&](std::uint16_t* row) {
        for (std::size_t column = 0; column < width; ++column) {
            const double uniform = static_cast<double>(nextXorshift(state)) / 4294967296.0 - 0.5;
            const double counts = model[column] + noiseSize[column] * uniform;
            row[column] = static_cast<std::uint16_t>(std::clamp(std::lround(counts), 0L, 65535L));
        }
    });
}
