#pragma once

#include "MeasuredLine.h"
#include "RotationResult.h"

#include <cstddef>
#include <optional>
#include <vector>

// The rows of the measurement log, in the order measured. Kept across evaluation runs; only
// the user removes rows.
namespace measure {

class MeasurementLog {
  public:
    // Adds `row` unless the log holds the very same measurement already (the same fitted
    // centres and wavelengths in both spectra: the same line of the same pair of images,
    // measured again). Such a repeat carries no new information, and counting it would
    // shrink the mean's uncertainty and weigh that line twice. False when not added.
    bool add(MeasuredLine row);
    // Does nothing for an index past the end.
    void remove(std::size_t index);
    void clear() { rows_.clear(); }

    const std::vector<MeasuredLine>& rows() const { return rows_; }
    bool empty() const { return rows_.empty(); }

    std::optional<MeanSpeed> mean() const { return weightedMeanSpeed(rows_); }

  private:
    std::vector<MeasuredLine> rows_;
};

} // namespace measure
