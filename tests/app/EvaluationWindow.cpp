/*
 * Puts a test window into the state in which Ctrl+R runs StartEvaluation and timer ticks run
 * TrackMouse.
 */
#include "EvaluationWindow.h"

#include "app/Calibration.h"
#include "kernel/DrawingState.h"
#include "ui/Grundfenster.h"
#include "ui/InfoPaintBox.h"

void prepareForEvaluation(TGrundfenster& window) {
    window.GrafikinBitmapClick();
    window.PaintBox->hide();
    DrawingState.StartProc = StartEvaluation;
    DrawingState.TimerProc = TrackMouse;
}
