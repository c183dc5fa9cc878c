#pragma once

#include "SampleData.h"

#include <ostream>
#include <vector>

// Settings of the sample-data generator with a name that reads as a test case.
struct NamedPair {
    const char* name;
    sample::PairSettings settings;
};

void PrintTo(const NamedPair& pair, std::ostream* out);

sample::PairSettings pairSettings(double speedKmPerS, double driftColumns, double noiseFactor = 1.0,
                                  double nmPerColumn = sample::kDispersion,
                                  int columns = sample::kColumns);

// Speeds, drifts, noise and dispersions across the generator's range, each of which a
// measurement, in the program or on its command line, must turn back into the generated speed.
std::vector<NamedPair> speedDriftNoiseAndDispersionPairs();
