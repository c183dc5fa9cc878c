#include "Measurement.h"

#include "Calibration.h"
#include "SpectrumReader.h"

#include "measure/SpectrumScale.h"
#include "measure/TableText.h"

#include <optional>
#include <span>

measure::MeasurementLog MeasuredLines;

namespace {

std::span<const std::int32_t> evaluatedColumns(const Profile& profile) {
    return std::span<const std::int32_t>(profile.data(), ImageWidth);
}

} // namespace

measure::Outcome<measure::LimbSpectra> CalibratedSpectra() {
    const auto east = measure::calibrateOnOxygenLines(evaluatedColumns(Profile1), LineX1, LineX2,
                                                      measure::Limb::East);
    if (!east.ok()) {
        return east.failure();
    }
    const auto west = measure::calibrateOnOxygenLines(evaluatedColumns(Profile2), LineX1, LineX2,
                                                      measure::Limb::West);
    if (!west.ok()) {
        return west.failure();
    }
    return measure::LimbSpectra{evaluatedColumns(Profile1), evaluatedColumns(Profile2),
                                east.value(), west.value()};
}

measure::Outcome<measure::MeasuredLine> MeasureLineAt(int column) {
    const auto spectra = CalibratedSpectra();
    if (!spectra.ok()) {
        return spectra.failure();
    }
    auto measured = measure::measureLine(spectra.value(), column);
    if (measured.ok() && !MeasuredLines.add(measured.value())) {
        return measure::Failure{measure::FailureReason::AlreadyInLog, column, measure::Limb::None};
    }
    return measured;
}

std::string ProfilesCsv() {
    std::optional<measure::SpectrumScale> eastScale;
    std::optional<measure::SpectrumScale> westScale;
    if (Calibrated) {
        if (const auto spectra = CalibratedSpectra(); spectra.ok()) {
            eastScale = spectra->eastScale;
            westScale = spectra->westScale;
        }
    }
    return measure::profilesTable(evaluatedColumns(Profile1), evaluatedColumns(Profile2), eastScale,
                                  westScale);
}
