#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

// Why a measurement step could not give a result, as a value the window turns into a German
// message. Nothing in the measurement raises an exception for a line that cannot be measured.
namespace measure {

enum class FailureReason {
    ProfileTooShort,   // fewer columns than a line fit needs
    ColumnOutside,     // the column asked for lies outside the profile
    FlatProfile,       // no brightness change beyond the noise anywhere near
    NoLineNearColumn,  // the nearest minimum is no line, or lies too far from the column
    MinimumAtEdge,     // the line runs into the end of the profile
    FitFailed,         // the least-squares fit did not settle on a line
    OxygenLinesMerged, // both calibration fits found the same line, or in the wrong order
    AlreadyInLog,      // the log holds this very measurement already
    CalibrationLine,   // the line is one of the two O2 lines the scale is fixed on
};

enum class Limb { None, East, West };

struct Failure {
    FailureReason reason = FailureReason::FitFailed;
    // The column the step was asked about (the pointer's or a calibration click's).
    int column = 0;
    Limb limb = Limb::None;
};

// The files whose profiles a measurement reads, named in its messages: the fixed names, or the
// images the user chose in their place.
struct LimbFileNames {
    std::string east = "randlin1.pic";
    std::string west = "randlin2.pic";
};

// The German message for the window's log, e.g. "Ostrand (randlin1.pic): In der Nähe von
// Spalte 300 ist keine Linie zu finden."
std::string germanMessage(const Failure& failure, const LimbFileNames& files = {});

// A result or the reason there is none.
template <typename T> class Outcome {
  public:
    Outcome(T value) : state_(std::move(value)) {}
    Outcome(Failure failure) : state_(failure) {}

    bool ok() const { return std::holds_alternative<T>(state_); }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const { return std::get<T>(state_); }
    const T* operator->() const { return &value(); }
    // Only when !ok().
    const Failure& failure() const { return std::get<Failure>(state_); }

  private:
    std::variant<T, Failure> state_;
};

} // namespace measure
