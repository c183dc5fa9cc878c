/*
 * Gathers what the user is told about an image: the reader's own notes first, then one sentence
 * built from the wavelength axis if there is one.
 */
#include "ImageNotes.h"

#include "ImageError.h"
#include "ImageSource.h"

#include <sstream>

namespace formats {

namespace {

std::string describe(const std::string& path, const WavelengthAxis& axis) {
    std::ostringstream text;
    // Ten significant digits, since the stream's default of six would shorten 6562.8123 to
    // 6562.81.
    text.precision(10);
    // Any type other than AWAV is reported as vacuum.
    text << "Die FITS-Datei " << quotedName(path) << " gibt eine lineare Wellenl\u00E4ngenachse "
         << (axis.type == "AWAV" ? "in Luft" : "im Vakuum") << " an: " << axis.referenceValue << " "
         << axis.unit << " bei Spalte " << axis.referencePixel << ", " << axis.increment << " "
         << axis.unit
         << " je Spalte. Gemessen wird weiter mit der Eichung an den Sauerstofflinien.";
    return text.str();
}

} // namespace

std::optional<std::string> DescribeWavelengthAxis(const ImageSource& image) {
    if (!image.wavelengthAxis()) {
        return std::nullopt;
    }
    return describe(image.path(), *image.wavelengthAxis());
}

std::vector<std::string> NotesForUser(const ImageSource& image) {
    // A copy, so adding the axis sentence leaves the image's own notes unchanged.
    std::vector<std::string> notes = image.notes();
    if (const std::optional<std::string> axis = DescribeWavelengthAxis(image)) {
        notes.push_back(*axis);
    }
    return notes;
}

} // namespace formats
