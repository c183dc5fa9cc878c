#pragma once

#include "Failure.h"
#include "LineFit.h"

#include <cstdint>
#include <span>

// One spectrum's own linear wavelength scale, fixed by its two fitted O2 lines.
namespace measure {

struct SpectrumScale {
    LineFit oxygen1; // the line taken as kOxygenLine1Nm, the smaller centreColumn
    LineFit oxygen2; // the line taken as kOxygenLine2Nm

    double nmPerColumn() const;
    // The wavelength at a fractional column, in nm, linear through both O2 centres.
    double wavelengthNm(double column) const;
    // The fractional column at which this scale puts `wavelengthNm`.
    double columnAt(double wavelengthNm) const;
    // One standard deviation of wavelengthNm(column) for a column known to sigmaColumns,
    // including the uncertainty of both O2 centres.
    double sigmaWavelengthNm(double column, double sigmaColumns) const;
    // Whether `fit` found one of the two O2 lines the scale is fixed on.
    bool isFixedOn(const LineFit& fit) const;
};

// Fits the O2 lines nearest the two calibration clicks in `profile` and builds its scale. The
// clicks may come in either order; the line at the smaller fitted centre is 630.2005 nm.
// Fails with the fit's failure (carrying the click's column), or OxygenLinesMerged when both
// fits end within two columns of each other. The failure's limb is `limb`.
Outcome<SpectrumScale> calibrateOnOxygenLines(std::span<const std::int32_t> profile,
                                              int clickColumn1, int clickColumn2,
                                              Limb limb = Limb::None);

} // namespace measure
