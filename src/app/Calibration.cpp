/*
 * Turns the polled mouse state into status texts and a two-point wavelength scale. StartEvaluation
 * puts the click state back to its beginning and evaluates anew; after that TrackMouse, called on
 * each tick, shows the profile values under the pointer, passes left clicks to takeClick and, once
 * two lines are set, shows the wavelength. The flags move from FirstLineSet through a released
 * button to Calibrated, and the line columns are used here only once their flag is set.
 */
#include "Calibration.h"

#include "Evaluation.h"

#include "kernel/DrawingState.h"
#include "ui/Fenster.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

std::int32_t LineX1 = 0;
std::int32_t LineX2 = 0;
bool FirstLineSet = false;
bool FirstClickHeld = true;
bool Calibrated = false;

namespace {

constexpr std::int32_t kLeftButton = 1;
constexpr std::int32_t kNoButton = 0;
// The second line is taken only more than this many columns away from the first.
constexpr std::int32_t kMinimumLineDistance = 20;
constexpr long double kFirstLineWavelength = 630.2L;
constexpr long double kLineDistanceWavelength = 0.076L;

// A line formatted from the values it shows, kept for the next tick: the pointer stays where
// it is for most ticks, and formatting a long double is the dearest part of a tick.
template <typename Values> struct FormattedLine {
    // Empty before the first call; an empty optional differs from any value, so that call formats
    // the text.
    std::optional<Values> shown;
    std::string text;
};

std::string valueLine(std::int32_t column) {
    using Values = std::array<std::int32_t, 3>;
    static FormattedLine<Values> line;
    // The key is the values, not the column, so a move to a column with equal values reuses the
    // text. The column must lie inside the profiles; TrackMouse makes sure with insideImage.
    const Values values{Profile1[static_cast<std::size_t>(column)],
                        Profile2[static_cast<std::size_t>(column)], MouseButtons};
    if (line.shown != values) {
        char text[64];
        std::snprintf(text, sizeof text, " Wert1 = %5d, Wert2 = %5d%2d", values[0], values[1],
                      values[2]);
        line = {values, text};
    }
    return line.text;
}

std::string wavelengthLine(std::int32_t column) {
    using Values = std::array<std::int32_t, 3>;
    static FormattedLine<Values> line;
    const Values values{column, LineX1, LineX2};
    if (line.shown != values) {
        // With the lines at 100 and 140, column 120 gives 20 / 40 * 0.076 + 630.2 = 630.238. Equal
        // columns would divide by zero; the minimum distance in takeClick rules them out.
        const long double lambda = static_cast<long double>(column - LineX1) /
                                       static_cast<long double>(LineX2 - LineX1) *
                                       kLineDistanceWavelength +
                                   kFirstLineWavelength;
        char text[64];
        std::snprintf(text, sizeof text, " lambda =%10.5Lf nm", lambda);
        line = {values, text};
    }
    return line.text;
}

bool insideImage(std::int32_t x, std::int32_t y) {
    return x >= 0 && x < ImageWidth && y >= 0 && y < ImageHeight;
}

void takeClick() {
    if (!FirstLineSet) {
        DrawingState.StatusRight = " nun die 2. O-Linie anklicken !";
        LineX1 = MouseX;
        FirstLineSet = true;
    } else if (!FirstClickHeld && std::abs(MouseX - LineX1) > kMinimumLineDistance) {
        LineX2 = MouseX;
        // Clicks at 140 and then at 100 end as LineX1 = 100 and LineX2 = 140, so the wavelength
        // grows to the right in either order.
        if (LineX2 < LineX1) {
            std::swap(LineX1, LineX2);
        }
        Calibrated = true;
        DrawingState.Title = "Wellenl\u00E4ngenmessung";
    }
}

} // namespace

void StartEvaluation() {
    FirstLineSet = false;
    FirstClickHeld = true;
    Calibrated = false;
    DrawingState.StatusLeft.clear();
    DrawingState.StatusRight.clear();
    ClearScreen();
    Evaluate();
}

void TrackMouse() {
    if (!EvaluationDone) {
        DrawingState.StatusLeft.clear();
        return;
    }
    if (insideImage(MouseX, MouseY)) {
        DrawingState.StatusLeft = valueLine(MouseX);
    } else {
        DrawingState.StatusLeft.clear();
    }
    if (MouseButtons == kLeftButton) {
        takeClick();
    }
    // A press can last several ticks. Only a tick with no button down ends it, so dragging during
    // the first click cannot set the second line.
    if (FirstLineSet && MouseButtons == kNoButton) {
        FirstClickHeld = false;
    }
    if (Calibrated) {
        DrawingState.StatusRight = wavelengthLine(MouseX);
    }
}
