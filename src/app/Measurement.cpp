#include "Measurement.h"

#include "Calibration.h"
#include "Evaluation.h"
#include "SpectrumReader.h"

#include "measure/SpectrumScale.h"
#include "measure/TableText.h"

#include <optional>

measure::MeasurementLog MeasuredLines;

std::span<const std::int32_t> EastColumns() {
    return std::span<const std::int32_t>(Profile1.data(),
                                         static_cast<std::size_t>(FirstImageWidth));
}

std::span<const std::int32_t> WestColumns() {
    return std::span<const std::int32_t>(Profile2.data(), ImageWidth);
}

measure::Outcome<measure::LimbSpectra> CalibratedSpectra() {
    const auto east =
        measure::calibrateOnOxygenLines(EastColumns(), LineX1, LineX2, measure::Limb::East);
    if (!east.ok()) {
        return east.failure();
    }
    const auto west =
        measure::calibrateOnOxygenLines(WestColumns(), LineX1, LineX2, measure::Limb::West);
    if (!west.ok()) {
        return west.failure();
    }
    return measure::LimbSpectra{EastColumns(), WestColumns(), east.value(), west.value()};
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
    return measure::profilesTable(EastColumns(), WestColumns(), eastScale, westScale);
}
