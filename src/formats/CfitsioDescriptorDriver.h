#pragma once

#include <string>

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

// The name under which CFITSIO opens the file of `descriptor` through the driver. It is made
// from the number alone, so nothing of a file's own name reaches CFITSIO's parsing of names.
std::string DescriptorFileName(int descriptor);

} // namespace formats
