#pragma once

#include <string>

// Drops the file from the page cache and reads it back from the start a page at a time, so
// that the kernel's readahead alone decides in which pieces (folios) the file comes into the
// cache, the same every time. A figure and its baseline, or two figures, then read from caches
// alike: the pieces depend on how a file came in (4 KB reads bring a 32 MB file in as 37
// pieces, 1 MB reads as 938, pages just written stay single), and with many small ones the
// kernel's page lookup took 14 % of a read instead of 4 % (docs/performance.md). Exits with a
// message when the file cannot be opened or synced.
void CacheAsReadFromDisk(const std::string& fileName);
