#pragma once

#include <cstdint>

// Calibration of the wavelength axis by two left-button clicks on the two oxygen lines, and
// the readout of profile values and wavelength under the pointer.

// Column of the line taken as 630.2 nm; once calibrated always the smaller of the two.
extern std::int32_t LineX1;
// Column of the line taken as 630.276 nm; once calibrated more than 20 columns right of
// LineX1.
extern std::int32_t LineX2;
extern bool FirstLineSet;
// True until a tick after the first click finds no button down; only then is the second line
// taken.
extern bool FirstClickHeld;
extern bool Calibrated;

// The "Start" hook: resets the calibration, empties both status texts, clears the drawing and
// runs a fresh evaluation.
void StartEvaluation();

// The timer hook: turns the last recorded mouse state (MouseX, MouseY, MouseButtons) into the
// status texts and takes the calibration clicks. Does nothing but empty StatusLeft until an
// evaluation has plotted the profiles.
void TrackMouse();
