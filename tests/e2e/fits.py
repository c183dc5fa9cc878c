"""FITS images for the end-to-end run, written card by card as the standard lays them out."""

import struct


def _card(key, value):
    return f"{key:<8}= {value:>20}".ljust(80).encode("ascii")


def write_fits16(path, width, height, pixel):
    """A 16-bit camera image (BITPIX 16, BZERO 32768) of `pixel(column, row)` values 0..65535."""
    cards = [_card("SIMPLE", "T"), _card("BITPIX", "16"), _card("NAXIS", "2"),
             _card("NAXIS1", str(width)), _card("NAXIS2", str(height)), _card("BZERO", "32768"),
             _card("BSCALE", "1"), b"END".ljust(80)]
    header = b"".join(cards)
    header += b" " * (-len(header) % 2880)
    data = b"".join(struct.pack(">h", pixel(column, row) - 32768)
                    for row in range(height) for column in range(width))
    data += b"\0" * (-len(data) % 2880)
    with open(path, "wb") as f:
        f.write(header + data)
