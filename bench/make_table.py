#!/usr/bin/python3
"""Turns the results of one bench/run.sh into one Markdown table, every figure beside the
baseline it was measured against in the same run.

Reading and the evaluation run are timed in pairs with their baselines (paired_timing.h); their
figures are the medians over all repetitions of each repetition's medians. Timer ticks are the
fastest of their repetitions, which ran interleaved with the empty tick's: at that scale other
work on the machine only ever adds time.

usage: make_table.py RESULTS_FOLDER
  RESULTS_FOLDER holds Google Benchmark JSON files (*.json) and JSON lines (*.jsonl) written by
  numpy_baseline.py and desktop_measurements.py.
"""
import glob
import json
import os
import statistics
import sys

UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load(folder):
    figures = {}
    paired = {}
    for path in glob.glob(os.path.join(folder, "*.json")):
        with open(path) as results:
            for run in json.load(results)["benchmarks"]:
                if run["run_type"] != "iteration":
                    continue
                name = run["run_name"].split("/iterations:")[0]
                if "ratio" in run:
                    paired.setdefault(name, []).append(run)
                else:
                    time_ms = run["real_time"] * UNIT_TO_MS[run["time_unit"]]
                    figures[name] = min(time_ms, figures.get(name, time_ms))
    for name, runs in paired.items():
        figures[name] = {key: statistics.median(run[key] for run in runs)
                         for key in ("figure_ms", "baseline_ms", "ratio", "threads")
                         if key in runs[0]}
        if "peak_resident_mb" in runs[0]:
            figures[name]["peak_resident_mb"] = max(run["peak_resident_mb"] for run in runs)
        figures[name]["ratio_range"] = (min(run["ratio"] for run in runs),
                                        max(run["ratio"] for run in runs))
    for path in glob.glob(os.path.join(folder, "*.jsonl")):
        with open(path) as lines:
            for line in lines:
                record = json.loads(line)
                figures[record.pop("name")] = record
    return figures


def ms(value):
    return f"{value:.3f} ms" if value < 1 else f"{value:.1f} ms"


def ns(value_ms):
    return f"{value_ms * 1e6:.0f} ns"


def percent(value):
    return f"{value:.2f} %"


def ratio(figure, baseline):
    return f"{figure / baseline:.2f}×" if baseline > 0 else "–"


def paired_row(label, run, baseline_label, target=""):
    """A figure timed in pairs with its baseline; the ratio is the median over the
    repetitions, with the lowest and highest repetition's in brackets."""
    low, high = run["ratio_range"]
    return (label, ms(run["figure_ms"]), baseline_label, ms(run["baseline_ms"]),
            f"{run['ratio']:.2f}× ({low:.2f}–{high:.2f})", target)


def floor_rows(f):
    floor = f["Floor/largest"]
    one_core, all_cores = floor["baseline_ms"], floor["figure_ms"]
    size_gb = 765 * 65535 * 2 / 1e9
    yield ("Floor: sum of 100 MB in memory, one core (-O3 -march=native)",
           f"{ms(one_core)} ({size_gb / one_core * 1e3:.1f} GB/s)", "–", "–", "–", "")
    yield (f"Floor: the same on all {f['Floor/largest']['threads']:.0f} cores",
           f"{ms(all_cores)} ({size_gb / all_cores * 1e3:.1f} GB/s)", "floor on one core",
           ms(one_core), paired_row("", floor, "")[4], "")


