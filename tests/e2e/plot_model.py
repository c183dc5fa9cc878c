"""Where an evaluation run must put its white dots, worked out from the PIC files alone.

The program keeps the two profiles and the size and extremes of the image read last from run to
run; a missing file leaves them as they were. This model does the same, so that it can follow a
whole session of runs."""

import os

from pic import read_pic

MAX_COLUMNS = 765
UPPER_BAND_TOP = 30
BOTTOM_MARGIN = 10
LARGEST_ROW = 2147483647


def map_row(value, world_bottom, world_top, pixel_top, pixel_bottom):
    """The pixel row of `value`: linear, world top on pixel_top, world bottom on pixel_bottom,
    rounded half to even."""
    scale = (pixel_bottom - pixel_top) / (world_top - world_bottom)
    v = (world_top - value) * scale + pixel_top
    return round(v) if abs(v) < LARGEST_ROW else LARGEST_ROW


class EvaluationModel:
    def __init__(self):
        self.profile1 = [0] * MAX_COLUMNS
        self.profile2 = [0] * MAX_COLUMNS
        self.width = 0
        self.height = 0
        self.minimum = 0
        self.maximum = 0

    def _read(self, path):
        if not os.path.exists(path):
            return None
        spectrum = read_pic(path)
        self.width, self.height = spectrum.width, spectrum.height
        self.minimum, self.maximum = min(spectrum.column_means), max(spectrum.column_means)
        return spectrum.column_means + [0] * (MAX_COLUMNS - spectrum.width)

    def run(self, folder, graph_height):
        """One run on the files in `folder` with a drawing area `graph_height` rows high.
        Returns the dots of the upper and of the lower band, (column, row) each."""
        profile = self._read(os.path.join(folder, "randlin1.pic"))
        if profile is not None:
            self.profile1 = profile
        middle_row = self.height // 2
        profile = self._read(os.path.join(folder, "randlin2.pic"))
        if profile is not None:
            self.profile2 = profile
        lower_band_bottom = min(graph_height - BOTTOM_MARGIN, self.height - BOTTOM_MARGIN)
        upper = [(x, map_row(self.profile1[x], self.minimum, self.maximum, UPPER_BAND_TOP, middle_row))
                 for x in range(self.width)]
        lower = [(x, map_row(self.profile2[x], self.minimum, self.maximum, lower_band_bottom, middle_row))
                 for x in range(self.width)]
        return upper, lower
