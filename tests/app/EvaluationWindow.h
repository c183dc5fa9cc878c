#pragma once

class TGrundfenster;

// Makes an exposed test window ready for Ctrl+R as the program is at start: the drawing shown
// in place of the info box, and the evaluation's start and mouse-tracking hooks installed.
void prepareForEvaluation(TGrundfenster& window);