def reading_rows(f):
    largest = "765 × 65535, 100 MB"
    yield paired_row(f"ReadSpectrum, {largest}, warm", f["Reading/largest"],
                     "floor on all cores, same run", "≤ 1.5×")
    yield paired_row(f"ReadSpectrum on one thread, {largest}, warm",
                     f["Reading/largest-one-thread"], "floor on one core, same run")
    yield paired_row(f"ReadSpectrum, {largest}, cold (evicted by posix_fadvise)",
                     f["Reading/largest-cold"], "read(2) of the whole file in 1 MB blocks, cold")
    yield ("", "", "NumPy fromfile + sum(axis=0), warm", ms(f["numpy/largest"]["median_ms"]),
           ratio(f["Reading/largest"]["figure_ms"], f["numpy/largest"]["median_ms"]), "")
    for size, label in (("small", "600 × 400"), ("sample", "sample data (randlin1.pic)")):
        yield paired_row(f"ReadSpectrum, {label}, warm", f[f"Reading/{size}"],
                         "floor on one core over the same bytes")
    yield ("", "", "NumPy fromfile + sum(axis=0), warm", ms(f["numpy/small"]["median_ms"]),
           ratio(f["Reading/small"]["figure_ms"], f["numpy/small"]["median_ms"]), "")


def formats_rows(f):
    square = f["Formats/fits_4096x4096"]
    for name, label, baseline in (
            ("fits_765x65535", "765 × 65535, 100 MB", "ReadSpectrum, PIC of the same pixels"),
            ("fits_4096x4096", "4096 × 4096, 32 MB, binned by 6",
             "ReadSpectrum, PIC of the same pixels, 765 wide")):
        yield paired_row(f"ReadChosenSpectrum, FITS (BITPIX 16, BZERO 32768) {label}, warm",
                         f[f"Formats/{name}"], baseline, "≤ 1.3×")
    yield ("Peak resident memory of the FITS benchmark's process",
           f"{square['peak_resident_mb']:.1f} MB", "–", "–", "–", "no image held whole")


def drawing_rows(f):
    for images, label, target in (("largest", "two 765 × 65535 images", "≤ 1.1×"),
                                  ("sample", "sample data", "≤ 2×")):
        yield paired_row(f"Evaluate with drawing, {label}", f[f"Evaluation/{images}"],
                         "its two ReadSpectrum calls", target)
    yield paired_row("Evaluate with drawing, sample data, first run after the picture changed",
                     f["Evaluation/sample-picture-changed"], "its two ReadSpectrum calls")


def command_line_rows(f):
    reads = "its two ReadSpectrum calls"
    yield paired_row("`spektrum --auswerten`, two 765 × 65535 images, whole process",
                     f["CommandLineEvaluation/largest"], reads, "≤ 1.5×")
    yield paired_row("`spektrum --auswerten OST WEST`, the same two images named, whole process",
                     f["CommandLineEvaluation/largest_named"], reads, "≤ 1.5×")
    yield paired_row("the same process with nothing to read", f["CommandLineEvaluation/process_start"],
                     "two ReadSpectrum calls of the largest images")
    yield paired_row("floor: a fresh, statically linked process that only reads the two largest images",
                     f["CommandLineEvaluation/floor_process"],
                     "two ReadSpectrum calls of the largest images")
    yield paired_row("reading, identification and fits of the largest images, in one process",
                     f["CommandLineEvaluation/in_process"], reads)
    yield paired_row("`spektrum --auswerten`, sample data, whole process",
                     f["CommandLineEvaluation/sample"], reads)


