#!/usr/bin/python3
"""Measurements of the running program on a private X display (Xvfb with openbox), all taken
from outside the program:
- start-up to the first frame on screen, against a minimal Qt window measured the same way:
  the X server's pixels of a band of each window's text, read every 0.2 ms;
- CPU time and wake-ups while idle in each state (start-up text, before and after calibration,
  a button held), against a window with an empty 1 ms timer;
- CPU time while the pointer moves over the calibrated drawing at about 100 and 200 moves a
  second, against the empty 1 ms timer window under the same motion, and against that window
  showing a new status text for every movement;
- the time from a pointer movement to the changed status bar on screen, and the timer's ticks;
- peak resident memory after an evaluation run on the largest images.
Prints one JSON object per figure.

usage: desktop_measurements.py BUILD_FOLDER DATA_FOLDER
"""
import ctypes
import json
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

from screen_reader import ScreenReader

SCREEN = (1280, 800)
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
STARTUP_RUNS = 15
STARTUP_WARM_UP_RUNS = 2
SCREEN_POLL_SECONDS = 0.0002
# Screen bands (left, top, width, height) holding the first line of each window's text when it
# fills the screen under openbox: the start-up text's title line, the minimal window's label.
STARTUP_BANDS = {"spektrum": (0, 56, 400, 16), "minimal-window": (0, 402, 400, 16)}
SETTLE_SECONDS = 2.0
MEASURE_SECONDS = 10.0
IDLE_STATE_SECONDS = 6.0
QUIET_BEFORE_MEASURING = 1.5
MOVES_PER_SECOND = (100, 200)
MOVING_SECONDS = 5.0
MOVING_REPETITIONS = 3
SCREEN_DELAY_MOVES = 40


def die_with_parent():
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


def start(argv, **kwargs):
    return subprocess.Popen(argv, preexec_fn=die_with_parent, **kwargs)


