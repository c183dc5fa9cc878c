/*
 * Builds a German message from a Failure in two independent parts: a prefix naming the limb and
 * its file, then a sentence chosen by the reason. The failure's column goes into the sentences
 * that speak of a place in the profile. Neither switch has a default, so a compiler that warns
 * about unhandled enumerators can point out a case still to be added.
 */
#include "Failure.h"

namespace measure {

namespace {

std::string limbPrefix(Limb limb, const LimbFileNames& files) {
    switch (limb) {
    case Limb::East:
        return "Ostrand (" + files.east + "): ";
    case Limb::West:
        return "Westrand (" + files.west + "): ";
    case Limb::None:
        // Without a limb the prefix stays empty and the message starts with the reason itself.
        break;
    }
    return {};
}

std::string reasonText(const Failure& failure) {
    const std::string column = std::to_string(failure.column);
    switch (failure.reason) {
    case FailureReason::ProfileTooShort:
        return "Das Profil ist zu kurz, um eine Linie anzupassen.";
    case FailureReason::ColumnOutside:
        return "Spalte " + column + " liegt au\u00DFerhalb des Profils.";
    case FailureReason::FlatProfile:
        return "Das Profil ist bei Spalte " + column + " flach: dort ist keine Linie zu messen.";
    case FailureReason::NoLineNearColumn:
        return "In der N\u00E4he von Spalte " + column + " ist keine Linie zu finden.";
    case FailureReason::MinimumAtEdge:
        return "Die Linie bei Spalte " + column +
               " reicht bis an den Rand des Profils und l\u00E4sst sich nicht messen.";
    case FailureReason::FitFailed:
        return "Die Linie bei Spalte " + column + " l\u00E4sst sich nicht anpassen.";
    case FailureReason::AlreadyInLog:
        return "Die Linie bei Spalte " + column +
               " steht mit denselben Werten schon im Messprotokoll; sie z\u00E4hlt nur einmal.";
    case FailureReason::CalibrationLine:
        return "Die Linie bei Spalte " + column +
               " ist eine der beiden Sauerstoff-Linien der Eichung: sie entsteht in der "
               "Erdatmosph\u00E4re und zeigt keine Drehung der Sonne.";
    case FailureReason::OxygenLinesMerged:
        return "Die beiden Eichklicks f\u00FChren auf dieselbe Sauerstoff-Linie; bitte die "
               "beiden O2-Linien neu anklicken.";
    }
    // Reached only for a value outside the enumerators; the message is then the prefix alone.
    return {};
}

} // namespace

std::string germanMessage(const Failure& failure, const LimbFileNames& files) {
    return limbPrefix(failure.limb, files) + reasonText(failure);
}

} // namespace measure