def desktop_rows(f):
    empty = f["Tick/empty"]
    for name, label in (("still", "texts unchanged"), ("moving", "texts changed")):
        tick = f[f"Tick/TrackMouse-{name}"]
        yield (f"One tick, TrackMouse calibrated, {label}", ns(tick), "empty tick", ns(empty),
               ratio(tick, empty), "")
    empty_timer = f["idle/empty-1ms-timer"]
    bare = empty_timer["cpu_percent"]
    for state, label in (("startup-text", "start-up text shown"),
                         ("before-calibration", "after Start, before calibration"),
                         ("button-held", "a button held over the drawing"),
                         ("calibrated", "calibrated")):
        idle = f[f"idle/{state}"]
        yield (f"Idle, {label}: CPU of one core (schedstat), wake-ups a second",
               f"{percent(idle['cpu_percent'])} ({idle['cpu_percent_schedstat']:.3f} %), "
               f"{idle['wake_ups_per_second']:.1f}/s",
               "window with an empty 1 ms timer",
               f"{percent(bare)}, {empty_timer['wake_ups_per_second']:.0f}/s",
               ratio(idle["cpu_percent"], bare), "0.0 %, ≤ 1/s")
    for rate in (100, 200):
        own, empty = f[f"moving/spektrum/{rate}"], f[f"moving/empty-1ms-timer/{rate}"]
        # The scheduler's nanoseconds: at 2-6 % of a core over 5 s, the 10 ms steps of
        # /proc/PID/stat would move a figure by a tenth with a single step.
        cpu = "cpu_percent_schedstat"
        yield (f"Pointer moving, {own['moves_per_second']:.0f} moves/s, calibrated: CPU of one "
               "core (schedstat)", percent(own[cpu]),
               "empty 1 ms timer window, same motion", percent(empty[cpu]),
               ratio(own[cpu], empty[cpu]), "≤ 1.5×")
        shown = f[f"moving/qt-status-text/{rate}"]
        yield ("", "", "the same window showing the column in a QLabel status text",
               percent(shown[cpu]), ratio(own[cpu], shown[cpu]), "")
    delay = f["screen-delay/spektrum"]
    yield ("Pointer movement to the new status text on screen, median (max)",
           f"{ms(delay['median_ms'])} ({ms(delay['max_ms'])})", "two ticks of 1 ms", "2 ms",
           ratio(delay["median_ms"], 2.0), "")
    idle_ticks, moving_ticks = f["ticks/idle"], f["ticks/moving"]
    yield ("Ticks per second, idle", f"{idle_ticks['ticks_per_second']:.1f}",
           "1 ms interval", "1000", ratio(idle_ticks["ticks_per_second"], 1000), "")
    yield ("Ticks per second, pointer moving (100 moves/s)",
           f"{moving_ticks['ticks_per_second']:.0f}", "1 ms interval", "1000",
           ratio(moving_ticks["ticks_per_second"], 1000), "")
    mean_delay = moving_ticks["mean_move_to_tick_us"] / 1000
    yield ("Pointer movement to the next tick (the hook sees it), mean (max)",
           f"{ms(mean_delay)} ({ms(moving_ticks['max_move_to_tick_us'] / 1000)})",
           "1 ms interval", "1 ms", ratio(mean_delay, 1.0), "within one tick")
    own, minimal = f["startup/spektrum"], f["startup/minimal-window"]
    yield ("Start-up to the first frame on screen with the start-up text, median of 15",
           f"{ms(own['median_ms'])} ({own['min_ms']:.0f}–{own['max_ms']:.0f})",
           "minimal Qt window, its text on screen", f"{ms(minimal['median_ms'])} "
           f"({minimal['min_ms']:.0f}–{minimal['max_ms']:.0f})",
           f"{f['startup/ratio']['median_of_pairs']:.2f}×", "≤ 1.3×")
    memory = f["memory/spektrum"]
    yield ("Peak resident memory (VmHWM) after a run on the largest images",
           f"{memory['after_run_kb'] / 1024:.1f} MB", "VmHWM at start, before the run",
           f"{memory['started_kb'] / 1024:.1f} MB",
           ratio(memory["after_run_kb"], memory["started_kb"]), "")


# Sections of the table, floors first; a new measurement adds its rows to a section or a
# section of its own here.
SECTIONS = (floor_rows, reading_rows, formats_rows, drawing_rows, command_line_rows, desktop_rows)


def main():
    figures = load(sys.argv[1])
    header = ("Measurement", "Figure", "Baseline (same run)", "Baseline figure", "Ratio",
              "Target")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for section in SECTIONS:
        for row in section(figures):
            print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
