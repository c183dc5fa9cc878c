#!/usr/bin/python3
"""NumPy's way of reducing a PIC image to its column means, for comparison: fromfile, then a
sum over axis 0, timed inside Python over a few repeats with the file in the page cache.

Prints one JSON object: {"name": ..., "median_ms": ..., "repeats": ...}.
"""
import json
import statistics
import sys
import time

import numpy as np


def column_means(file_name):
    header = np.fromfile(file_name, dtype="<u2", count=61)
    data_start, width, height = int(header[1]), int(header[34]), int(header[35])
    pixels = np.fromfile(file_name, dtype="<u2", count=width * height,
                         offset=2 * (data_start // 2)).reshape(height, width)
    return pixels.sum(axis=0) // height


def main():
    file_name, name = sys.argv[1], sys.argv[2]
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 7
    column_means(file_name)
    times = []
    for _ in range(repeats):
        start = time.perf_counter()
        column_means(file_name)
        times.append((time.perf_counter() - start) * 1000.0)
    print(json.dumps({"name": name, "median_ms": statistics.median(times), "repeats": repeats}))


if __name__ == "__main__":
    main()
