#pragma once

#include <cstdint>
#include <random>
#include <vector>

// A profile made to order: a sloping continuum with absorption lines of known centres, rounded
// to whole counts like the reader's column means.
struct SyntheticLine {
    double centreColumn;
    double fwhmColumns;
    double depthFraction;
    // Share of a Lorentzian in a pseudo-Voigt shape; 0 for a pure Gaussian.
    double lorentzShare = 0.0;
};

std::vector<std::int32_t> syntheticProfile(int columns, const std::vector<SyntheticLine>& lines,
                                           double noiseCounts = 0.0, unsigned seed = 1,
                                           double continuumCounts = 24000.0,
                                           double slopeCountsPerColumn = 0.8);
