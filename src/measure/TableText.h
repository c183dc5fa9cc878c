#pragma once

#include "MeasuredLine.h"
#include "SpectrumScale.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The log and the profiles as text a spreadsheet takes as it is: UTF-8, a header row, a
// decimal point, one record per line ending in "\n". Wavelengths have 7 decimals, speeds 4.
namespace measure {

enum class Separator : char { Comma = ',', Tab = '\t' };

// The log's columns, in this order.
inline constexpr const char* kLogHeader =
    "line,rest_nm,east_nm,east_sigma_nm,west_nm,west_sigma_nm,delta_nm,v_km_s,v_sigma_km_s";

// Header, one record per row, then (when there are rows) a record "mean" and a record
// "sidereal" with only their last two fields filled (speed and its uncertainty).
std::string logTable(std::span<const MeasuredLine> rows, Separator separator);

// logTable, then (when there are rows) an empty line and the derived figures under the header
// "quantity,value,sigma,unit": sidereal_speed (km/s), sidereal_period (d; empty value and
// sigma for a sidereal speed that is not positive),
// deviation_from_2.0 and deviation_from_1.93 (%), and, for more than one row,
// chi2_per_degree (an empty sigma and unit).
std::string logTableWithFigures(std::span<const MeasuredLine> rows, Separator separator);

// Header "column,wavelength1_nm,wavelength2_nm,profile1,profile2", then one record per column
// of the longer profile. A profile's fields are empty beyond its end, and its wavelength field
// where no scale is given.
std::string profilesTable(std::span<const std::int32_t> profile1,
                          std::span<const std::int32_t> profile2,
                          const std::optional<SpectrumScale>& scale1,
                          const std::optional<SpectrumScale>& scale2);

} // namespace measure
