#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

// Finds the two telluric O2 lines and the two Fe I lines in a column-mean profile without a
// click: the pattern of their four wavelengths is matched against the profile's deepest minima
// under a linear dispersion, whatever columns the lines happen to lie on.
namespace measure {

// Dispersions the pattern is matched under, in nm per column, as magnitudes.
inline constexpr double kSmallestNmPerColumn = 0.0003;
inline constexpr double kLargestNmPerColumn = 0.0010;

// Where the four lines lie in one profile, in fractional columns of the minima found; a line
// fit refines each of them.
struct IdentifiedLines {
    double oxygen1Column = 0.0;             // O2 630.2005 nm
    double oxygen2Column = 0.0;             // O2 630.2764 nm
    std::array<double, 2> ironColumns = {}; // Fe I 630.1501 nm, Fe I 630.2494 nm
    // From the two O2 minima; negative when the wavelength falls to the right, that is, when
    // the spectrum is mirrored.
    double nmPerColumn = 0.0;

    bool mirrored() const { return nmPerColumn < 0.0; }
};

struct LineIdentification {
    // Absent when the pattern cannot be matched with confidence.
    std::optional<IdentifiedLines> lines;
    // Then the German reason, a clause that identificationMessage completes, e.g. "zwei
    // verschiedene Zuordnungen passen fast gleich gut."
    std::string failure;
};

// Matches the pattern in `profile` (one entry per column). Minima within two columns of either
// end do not take part. The match fails when fewer than four clear minima stand out of the
// noise, when no four of them have the pattern's spacings at a dispersion between
// kSmallestNmPerColumn and kLargestNmPerColumn (with both Fe lines shifted alike by at most
// kLargestLimbSpeedKmPerS of SolarConstants.h), when a second, different match is nearly as deep
// as the best, or when a minimum twice as deep as the match's weakest line, and no blend of one
// of the four, is left out of it (the four are the strongest lines of the range).
LineIdentification identifyLines(std::span<const std::int32_t> profile);

// "Im Spektrum „NAME“ lassen sich die vier Linien nicht sicher zuordnen: REASON"
std::string identificationMessage(const std::string& spectrumName, const std::string& reason);

} // namespace measure
