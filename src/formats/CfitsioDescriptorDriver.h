#pragma once

#include <fitsio.h>

namespace formats {

struct Cfitsio;

// A CFITSIO file driver that reads a file the program has opened, through its descriptor and
// with pread: every CFITSIO handle on an image reads the very file the reader opened and
// checked, and CFITSIO opens nothing by name. Its disk driver opened the file again twice for
// every handle (once to check for compression), by its /proc/self/fd name, which took about
// three quarters of the time CFITSIO spent opening an image.
//
// Registers the driver with `library`, once; returns CFITSIO's status, 0 when registered.
int RegisterDescriptorDriver(const Cfitsio& library);

// Opens a read-only CFITSIO handle on the file of `descriptor`: through the driver where
// `library` took it, otherwise through CFITSIO's disk driver by the descriptor's /proc/self/fd
// name. Neither parses its name as an extended file name (filters, pipes, URLs): the driver's
// is made from the descriptor's number alone, and the disk-file form takes its name as it is.
// Returns CFITSIO's status, as its open functions do.
int OpenThroughDescriptor(const Cfitsio& library, int descriptor, fitsfile** file, int* status);

} // namespace formats
