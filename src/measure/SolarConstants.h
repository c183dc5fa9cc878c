#pragma once

#include <array>
#include <numbers>
#include <string_view>

// The physical figures the measurement rests on. Wavelengths are in air, in nm.
namespace measure {

constexpr double kSpeedOfLightKmPerS = 299792.458;

// The telluric O2 lines that fix each spectrum's own wavelength scale.
constexpr double kOxygenLine1Nm = 630.2005;
constexpr double kOxygenLine2Nm = 630.2764;

struct SolarLine {
    std::string_view name;
    double restWavelengthNm;
};
// The photospheric lines whose Doppler shift gives the Sun's rotation.
constexpr std::array<SolarLine, 2> kIronLines{{
    {"Fe I 630.1501", 630.1501},
    {"Fe I 630.2494", 630.2494},
}};
// A measured line counts as one of kIronLines when its mean wavelength lies this close to it:
// a little more than the shift of a limb moving at kLargestLimbSpeedKmPerS.
constexpr double kKnownLineToleranceNm = 0.012;

// No limb of the Sun moves faster than this along the line of sight; it bounds where a line of
// one limb spectrum is looked for in the other.
constexpr double kLargestLimbSpeedKmPerS = 5.0;

constexpr double kSolarRadiusKm = 695700.0;
constexpr double kSecondsPerDay = 86400.0;
constexpr double kSiderealYearDays = 365.25636;
// The Earth's mean orbital angular velocity, rad/s. Seen from the Earth, the Sun's limbs move
// slower by this times the solar radius (about 0.139 km/s) than they do against the stars.
constexpr double kEarthOrbitRadPerS = 2.0 * std::numbers::pi / (kSiderealYearDays * kSecondsPerDay);
constexpr double kEarthOrbitLimbSpeedKmPerS = kEarthOrbitRadPerS * kSolarRadiusKm;

// The Sun's equatorial sidereal rotation speed that a measurement is compared with, and the
// spectroscopic value of Howard and Harvey (1970).
constexpr double kReferenceEquatorSpeedKmPerS = 2.0;
constexpr double kHowardHarveySpeedKmPerS = 1.93;

} // namespace measure
