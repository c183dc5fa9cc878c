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
                         for key in ("figure_ms", "baseline_ms", "ratio")}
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


def rows(f):
    for size, label in (("largest", "765 × 65535, 100 MB"), ("small", "600 × 400")):
        reading = f[f"Reading/{size}"]
        reader = reading["figure_ms"]
        numpy = f[f"numpy/{size}"]["median_ms"]
        target = "≤ 1.3×" if size == "largest" else ""
        yield (f"ReadSpectrum, {label}", ms(reader), "floor: mmap + plain column sum",
               ms(reading["baseline_ms"]), f"{reading['ratio']:.2f}×", target)
        yield ("", "", "NumPy fromfile + sum(axis=0)", ms(numpy), ratio(reader, numpy), "")
    for images, label in (("largest", "two 765 × 65535 images"), ("sample", "sample data")):
        run = f[f"Evaluation/{images}"]
        yield (f"Evaluate with drawing, {label}", ms(run["figure_ms"]),
               "its two ReadSpectrum calls", ms(run["baseline_ms"]), f"{run['ratio']:.2f}×",
               "drawing must not dominate")
    empty = f["Tick/empty"]
    for name, label in (("still", "texts unchanged"), ("moving", "texts changed")):
        tick = f[f"Tick/TrackMouse-{name}"]
        yield (f"One tick, TrackMouse calibrated, {label}", ns(tick), "empty tick", ns(empty),
               ratio(tick, empty), "")
    bare = f["idle/empty-1ms-timer"]["cpu_percent"]
    idle, moving = f["idle/spektrum"], f["moving/spektrum"]
    yield ("Idle 10 s, calibrated, CPU of one core (finer, from schedstat)",
           f"{percent(idle['cpu_percent'])} ({idle['cpu_percent_schedstat']:.3f} %)",
           "window with an empty 1 ms timer", percent(bare), ratio(idle["cpu_percent"], bare),
           "≤ 0.5 %")
    yield ("Pointer moving 10 s, CPU of one core", percent(moving["cpu_percent"]),
           "window with an empty 1 ms timer", percent(bare), ratio(moving["cpu_percent"], bare),
           "")
    idle_ticks, moving_ticks = f["idle/probe"], f["moving/probe"]
    yield ("Ticks per second, idle", f"{idle_ticks['ticks_per_second']:.1f}",
           "1 ms interval", "1000", ratio(idle_ticks["ticks_per_second"], 1000), "")
    yield ("Ticks per second, pointer moving", f"{moving_ticks['ticks_per_second']:.0f}",
           "1 ms interval", "1000", ratio(moving_ticks["ticks_per_second"], 1000), "")
    mean_delay = moving_ticks["mean_move_to_tick_us"] / 1000
    yield ("Pointer movement to the next tick, mean (max)",
           f"{ms(mean_delay)} ({ms(moving_ticks['max_move_to_tick_us'] / 1000)})",
           "1 ms interval", "1 ms", ratio(mean_delay, 1.0), "within one tick")
    own, minimal = f["startup/spektrum"]["median_ms"], f["startup/minimal-window"]["median_ms"]
    yield ("Start-up to the first frame with the start-up text", ms(own),
           "minimal Qt window (bench/minimal_window.cpp)", ms(minimal), ratio(own, minimal),
           "≤ 1.5×")
    memory = f["memory/spektrum"]
    yield ("Peak resident memory (VmHWM) after a run on the largest images",
           f"{memory['after_run_kb'] / 1024:.1f} MB", "VmHWM at start, before the run",
           f"{memory['started_kb'] / 1024:.1f} MB",
           ratio(memory["after_run_kb"], memory["started_kb"]), "")


def main():
    figures = load(sys.argv[1])
    header = ("Measurement", "Figure", "Baseline (same run)", "Baseline figure", "Ratio",
              "Target")
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for row in rows(figures):
        print("| " + " | ".join(row) + " |")


if __name__ == "__main__":
    main()
