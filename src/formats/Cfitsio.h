#pragma once

#include <fitsio.h>
// fits_register_driver, for the program's own file driver (CfitsioDescriptorDriver.h).
#include <fitsio2.h>

namespace formats {

// The CFITSIO functions the FITS reader calls, X(name) for each, named as the reader calls
// them (longnam.h turns each name into the library's short one; fits_open_file is a macro
// there, so its function, ffopen, is called by its own name).
#define SPEKTRUM_CFITSIO_FUNCTIONS(X)                                                              \
    X(fits_close_file)                                                                             \
    X(fits_get_errstatus)                                                                          \
    X(fits_get_hduaddrll)                                                                          \
    X(fits_get_img_dim)                                                                            \
    X(fits_get_img_equivtype)                                                                      \
    X(fits_get_img_size)                                                                           \
    X(fits_get_img_type)                                                                           \
    X(fits_get_num_hdus)                                                                           \
    X(fits_is_compressed_image)                                                                    \
    X(fits_init_cfitsio)                                                                           \
    X(fits_movabs_hdu)                                                                             \
    X(fits_open_diskfile)                                                                          \
    X(ffopen)                                                                                      \
    X(fits_read_key)                                                                               \
    X(fits_read_pix)                                                                               \
    X(fits_read_subset)                                                                            \
    X(fits_register_driver)                                                                        \
    X(fits_set_bscale)

// CFITSIO is loaded when the first FITS file is opened, not with the program: linked in, it
// brings libcurl with its TLS, Kerberos and LDAP libraries, whose loading and relocation cost
// every start of the window about 15 ms.
struct Cfitsio {
#define SPEKTRUM_CFITSIO_MEMBER(name) decltype(&::name) name = nullptr;
    SPEKTRUM_CFITSIO_FUNCTIONS(SPEKTRUM_CFITSIO_MEMBER)
#undef SPEKTRUM_CFITSIO_MEMBER
    // Whether the program's own file driver is registered (CfitsioDescriptorDriver.h). CFITSIO's
    // table of drivers has a fixed size, and Debian 12's leaves one place in it; a library
    // without one opens the images through its disk driver, by their /proc/self/fd names.
    bool ownDriver = false;
};

// The library's functions, loaded on the first call (safe from several threads at once).
// Raises ReaderLibraryError when the library cannot be loaded.
const Cfitsio& cfitsio();

} // namespace formats
