/*
 * Keeps the log's rows free of repeats while preserving their order.
 */
#include "MeasurementLog.h"

#include <algorithm>

namespace measure {

namespace {

// Exact comparison suits a repeated fit that lands on identical values; a centre differing in the
// last digit counts as a new measurement.
bool sameMeasurement(const MeasuredLine& a, const MeasuredLine& b) {
    return a.east.centreColumn == b.east.centreColumn &&
           a.west.centreColumn == b.west.centreColumn && a.eastWavelengthNm == b.eastWavelengthNm &&
           a.westWavelengthNm == b.westWavelengthNm;
}

} // namespace

bool MeasurementLog::add(MeasuredLine row) {
    const auto repeats = [&row](const MeasuredLine& logged) {
        return sameMeasurement(logged, row);
    };
    // The search has to finish before row is moved from, because repeats refers to it.
    if (std::any_of(rows_.begin(), rows_.end(), repeats)) {
        return false;
    }
    rows_.push_back(std::move(row));
    return true;
}

void MeasurementLog::remove(std::size_t index) {
    if (index < rows_.size()) {
        rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}

} // namespace measure
