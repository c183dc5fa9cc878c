"""RGB images in memory, read from screenshots (PPM) and BMP files, and 24-bit BMP writing."""

import re
import struct

WHITE = (255, 255, 255)


class RgbImage:
    """Pixels as 8-bit red, green, blue triples, rows top to bottom."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError(f"{width} x {height} pixels need {width * height * 3} bytes, not {len(data)}")
        self.width = width
        self.height = height
        self.data = bytes(data)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def row(self, y):
        start = y * self.width * 3
        return self.data[start:start + self.width * 3]

    def crop(self, left, top, width, height):
        if left < 0 or top < 0 or left + width > self.width or top + height > self.height:
            raise ValueError(f"crop {width} x {height} at ({left}, {top}) leaves the {self.width} x {self.height} image")
        rows = (self.data[((top + y) * self.width + left) * 3:((top + y) * self.width + left + width) * 3]
                for y in range(height))
        return RgbImage(width, height, b"".join(rows))

    def is_all(self, color):
        return self.data == bytes(color) * (self.width * self.height)

    def count_of(self, color):
        """Pixels that are exactly `color`."""
        wanted = bytes(color)
        d = self.data
        return sum(1 for i in range(0, len(d), 3) if d[i:i + 3] == wanted)

    def count_darker_than(self, limit):
        """Pixels whose red + green + blue is below `limit`."""
        d = self.data
        return sum(1 for i in range(0, len(d), 3) if d[i] + d[i + 1] + d[i + 2] < limit)


def parse_ppm(blob):
    """A binary PPM (P6) with 8-bit samples, as `import ... -depth 8 ppm:-` writes it."""
    header = re.match(rb"P6\s+(?:#[^\n]*\n\s*)*(\d+)\s+(\d+)\s+(\d+)\s", blob)
    if header is None:
        raise ValueError("not a binary PPM")
    width, height, maxval = (int(g) for g in header.groups())
    if maxval != 255:
        raise ValueError(f"PPM with maximum sample {maxval}, expected 255")
    return RgbImage(width, height, blob[header.end():header.end() + width * height * 3])


def _bgr_to_rgb(row):
    out = bytearray(len(row))
    out[0::3] = row[2::3]
    out[1::3] = row[1::3]
    out[2::3] = row[0::3]
    return bytes(out)


def read_bmp(path):
    """A Windows BMP without compression, 1, 8, 24 or 32 bits per pixel."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:2] != b"BM" or len(blob) < 54:
        raise ValueError(f"{path} is not a BMP file")
    data_offset, = struct.unpack_from("<I", blob, 10)
    header_size, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", blob, 14)
    if compression not in (0, 3) or (compression == 3 and bits != 32):
        raise ValueError(f"{path}: compression {compression} is not supported")
    top_down = height < 0
    height = abs(height)
    stride = (width * bits + 31) // 32 * 4
    if data_offset + stride * height > len(blob):
        raise ValueError(f"{path} ends before its last pixel row")
    palette = []
    if bits in (1, 8):
        colors_used, = struct.unpack_from("<I", blob, 46)
        count = colors_used or (1 << bits)
        start = 14 + header_size
        palette = [bytes((blob[start + 4 * i + 2], blob[start + 4 * i + 1], blob[start + 4 * i]))
                   for i in range(count)]
    rows = []
    for file_row in range(height):
        y = file_row if top_down else height - 1 - file_row
        raw = blob[data_offset + y * stride:data_offset + y * stride + stride]
        if bits == 24:
            rows.append(_bgr_to_rgb(raw[:width * 3]))
        elif bits == 32:
            packed = bytearray(width * 3)
            packed[0::3] = raw[2:width * 4:4]
            packed[1::3] = raw[1:width * 4:4]
            packed[2::3] = raw[0:width * 4:4]
            rows.append(bytes(packed))
        elif bits == 8:
            rows.append(b"".join(palette[raw[x]] for x in range(width)))
        elif bits == 1:
            rows.append(b"".join(palette[(raw[x // 8] >> (7 - x % 8)) & 1] for x in range(width)))
        else:
            raise ValueError(f"{path}: {bits} bits per pixel are not supported")
    return RgbImage(width, height, b"".join(rows))


def write_bmp24(path, image):
    """Writes `image` as an uncompressed 24-bit bottom-up BMP."""
    stride = (image.width * 3 + 3) // 4 * 4
    padding = b"\0" * (stride - image.width * 3)
    pixels = b"".join(_bgr_to_rgb(image.row(y)) + padding for y in range(image.height - 1, -1, -1))
    file_header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info_header = struct.pack("<IiiHHIIiiII", 40, image.width, image.height, 1, 24, 0, len(pixels),
                              3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(file_header + info_header + pixels)
