#include "AutomaticEvaluation.h"

#include "LineIdentification.h"

#include <array>
#include <optional>

namespace measure {

namespace {

struct LimbFits {
    SpectrumScale scale;
    std::array<LineFit, 2> iron;
    bool mirrored = false;
};

std::string fitFailure(const std::string& spectrumName, const Failure& failure) {
    Failure unnamed = failure;
    unnamed.limb = Limb::None;
    return "Im Spektrum \u201E" + spectrumName + "\u201C: " + germanMessage(unnamed);
}

// Fills `fits` or returns the German reason why not.
std::optional<std::string> fitLimb(std::span<const std::int32_t> profile,
                                   const std::string& spectrumName, LimbFits& fits) {
    const LineIdentification identification = identifyLines(profile);
    if (!identification.lines) {
        return identificationMessage(spectrumName, identification.failure);
    }
    const IdentifiedLines& lines = *identification.lines;
    const std::array<double, 4> columns = {lines.oxygen1Column, lines.oxygen2Column,
                                           lines.ironColumns[0], lines.ironColumns[1]};
    std::array<LineFit, 4> fitted;
    for (std::size_t line = 0; line < columns.size(); ++line) {
        const Outcome<LineFit> fit = fitLineNear(profile, columns[line]);
        if (!fit) {
            return fitFailure(spectrumName, fit.failure());
        }
        fitted[line] = fit.value();
    }
    // Built here rather than by calibrateOnOxygenLines, which takes the left line as the
    // shorter wavelength: in a mirrored spectrum it is the right one.
    fits.scale = SpectrumScale{fitted[0], fitted[1]};
    fits.iron = {fitted[2], fitted[3]};
    fits.mirrored = lines.mirrored();
    return std::nullopt;
}

} // namespace

AutomaticEvaluation evaluateAutomatically(std::span<const std::int32_t> eastProfile,
                                          std::span<const std::int32_t> westProfile,
                                          const std::string& eastName,
                                          const std::string& westName) {
    AutomaticEvaluation evaluation;
    LimbFits east;
    LimbFits west;
    if (const auto failure = fitLimb(eastProfile, eastName, east)) {
        evaluation.failure = *failure;
        return evaluation;
    }
    if (const auto failure = fitLimb(westProfile, westName, west)) {
        evaluation.failure = *failure;
        return evaluation;
    }
    for (std::size_t line = 0; line < east.iron.size(); ++line) {
        evaluation.rows.push_back(
            combineLimbs(east.iron[line], west.iron[line], east.scale, west.scale));
    }
    evaluation.eastScale = east.scale;
    evaluation.westScale = west.scale;
    evaluation.eastMirrored = east.mirrored;
    evaluation.westMirrored = west.mirrored;
    return evaluation;
}

} // namespace measure
