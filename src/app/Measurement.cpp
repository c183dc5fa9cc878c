/*
 * Turns the two stored profiles and the two clicked columns into line measurements and a CSV
 * table. The scales are fitted anew on each call from the present globals, so a result follows the
 * latest run and clicks and there is no cached scale to invalidate. Measuring needs both fits and
 * puts its result into the log; the export makes do with whichever scales exist.
 */
#include "Measurement.h"

#include "Calibration.h"
#include "Evaluation.h"
#include "SpectrumReader.h"

#include "measure/SpectrumScale.h"
#include "measure/TableText.h"

#include <optional>

measure::MeasurementLog MeasuredLines;

namespace {

// A limb whose calibration fits fail (its image may end before a click) has no scale; the
// other keeps its own.
std::optional<measure::SpectrumScale> scaleOf(std::span<const std::int32_t> profile,
                                              measure::Limb limb) {
    if (!Calibrated) {
        return std::nullopt;
    }
    // The reason for a failed fit is dropped here, as the table only needs to know that this limb
    // has no scale.
    const auto scale = measure::calibrateOnOxygenLines(profile, LineX1, LineX2, limb);
    return scale.ok() ? std::optional(scale.value()) : std::nullopt;
}

} // namespace

// The span borrows Profile1's storage, so a later run that refills the array changes what an
// earlier span shows.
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
    // The log is tried only after a good measurement. A refused duplicate turns that success into
    // a failure, which carries the column asked for.
    if (measured.ok() && !MeasuredLines.add(measured.value())) {
        return measure::Failure{measure::FailureReason::AlreadyInLog, column, measure::Limb::None};
    }
    return measured;
}

std::string ProfilesCsv() {
    return measure::profilesTable(EastColumns(), WestColumns(),
                                  scaleOf(EastColumns(), measure::Limb::East),
                                  scaleOf(WestColumns(), measure::Limb::West));
}
