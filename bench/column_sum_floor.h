#pragma once

#include <cstdint>
#include <string>

// The floor that reading a PIC image is measured against: the whole file mapped into memory
// at once (mmap with MAP_POPULATE) and its pixel words added up per column in a plain loop,
// with no copy and no check beyond what is needed not to crash. Fills `columnMeans` (at least
// 765 entries) and returns the width; returns 0 for a file it cannot map.
std::uint16_t FloorColumnMeans(const std::string& fileName, std::int32_t* columnMeans);
