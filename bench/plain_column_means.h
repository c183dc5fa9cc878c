#pragma once

#include <cstdint>
#include <string>

// Column means of a PIC image computed the plainest way, to check the reader against before
// it is timed: the whole file mapped at once and its pixel words added up per column. Fills
// `columnMeans` (at least 765 entries) and returns the width; returns 0 for a file it cannot
// map.
std::uint16_t PlainColumnMeans(const std::string& fileName, std::int32_t* columnMeans);
