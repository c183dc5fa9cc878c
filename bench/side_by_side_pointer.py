#!/usr/bin/python3
"""Two programs under the same pointer motion at the same moment, each on an X display of its
own, so that both meet the same load: on this shared machine one program's CPU under motion
moves by up to ±30 % from one run to the next, and taking turns leaves that in every ratio.
Each repetition starts both afresh (the calibrated program is calibrated first), moves both
pointers a column at a time on one schedule and takes each program's CPU time of all threads
(schedstat) and wake-ups over the same seconds; the programs change displays every repetition.
Prints one JSON object per repetition and program, then the median of the pairs' ratios.

usage: side_by_side_pointer.py [--rate N] [--seconds S] [--repetitions R] NAME=PROGRAM NAME=PROGRAM
  PROGRAM is build/spektrum (run in the sample folder given by --sample and calibrated) or a
  minimal_window with its mode after a comma (minimal_window,ticking); NAME=PROGRAM:VAR=VALUE
  adds VAR to that program's environment.
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

import desktop_measurements as desktop


class ProgramWithEnvironment(desktop.Program):
    def __init__(self, display, argv, folder, extra_environment):
        self.display = display
        self.process = desktop.start(argv, cwd=folder,
                                     env={**display.environment(), **extra_environment},
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.window = desktop.wait_for(self._window, "the main window")
        self.left, self.top, self.width, self.height = self._geometry()


def parse_program(text):
    name, rest = text.split("=", 1)
    command, _, settings = rest.partition(":")
    argv = command.split(",")
    environment = dict(setting.split("=", 1) for setting in settings.split(",") if setting)
    return name, argv, environment


def measure_pair(displays, programs, sample, rate, seconds):
    started = []
    try:
        for (name, argv, environment), display in zip(programs, displays):
            calibrated = len(argv) == 1
            program = ProgramWithEnvironment(display, argv, sample if calibrated else "/tmp",
                                             environment)
            started.append((name, program))
            if calibrated:
                program.calibrate()
            program.park_pointer()
        time.sleep(desktop.QUIET_BEFORE_MEASURING)
        before = [(program.cpu_seconds_of_threads(), program.wake_ups())
                  for _, program in started]
        steps = int(seconds * rate)
        begin = time.monotonic()
        for step in desktop.paced_steps(steps, rate):
            for _, program in started:
                program.display.screen.move_pointer(
                    *program.point(*desktop.pointer_column_and_row(step)))
        elapsed = time.monotonic() - begin
        results = {}
        for (name, program), (cpu, wake_ups) in zip(started, before):
            results[name] = {
                "cpu_percent_schedstat": 100.0 * (program.cpu_seconds_of_threads() - cpu) / elapsed,
                "wake_ups_per_second": (program.wake_ups() - wake_ups) / elapsed,
                "moves_per_second": steps / elapsed, "display": program.display.name}
        return results
    finally:
        for _, program in started:
            program.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rate", type=int, default=200)
    parser.add_argument("--seconds", type=float, default=6.0)
    parser.add_argument("--repetitions", type=int, default=6)
    parser.add_argument("--sample", default=os.path.join(os.path.dirname(__file__), "..", "build",
                                                         "sample"))
    parser.add_argument("programs", nargs=2)
    arguments = parser.parse_args()
    programs = [parse_program(text) for text in arguments.programs]
    first, second = programs[0][0], programs[1][0]
    ratios = []
    with tempfile.TemporaryDirectory() as runtime_folder:
        os.chmod(runtime_folder, 0o700)
        displays = [desktop.Display(runtime_folder), desktop.Display(runtime_folder)]
        try:
            for repetition in range(arguments.repetitions):
                order = programs if repetition % 2 == 0 else programs[::-1]
                results = measure_pair(displays, order, os.path.abspath(arguments.sample),
                                       arguments.rate, arguments.seconds)
                for name, figures in results.items():
                    print(json.dumps({"repetition": repetition, "name": name,
                                      "load": os.getloadavg()[0], **figures}), flush=True)
                ratios.append(results[first]["cpu_percent_schedstat"] /
                              results[second]["cpu_percent_schedstat"])
        finally:
            for display in displays:
                display.close()
    print(json.dumps({"name": f"{first}/{second}", "rate": arguments.rate,
                      "median_of_pairs": statistics.median(ratios),
                      "pairs": [round(ratio, 3) for ratio in ratios]}))


if __name__ == "__main__":
    sys.exit(main())
