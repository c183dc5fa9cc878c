/*
 * Measures the iron lines in the spectra of the east and west limbs and combines both limbs into
 * one row per line. fitLimb finds the lines in one profile, fits them and builds the wavelength
 * scale from the two oxygen lines; evaluateAutomatically then joins two such results. A failed
 * identification, a failed oxygen fit or scales that disagree end the evaluation, while a failed
 * iron fit costs only that line. Failures travel as German messages inside the results.
 */
#include "AutomaticEvaluation.h"

#include "LineIdentification.h"
#include "SolarConstants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace measure {

namespace {

// Both limbs are taken with the one spectrograph; scales that differ by more than this share
// mean that the pattern was matched on other lines in one of them.
constexpr double kLargestScaleMismatch = 0.05;

bool scalesAgree(const SpectrumScale& east, const SpectrumScale& west) {
    const double eastNmPerColumn = std::abs(east.nmPerColumn());
    const double westNmPerColumn = std::abs(west.nmPerColumn());
    return std::abs(eastNmPerColumn - westNmPerColumn) <=
           kLargestScaleMismatch * std::min(eastNmPerColumn, westNmPerColumn);
}

std::string scaleMismatch(const std::string& eastName, const std::string& westName,
                          const SpectrumScale& east, const SpectrumScale& west) {
    char scales[96];
    std::snprintf(scales, sizeof scales, "%.6f und %.6f nm je Spalte", std::abs(east.nmPerColumn()),
                  std::abs(west.nmPerColumn()));
    return "In den Spektren \u201E" + eastName + "\u201C und \u201E" + westName +
           "\u201C lassen sich die vier Linien nicht sicher zuordnen: ihre "
           "Wellenl\u00E4ngenskalen passen nicht zusammen (" +
           scales + ").";
}

std::string spectrumFailure(const std::string& spectrumName, const Failure& failure) {
    // The limb is cleared in a copy, since the sentence already names the spectrum; the caller's
    // failure stays unchanged.
    Failure unnamed = failure;
    unnamed.limb = Limb::None;
    return "Im Spektrum \u201E" + spectrumName + "\u201C: " + germanMessage(unnamed);
}

std::string skippedLine(std::string_view lineName, const std::string& spectrumName,
                        const Failure& failure) {
    return std::string(lineName) + " nicht gemessen: " + spectrumFailure(spectrumName, failure);
}

} // namespace

LimbFits fitLimb(std::span<const std::int32_t> profile, const std::string& spectrumName) {
    LimbFits fits;
    const LineIdentification identification = identifyLines(profile);
    if (!identification.lines) {
        fits.failure = identificationMessage(spectrumName, identification.failure);
        return fits;
    }
    const IdentifiedLines& lines = *identification.lines;
    const Outcome<LineFit> oxygen1 = fitLineNear(profile, lines.oxygen1Column);
    const Outcome<LineFit> oxygen2 = fitLineNear(profile, lines.oxygen2Column);
    // The scale needs both oxygen lines, so one failed fit ends the work on this limb. If both
    // failed, the message tells of the first only.
    for (const Outcome<LineFit>* oxygen : {&oxygen1, &oxygen2}) {
        if (!oxygen->ok()) {
            fits.failure = spectrumFailure(spectrumName, oxygen->failure());
            return fits;
        }
    }
    // Built here rather than by calibrateOnOxygenLines, which takes the left line as the
    // shorter wavelength: in a mirrored spectrum it is the right one.
    fits.scale = SpectrumScale{oxygen1.value(), oxygen2.value()};
    // A failed iron fit is stored like a good one and does not set fits.failure. Whether the line
    // can be used is decided later, when the other limb is known too.
    for (std::size_t iron = 0; iron < fits.iron.size(); ++iron) {
        fits.iron[iron] = fitLineNear(profile, lines.ironColumns[iron]);
    }
    fits.mirrored = lines.mirrored();
    return fits;
}

AutomaticEvaluation evaluateAutomatically(std::span<const std::int32_t> eastProfile,
                                          std::span<const std::int32_t> westProfile,
                                          const std::string& eastName,
                                          const std::string& westName) {
    // Both limbs are fitted before either failure is looked at.
    return evaluateAutomatically(fitLimb(eastProfile, eastName), fitLimb(westProfile, westName),
                                 eastName, westName);
}

AutomaticEvaluation evaluateAutomatically(const LimbFits& east, const LimbFits& west,
                                          const std::string& eastName,
                                          const std::string& westName) {
    AutomaticEvaluation evaluation;
    // East is looked at first, so its message is the one reported when both limbs failed. The
    // return also keeps the scale comparison below from using a scale that was never built.
    for (const LimbFits* limb : {&east, &west}) {
        if (!limb->failure.empty()) {
            evaluation.failure = limb->failure;
            return evaluation;
        }
    }
    if (!scalesAgree(east.scale, west.scale)) {
        evaluation.failure = scaleMismatch(eastName, westName, east.scale, west.scale);
        return evaluation;
    }
    // One index serves the line names and the fits of both limbs, so kIronLines must list the
    // lines in the same order as the ironColumns used in fitLimb.
    for (std::size_t line = 0; line < kIronLines.size(); ++line) {
        const Outcome<LineFit>& eastFit = east.iron[line];
        const Outcome<LineFit>& westFit = west.iron[line];
        // A row needs the line in both limbs. If it failed in both, only the east failure is
        // noted, so each line adds either one row or one message.
        if (!eastFit) {
            evaluation.skippedLines.push_back(
                skippedLine(kIronLines[line].name, eastName, eastFit.failure()));
        } else if (!westFit) {
            evaluation.skippedLines.push_back(
                skippedLine(kIronLines[line].name, westName, westFit.failure()));
        } else {
            evaluation.rows.push_back(
                combineLimbs(eastFit.value(), westFit.value(), east.scale, west.scale));
        }
    }
    if (evaluation.rows.empty()) {
        // No rows means that each line left a message, so front() has one to give. It is copied
        // into the failure before the list is emptied.
        evaluation.failure =
            "Keine der beiden Fe-Linien l\u00E4sst sich messen. " + evaluation.skippedLines.front();
        evaluation.skippedLines.clear();
        return evaluation;
    }
    // Scales and mirror flags are filled in only when at least one row exists; the earlier returns
    // leave them at their defaults.
    evaluation.eastScale = east.scale;
    evaluation.westScale = west.scale;
    evaluation.eastMirrored = east.mirrored;
    evaluation.westMirrored = west.mirrored;
    return evaluation;
}

std::string mirroredMessage(const std::string& spectrumName) {
    return "Im Spektrum \u201E" + spectrumName +
           "\u201C ist die Wellenl\u00E4ngenachse gespiegelt: die Wellenl\u00E4nge nimmt nach "
           "rechts ab.";
}

} // namespace measure
