#pragma once

#include "measure/Failure.h"
#include "measure/MeasuredLine.h"
#include "measure/MeasurementLog.h"

#include <cstdint>
#include <span>
#include <string>

// The measurement on the evaluated profiles: Profile1 is the east limb, Profile2 the west limb.

// Each profile over its own image's columns: the two images need not be equally wide, and the
// drawing's ImageWidth is the second one's.
std::span<const std::int32_t> EastColumns();
std::span<const std::int32_t> WestColumns();

// The log of the program run. Start leaves it alone; only the user removes rows.
extern measure::MeasurementLog MeasuredLines;

// Both profiles, each with its own scale fitted on its O2 lines near LineX1 and LineX2. Needs
// Calibrated. Fails with a fit's failure when a click is not on a line in either profile.
measure::Outcome<measure::LimbSpectra> CalibratedSpectra();

// Measures the line nearest `column` in both profiles and, on success, adds it to
// MeasuredLines; fails with AlreadyInLog when the log holds that very measurement. Needs
// Calibrated.
measure::Outcome<measure::MeasuredLine> MeasureLineAt(int column);

// Both profiles as CSV (measure::profilesTable), with each spectrum's own wavelengths once
// calibrated and its calibration fits; without them before, or for a spectrum whose fits fail.
std::string ProfilesCsv();