def stop(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(3)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(check, what, timeout=20.0):
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() > deadline:
            raise RuntimeError(f"gave up waiting for {what}")
        time.sleep(0.05)


def paced_steps(steps, per_second):
    """Yields the step numbers on a fixed schedule of `per_second` steps, whatever each took."""
    started = time.monotonic()
    for step in range(steps):
        pause = started + step / per_second - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        yield step


def pointer_column_and_row(step):
    """Where the moving pointer stands over the drawing at a step: a column at a time."""
    return 220 + step % 100, 150 + step % 7


def emit(name, **figures):
    print(json.dumps({"name": name, **figures}), flush=True)


class Display:
    def __init__(self, runtime_folder):
        self.runtime_folder = runtime_folder
        self.processes = []
        read_end, write_end = os.pipe()
        xvfb = start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                      f"{SCREEN[0]}x{SCREEN[1]}x24", "-nolisten", "tcp"],
                     pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(xvfb)
        os.close(write_end)
        with os.fdopen(read_end) as announcement:
            number = announcement.readline().strip()
        if not number.isdigit():
            self.close()
            raise RuntimeError("Xvfb did not report a display number")
        self.name = f":{number}"
        self.processes.append(start(["openbox", "--sm-disable"], env=self.environment(),
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        wait_for(lambda: "window id #" in self.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 "openbox")
        self.screen = ScreenReader(self.name)

    def close(self):
        if hasattr(self, "screen"):
            self.screen.close()
        for process in reversed(self.processes):
            stop(process)

    def environment(self):
        env = dict(os.environ, DISPLAY=self.name, XDG_RUNTIME_DIR=self.runtime_folder,
                   QT_QPA_PLATFORM="xcb")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def run(self, *argv):
        result = subprocess.run(argv, env=self.environment(), capture_output=True, check=False)
        return result.stdout.decode("utf-8", errors="replace")

    def xdotool(self, *args):
        return self.run("xdotool", *(str(arg) for arg in args))


class Program:
    """The program (or its probe) started in `folder`, brought to the calibrated state."""

    def __init__(self, display, argv, folder):
        self.display = display
        self.process = start(argv, cwd=folder, env=display.environment(),
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.window = wait_for(self._window, "the main window")
        self.left, self.top, self.width, self.height = self._geometry()

    def _window(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"the program ended with code {self.process.returncode}")
        found = self.display.xdotool("search", "--onlyvisible", "--pid", self.process.pid).split()
        return found[0] if found else None

    def _geometry(self):
        shell = dict(line.split("=", 1) for line in
                     self.display.xdotool("getwindowgeometry", "--shell", self.window).split())
        return int(shell["X"]), int(shell["Y"]), int(shell["WIDTH"]), int(shell["HEIGHT"])

    def close(self):
        stop(self.process)

    def caption(self):
        return self.display.xdotool("getwindowname", self.window).strip()

    def start_evaluation(self, timeout=60.0):
        self.display.xdotool("windowactivate", "--sync", self.window)
        self.display.xdotool("key", "--clearmodifiers", "ctrl+r")
        wait_for(lambda: self.caption().endswith("Eichung des Spektrums"), "the evaluation",
                 timeout)

    def point(self, x, y):
        """Screen position of (x, y) of the drawing, below the menu bar."""
        return self.left + x, self.top + 40 + y

    def status_band(self):
        """The screen band of the status bar's texts, at the bottom of the window (xdotool
        places a window under openbox lower by the height of its title bar)."""
        bottom = min(self.top + self.height, SCREEN[1])
        return self.left, bottom - 19, self.width, 16

    def park_pointer(self):
        x, y = self.point(300, 150)
        self.display.xdotool("mousemove", "--sync", x, y)

    def click_line(self, column):
        x, y = self.point(column, 150)
        self.display.xdotool("mousemove", "--sync", x, y, "click", "1")
        time.sleep(0.2)

    def wait_for_calibration(self):
        wait_for(lambda: self.caption().endswith("Wellenlängenmessung"), "the calibration")

    def calibrate(self):
        self.start_evaluation()
        self.click_line(200)
        self.click_line(350)
        self.wait_for_calibration()

    def cpu_seconds(self):
        with open(f"/proc/{self.process.pid}/stat") as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS

    def cpu_seconds_of_threads(self):
        """The same from the scheduler's nanosecond counts of the live threads, finer than the
        10 ms steps of /proc/PID/stat."""
        total = 0
        for thread in os.listdir(f"/proc/{self.process.pid}/task"):
            with open(f"/proc/{self.process.pid}/task/{thread}/schedstat") as schedstat:
                total += int(schedstat.read().split()[0])
        return total / 1e9

    def status_value(self, key):
        with open(f"/proc/{self.process.pid}/status") as status:
            for line in status:
                if line.startswith(key + ":"):
                    return int(line.split()[1])
        raise RuntimeError(f"no {key} in /proc/{self.process.pid}/status")

    def wake_ups(self):
        """Context switches of all live threads: each wake-up from sleep ends in one."""
        total = 0
        for thread in os.listdir(f"/proc/{self.process.pid}/task"):
            with open(f"/proc/{self.process.pid}/task/{thread}/status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches:",
                                        "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        return total

    def tick_counts(self):
        self.process.send_signal(signal.SIGUSR1)
        words = self.process.stdout.readline().split()
        return {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}

    def measure(self, action, with_ticks=False):
        before_cpu, before_threads = self.cpu_seconds(), self.cpu_seconds_of_threads()
        before_wake_ups = self.wake_ups()
        before = time.monotonic()
        before_ticks = self.tick_counts() if with_ticks else None
        action()
        after_ticks = self.tick_counts() if with_ticks else None
        seconds = time.monotonic() - before
        figures = {"cpu_percent": 100.0 * (self.cpu_seconds() - before_cpu) / seconds,
                   "cpu_percent_schedstat":
                       100.0 * (self.cpu_seconds_of_threads() - before_threads) / seconds,
                   "wake_ups_per_second": (self.wake_ups() - before_wake_ups) / seconds,
                   "seconds": seconds}
        if with_ticks:
            moves = after_ticks["moves"] - before_ticks["moves"]
            figures["ticks_per_second"] = (after_ticks["ticks"] - before_ticks["ticks"]) / seconds
            figures["moves_followed"] = moves
            for count in ("repaints", "painted_widgets"):
                figures[f"{count}_per_second"] = (after_ticks[count] - before_ticks[count]) / seconds
            if moves:
                figures["mean_move_to_tick_us"] = (
                    after_ticks["total_delay_us"] - before_ticks["total_delay_us"]) / moves
                figures["max_move_to_tick_us"] = after_ticks["max_delay_us"]
        return figures

    def move_pointer_for(self, seconds, moves_per_second):
        """Moves the pointer a column at a time over the drawing, on a fixed schedule; returns
        the moves made a second."""
        steps = int(seconds * moves_per_second)
        started = time.monotonic()
        for step in paced_steps(steps, moves_per_second):
            self.display.screen.move_pointer(*self.point(*pointer_column_and_row(step)))
        return steps / (time.monotonic() - started)


def idle_empty_timer(display, build):
    """The same kind of window with nothing but an empty 1 ms timer: what idling costs when
    the timer never rests."""
    program = Program(display, [os.path.join(build, "bench", "minimal_window"), "ticking"],
                      build)
    try:
        time.sleep(QUIET_BEFORE_MEASURING)
        emit("idle/empty-1ms-timer", **program.measure(lambda: time.sleep(MEASURE_SECONDS)))
    finally:
        program.close()


def idle_states(display, build, sample):
    """The program left alone in each of its states, the pointer resting over the drawing."""
    program = Program(display, [os.path.join(build, "spektrum")], sample)

    def idle(state):
        time.sleep(QUIET_BEFORE_MEASURING)
        emit(f"idle/{state}", **program.measure(lambda: time.sleep(IDLE_STATE_SECONDS)))

    try:
        program.park_pointer()
        idle("startup-text")
        program.start_evaluation()
        program.park_pointer()
        idle("before-calibration")
        x, y = program.point(200, 150)
        display.xdotool("mousemove", "--sync", x, y, "mousedown", "1")
        idle("button-held")
        display.xdotool("mouseup", "1")
        time.sleep(0.2)
        program.click_line(350)
        program.wait_for_calibration()
        program.park_pointer()
        idle("calibrated")
        screen_delay(display, program)
    finally:
        program.close()


def screen_delay(display, program):
    """From a pointer movement to the status bar's new text on screen: each movement is to a
    new column, so the wavelength shown changes."""
    band = program.status_band()
    delays_ms = []
    for move in range(SCREEN_DELAY_MOVES):
        time.sleep(0.05)
        before = display.screen.read(*band)
        started = time.monotonic_ns()
        display.screen.move_pointer(*program.point(400 + 3 * move, 150))
        deadline = started + 2e9
        while display.screen.read(*band) == before:
            if time.monotonic_ns() > deadline:
                raise RuntimeError("the status bar did not follow the pointer")
            time.sleep(SCREEN_POLL_SECONDS)
        delays_ms.append((time.monotonic_ns() - started) / 1e6)
    emit("screen-delay/spektrum", median_ms=statistics.median(delays_ms), max_ms=max(delays_ms),
         moves=len(delays_ms))


def moving(display, build, sample):
    """The program calibrated, the empty 1 ms timer window and that window showing the pointer's
    column in a status label, each under the same pointer motion, in turn first, repeated;
    medians of the repetitions."""
    programs = {
        "spektrum": ([os.path.join(build, "spektrum")], sample, True),
        "empty-1ms-timer": ([os.path.join(build, "bench", "minimal_window"), "ticking"], build,
                            False),
        "qt-status-text": ([os.path.join(build, "bench", "minimal_window"), "following"], build,
                           False)}
    runs = {}
    for repetition in range(MOVING_REPETITIONS):
        for rate in MOVES_PER_SECOND:
            names = list(programs)
            names = names[repetition % len(names):] + names[:repetition % len(names)]
            for name in names:
                argv, folder, calibrated = programs[name]
                program = Program(display, argv, folder)
                try:
                    if calibrated:
                        program.calibrate()
                    program.park_pointer()
                    time.sleep(QUIET_BEFORE_MEASURING)
                    made = {}
                    figures = program.measure(lambda: made.update(
                        rate=program.move_pointer_for(MOVING_SECONDS, rate)))
                    figures["moves_per_second"] = made["rate"]
                    runs.setdefault((name, rate), []).append(figures)
                finally:
                    program.close()
    for (name, rate), figures in runs.items():
        emit(f"moving/{name}/{rate}",
             **{key: statistics.median(run[key] for run in figures) for key in figures[0]},
             cpu_percent_all=[run["cpu_percent"] for run in figures])


def ticks(display, build, sample):
    """The timer's ticks, counted by the probe built into a copy of the program."""
    program = Program(display, [os.path.join(build, "bench", "spektrum-probe"), "ticks"], sample)
    try:
        program.calibrate()
        program.park_pointer()
        time.sleep(QUIET_BEFORE_MEASURING)
        emit("ticks/idle", **program.measure(lambda: time.sleep(MEASURE_SECONDS), True))
        emit("ticks/moving", **program.measure(
            lambda: program.move_pointer_for(MEASURE_SECONDS, MOVES_PER_SECOND[0]), True))
    finally:
        program.close()


def settled_band(display, argv, band):
    """The band as the program shows it once it has long finished starting."""
    process = start(argv, env=display.environment(), stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
    try:
        time.sleep(SETTLE_SECONDS)
        pixels = display.screen.read(*band)
    finally:
        stop(process)
    # Text is dark; a band without any dark pixel means the screen is laid out differently.
    if not any(pixels[i] < 80 and pixels[i + 1] < 80 and pixels[i + 2] < 80
               for i in range(0, len(pixels), 4)):
        raise RuntimeError(f"no text in the screen band {band} of {argv[0]}")
    return pixels


def first_frame_ms(display, argv, band, settled):
    while display.screen.read(*band) == settled:  # the last run's window is still there
        time.sleep(0.01)
    started = time.monotonic_ns()
    process = start(argv, env=display.environment(), stdout=subprocess.DEVNULL,
                    stderr=subprocess.DEVNULL)
    try:
        deadline = started + 30e9
        while display.screen.read(*band) != settled:
            if time.monotonic_ns() > deadline or process.poll() is not None:
                raise RuntimeError(f"{argv[0]} showed no first frame")
            time.sleep(SCREEN_POLL_SECONDS)
        return (time.monotonic_ns() - started) / 1e6
    finally:
        stop(process)


def startup(display, build):
    """From just before the process starts to the first frame on screen that shows the
    window's text as it stays; the two programs alternate, each first in turn."""
    programs = {"spektrum": [os.path.join(build, "spektrum")],
                "minimal-window": [os.path.join(build, "bench", "minimal_window")]}
    settled = {name: settled_band(display, argv, STARTUP_BANDS[name])
               for name, argv in programs.items()}
    times = {name: [] for name in programs}
    for run in range(STARTUP_RUNS + STARTUP_WARM_UP_RUNS):
        names = list(programs) if run % 2 == 0 else list(reversed(programs))
        for name in names:
            elapsed = first_frame_ms(display, programs[name], STARTUP_BANDS[name],
                                     settled[name])
            if run >= STARTUP_WARM_UP_RUNS:  # the first runs fill the font caches
                times[name].append(elapsed)
    for name, values in times.items():
        emit(f"startup/{name}", median_ms=statistics.median(values), min_ms=min(values),
             max_ms=max(values), runs=len(values))
    emit("startup/ratio", median_of_pairs=statistics.median(
        own / minimal for own, minimal in zip(times["spektrum"], times["minimal-window"])))


def memory(display, build, data):
    program = Program(display, [os.path.join(build, "spektrum")], os.path.join(data, "largest"))
    try:
        started = program.status_value("VmHWM")
        program.start_evaluation()
        emit("memory/spektrum", started_kb=started, after_run_kb=program.status_value("VmHWM"),
             rss_after_run_kb=program.status_value("VmRSS"))
    finally:
        program.close()


def main():
    build, data = (os.path.abspath(path) for path in sys.argv[1:3])
    with tempfile.TemporaryDirectory() as runtime_folder:
        os.chmod(runtime_folder, 0o700)
        display = Display(runtime_folder)
        try:
            startup(display, build)
            sample = os.path.join(data, "sample")
            idle_empty_timer(display, build)
            idle_states(display, build, sample)
            moving(display, build, sample)
            ticks(display, build, sample)
            memory(display, build, data)
        finally:
            display.close()


if __name__ == "__main__":
    main()
