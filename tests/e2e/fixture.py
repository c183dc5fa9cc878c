"""The end-to-end fixture: two small slit spectra with O2-like dips and a background picture.

randlin1.pic is wider and shorter than randlin2.pic, so that the run draws only as many columns as
the second image has and the lower band ends at the drawing area's edge, not at the image's. The
first spectrum is brighter and its lines shallower than the second's: its curve rises above row 30
and never reaches the middle row, so no later line of the lower band is drawn over its dots."""

import math
import os

from images import RgbImage, write_bmp24
from pic import write_pic

O2_COLUMNS = (150, 330)

_SPECTRA = {
    # name: width, height, data start, continuum at column 0, Fe line column and depth
    "randlin1.pic": (520, 601, 512, 23800, 240, 0.5),
    "randlin2.pic": (480, 900, 513, 23000, 252, 0.6),
}

BACKGROUND_SIZE = (640, 800)


def _line_depth(column, centre, depth, sigma):
    return depth * math.exp(-0.5 * ((column - centre) / sigma) ** 2)


def _spectrum_pixel(width, height, continuum, fe_column, fe_depth):
    column_level = []
    for column in range(width):
        transmission = 1.0 - _line_depth(column, fe_column, fe_depth, 4.0)
        for o2 in O2_COLUMNS:
            transmission *= 1.0 - _line_depth(column, o2, 0.4, 2.5)
        column_level.append((continuum + 4 * column) * transmission)
    along_slit = [0.9 + 0.2 * math.sin(math.pi * (row + 0.5) / height) for row in range(height)]

    def pixel(column, row):
        return int(column_level[column] * along_slit[row]) + (row * 7 + column * 13) % 11

    return pixel


def background_image():
    """Dark colours only: no pixel is white or one of the two curve colours."""
    width, height = BACKGROUND_SIZE
    rows = (bytes(b for x in range(width) for b in (20 + x * 3 % 60, 40 + y * 2 % 80, 100 + (x + y) % 50))
            for y in range(height))
    return RgbImage(width, height, b"".join(rows))


def write_spectrum(folder, name):
    width, height, data_start, continuum, fe_column, fe_depth = _SPECTRA[name]
    write_pic(os.path.join(folder, name), width, height,
              _spectrum_pixel(width, height, continuum, fe_column, fe_depth), data_start)


def write_fixture(folder):
    for name in _SPECTRA:
        write_spectrum(folder, name)
    write_bmp24(os.path.join(folder, "randlin.bmp"), background_image())


def fixture_folder(parent, name):
    """Makes the folder `name` in `parent` with the fixture in it; returns its path."""
    folder = os.path.join(parent, name)
    os.mkdir(folder)
    write_fixture(folder)
    return folder
