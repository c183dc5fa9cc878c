#pragma once

#include "SpectrumReader.h"

#include <cstdint>
#include <string>

// The evaluation run: reads both spectrum images and plots their profiles in two bands that
// meet at a common middle row, the first growing upwards from it, the second downwards.

// True once a run has plotted both profiles; never false again after that.
extern bool EvaluationDone;
// Used only inside a run: the first image's height fixes the middle row, and LowerBandBottom
// is the row of the second profile's largest value.
extern std::int32_t FirstImageHeight;
extern std::int32_t LowerBandBottom;
// The first image's width, which ImageWidth no longer gives once the second image is read:
// the automatic evaluation takes each profile over its own image's columns.
extern std::int32_t FirstImageWidth;

// The whole run over "randlin.bmp", "randlin1.pic" and "randlin2.pic" in the working folder,
// or over the chosen images (ChosenSpectra) in place of the two PIC files.
// An error (a short or unusable image, profiles with no extent) ends it at the step that
// raised it; the steps before keep their effects. Every image that cannot be read is reported
// in StatusLeft (all of them, not only the last, as ReadSpectrum alone would) and, once both
// profiles are drawn, over them in the drawing's top left corner in the colour of Teal, where
// the report stays until the next "Start".
void Evaluate();

// Draws the first ImageWidth columns of `profile` in the world and pixel windows in force, with
// a white dot on every point, and labels it in `color` ten pixels right of the last column:
// "randlin1.pic" when `color` is the Teal slot's index, otherwise "randlin2.pic" (the chosen
// east and west files' names after a run over chosen images). Leaves the
// text alignment at left and bottom. With ImageWidth 0 there is no last column and no label.
void PlotProfile(const Profile& profile, std::int32_t color);

void ResetEvaluation();

// Empty when the last run read both images and plotted them; otherwise why it did not (an
// image not found, or a run that ended with an error), as a German sentence. A measurement
// or an export takes no profile that the last run left over from an earlier one.
const std::string& UnreadSpectraOfLastRun();
// The names beside the two bands of the last run: the fixed names or the chosen files'.
const std::string& EastSpectrumName();
const std::string& WestSpectrumName();
