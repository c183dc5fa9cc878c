#pragma once

#include "SpectrumProfile.h"

#include <cstdint>
#include <string>

// The spectrum images and their profiles: each PIC image is reduced to the mean of every
// pixel column.

extern Profile Profile1;
extern Profile Profile2;
// Size and extremes of the image read last. ImageWidth never exceeds MaxColumns.
extern std::uint16_t ImageWidth;
extern std::uint16_t ImageHeight;
extern std::int32_t ProfileMin; // 1000000 after an image of width 0
extern std::int32_t ProfileMax;

// Reads the PIC file `name` into `profile` and sets ImageWidth, ImageHeight, ProfileMin and
// ProfileMax, the extremes taken over the image's own columns.
//
// A file that cannot be opened puts " Bild <name> nicht gefunden !" into StatusLeft and
// changes nothing else. A file that ends too early raises platform::InOutError; an image wider
// than MaxColumns, or one of height 0 with columns, raises platform::GraphicError. Every error
// names the file and leaves the profile and the image variables as they were.
//
// The rows are read in blocks of about 128 KB; an image of more than a few MB is summed on
// several threads (measure::ThreadsForImageOf), with the same result.
void ReadSpectrum(const std::string& name, Profile& profile);
// The same on `threadCount` threads whatever the image's size, for comparing thread counts.
void ReadSpectrum(const std::string& name, Profile& profile, unsigned threadCount);

// Puts a read profile into `profile` and the four image variables, as ReadSpectrum does.
void StoreProfile(const SpectrumProfile& read, Profile& profile);
