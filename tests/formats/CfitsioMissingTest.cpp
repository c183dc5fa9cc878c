// Built with the name of a library that no machine has: what a user sees where CFITSIO is
// missing.

#include "formats/Cfitsio.h"
#include "formats/ImageError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CfitsioMissingTest, EveryCallRaisesTheSameGermanMessage) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            formats::cfitsio();
            FAIL() << "a missing library was taken as loaded";
        } catch (const formats::ReaderLibraryError& error) {
            const std::string text = error.what();
            EXPECT_NE(text.find("FITS-Dateien k\u00F6nnen nicht gelesen werden: die Bibliothek "
                                "CFITSIO l\u00E4sst sich nicht laden"),
                      std::string::npos)
                << text;
            EXPECT_NE(text.find("libcfitsio-missing.so.0"), std::string::npos) << text;
        }
    }
}

} // namespace
