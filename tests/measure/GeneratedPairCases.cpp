/*
 * Builds the named generator settings that parameterised measuring tests can run over, each
 * combining a limb speed, a drift between images, a noise factor and a dispersion.
 */
#include "GeneratedPairCases.h"

// GoogleTest finds this overload by argument-dependent lookup and prints the pair's name instead
// of its raw bytes.
void PrintTo(const NamedPair& pair, std::ostream* out) {
    *out << pair.name;
}

sample::PairSettings pairSettings(double speedKmPerS, double driftColumns, double noiseFactor,
                                  double nmPerColumn, int columns) {
    sample::PairSettings settings;
    settings.limbSpeedKmPerS = speedKmPerS;
    settings.driftColumns = driftColumns;
    settings.noiseFactor = noiseFactor;
    settings.nmPerColumn = nmPerColumn;
    settings.columns = columns;
    return settings;
}

// Both signs of speed and drift occur, also opposed to each other, and arguments left out take
// pairSettings' defaults.
std::vector<NamedPair> speedDriftNoiseAndDispersionPairs() {
    return {
        {"AtRest", pairSettings(0.0, 0.0)},
        {"Minus3KmS", pairSettings(-3.0, 0.0)},
        {"Minus1KmSDrift2_5", pairSettings(-1.0, 2.5)},
        {"Plus0_5KmSDriftMinus1_2", pairSettings(0.5, -1.2)},
        {"Plus2KmSDrift3_7", pairSettings(2.0, 3.7)},
        {"Plus3KmSDriftMinus3_7", pairSettings(3.0, -3.7)},
        {"Plus2KmSNoiseX4", pairSettings(2.0, 0.0, 4.0)},
        {"Minus2KmSDrift1_7NoiseX4", pairSettings(-2.0, 1.7, 4.0)},
        {"Plus2KmSWideDispersionDrift2_3", pairSettings(2.0, 2.3, 1.0, 0.0004)},
        {"Minus3KmSNarrowDispersionNoiseX4", pairSettings(-3.0, -0.6, 4.0, 0.0008)},
    };
}
