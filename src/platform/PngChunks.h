#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Fills `to` with the 8 bytes at `offset`; false when they cannot be read.
using ReadEightBytes = std::function<bool(std::uint64_t offset, unsigned char* to)>;

// Whether PNG bytes of `size` in all declare a chunk longer than the bytes left. libpng
// allocates and clears the room a chunk declares before it reads it, with no bound of its own,
// so a few hundred bytes declaring a text of 1 GB would take 1 GB; a real chunk of that size
// needs bytes of that size. Bytes that are not PNG pass.
bool pngChunkPassesTheEnd(std::uint64_t size, const ReadEightBytes& readAt);

} // namespace platform
