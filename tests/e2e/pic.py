"""PIC spectrum images: writing the fixtures and reducing a file to its column means."""

import array
import struct
import sys
from dataclasses import dataclass

HEADER_END = 122  # the reader takes words up to byte 121, so every file reaches this far


@dataclass
class Spectrum:
    width: int
    height: int
    column_means: list  # one integer per column, the column's sum divided by the height


def write_pic(path, width, height, pixel, data_start=512):
    """Writes `height` rows of `width` 16-bit pixels, `pixel(column, row)` each, after a header
    whose word at byte 2 is `data_start`. The rows begin at the even byte 2 * (data_start div 2)."""
    first_row = 2 * (data_start // 2)
    if first_row < HEADER_END:
        raise ValueError(f"pixel rows at byte {first_row} would overlap the header")
    header = bytearray(first_row)
    struct.pack_into("<H", header, 2, data_start)
    struct.pack_into("<HHH", header, 68, width, height, 16)
    words = array.array("H", (pixel(column, row) for row in range(height) for column in range(width)))
    if sys.byteorder == "big":
        words.byteswap()
    with open(path, "wb") as f:
        f.write(header)
        f.write(words.tobytes())


def read_pic(path):
    """The profile of a PIC file: the mean of every pixel column, remainder dropped."""
    with open(path, "rb") as f:
        blob = f.read()
    if len(blob) < HEADER_END:
        raise ValueError(f"{path} ends inside its header")
    data_start, = struct.unpack_from("<H", blob, 2)
    width, height = struct.unpack_from("<HH", blob, 68)
    first_row = 2 * (data_start // 2)
    words = array.array("H")
    words.frombytes(blob[first_row:first_row + width * height * 2])
    if sys.byteorder == "big":
        words.byteswap()
    if len(words) < width * height:
        raise ValueError(f"{path} ends before its last pixel row")
    sums = [sum(words[column::width]) for column in range(width)] if width else []
    return Spectrum(width, height, [s // height for s in sums])
