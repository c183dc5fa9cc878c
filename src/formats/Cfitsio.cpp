/*
 * Loads the CFITSIO shared library at run time, resolves its functions by name into a table of
 * pointers and registers the descriptor driver through that table. The outcome, table or reason
 * for failure, is kept for the whole run, so a failed load is not tried again: later calls throw
 * with the same reason.
 */
#include "Cfitsio.h"

#include "CfitsioDescriptorDriver.h"
#include "ImageError.h"

#include <dlfcn.h>

#include <optional>
#include <string>

namespace formats {

namespace {

// Two steps, because # does not expand its argument: the outer macro first lets longnam.h turn
// fits_close_file into ffclos, the symbol dlsym has to find.
#define SPEKTRUM_STRINGIFY_EXPANDED(name) SPEKTRUM_STRINGIFY(name)
#define SPEKTRUM_STRINGIFY(name) #name

struct LoadedCfitsio {
    std::optional<Cfitsio> functions;
    std::string failure;
};

LoadedCfitsio load() {
    LoadedCfitsio loaded;
    // Kept for the whole run: handles of open files point into it. Bound at once, so that a
    // library that does not fit is refused here, not at its first call.
    void* library = dlopen(SPEKTRUM_CFITSIO_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        loaded.failure = dlerror();
        return loaded;
    }
    Cfitsio functions;
// The first missing function gives the failure text; later ones do not replace it.
#define SPEKTRUM_CFITSIO_RESOLVE(name)                                                             \
    functions.name = reinterpret_cast<decltype(functions.name)>(                                   \
        dlsym(library, SPEKTRUM_STRINGIFY_EXPANDED(name)));                                        \
    if (functions.name == nullptr && loaded.failure.empty()) {                                     \
        loaded.failure =                                                                           \
            SPEKTRUM_CFITSIO_SONAME ": die Funktion " SPEKTRUM_STRINGIFY_EXPANDED(name) " fehlt";  \
    }
    SPEKTRUM_CFITSIO_FUNCTIONS(SPEKTRUM_CFITSIO_RESOLVE)
#undef SPEKTRUM_CFITSIO_RESOLVE
    if (!loaded.failure.empty()) {
        return loaded;
    }
    // Registration calls through the table, so it must follow the check for missing functions. Its
    // failure only clears the flag.
    functions.ownDriver = RegisterDescriptorDriver(functions) == 0;
    loaded.functions = functions;
    return loaded;
}

} // namespace

const Cfitsio& cfitsio() {
    static const LoadedCfitsio loaded = load();
    if (!loaded.functions) {
        throw ReaderLibraryError(
            "FITS-Dateien k\u00F6nnen nicht gelesen werden: die Bibliothek CFITSIO "
            "l\u00E4sst sich nicht laden (" +
            loaded.failure + ").");
    }
    return *loaded.functions;
}

} // namespace formats
