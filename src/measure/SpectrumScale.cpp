/*
 * Turns two fitted oxygen lines into a linear scale between columns and wavelengths, and carries
 * the errors of both fits into each wavelength's uncertainty. The conversions divide by the
 * distance between the two centres, so they rely on the order and separation that
 * calibrateOnOxygenLines establishes.
 */
#include "SpectrumScale.h"

#include "SolarConstants.h"

#include <cmath>
#include <utility>

namespace measure {

namespace {

// Two fits closer than this have found the same line.
constexpr double kSameLineColumns = 2.0;

} // namespace

// Centres at columns 100 and 200 give 0.0759 nm over 100 columns, or 0.000759 nm per column.
double SpectrumScale::nmPerColumn() const {
    return (kOxygenLine2Nm - kOxygenLine1Nm) / (oxygen2.centreColumn - oxygen1.centreColumn);
}

double SpectrumScale::wavelengthNm(double column) const {
    return kOxygenLine1Nm + (column - oxygen1.centreColumn) * nmPerColumn();
}

double SpectrumScale::columnAt(double wavelengthNm) const {
    return oxygen1.centreColumn + (wavelengthNm - kOxygenLine1Nm) / nmPerColumn();
}

double SpectrumScale::sigmaWavelengthNm(double column, double sigmaColumns) const {
    // λ = λ1 + (x - x1)(λ2 - λ1)/(x2 - x1): ∂λ/∂x = D, ∂λ/∂x1 = -D(1 - t), ∂λ/∂x2 = -D t.
    const double t =
        (column - oxygen1.centreColumn) / (oxygen2.centreColumn - oxygen1.centreColumn);
    // Between the oxygen lines t runs from 0 to 1 and shares out their errors; beyond them the
    // errors are magnified, as at t = 2, where the second centre's error counts twice.
    const double fromLine = sigmaColumns;
    const double fromFirst = (1.0 - t) * oxygen1.sigmaColumns;
    const double fromSecond = t * oxygen2.sigmaColumns;
    return std::abs(nmPerColumn()) *
           std::sqrt(fromLine * fromLine + fromFirst * fromFirst + fromSecond * fromSecond);
}

bool SpectrumScale::isFixedOn(const LineFit& fit) const {
    return std::abs(fit.centreColumn - oxygen1.centreColumn) < kSameLineColumns ||
           std::abs(fit.centreColumn - oxygen2.centreColumn) < kSameLineColumns;
}

Outcome<SpectrumScale> calibrateOnOxygenLines(std::span<const std::int32_t> profile,
                                              int clickColumn1, int clickColumn2, Limb limb) {
    Outcome<LineFit> first = fitLineNear(profile, clickColumn1);
    Outcome<LineFit> second = fitLineNear(profile, clickColumn2);
    // When both fits fail, the first click's failure is the one returned. The limb is filled in
    // here because fitLineNear is not given it.
    for (const Outcome<LineFit>* fit : {&first, &second}) {
        if (!fit->ok()) {
            Failure failure = fit->failure();
            failure.limb = limb;
            return failure;
        }
    }
    LineFit lower = first.value();
    LineFit upper = second.value();
    if (lower.centreColumn > upper.centreColumn) {
        std::swap(lower, upper);
    }
    // Both clicks may have led to the same line, which would leave almost no distance to divide
    // by.
    if (upper.centreColumn - lower.centreColumn < kSameLineColumns) {
        return Failure{FailureReason::OxygenLinesMerged, clickColumn1, limb};
    }
    return SpectrumScale{lower, upper};
}

} // namespace measure
