#!/usr/bin/python3
"""Measurements of the running program on a private X display (Xvfb with openbox): start-up
time against a minimal Qt window, CPU time and timer ticks while idle and while the pointer
moves in the calibrated state (against a window with an empty 1 ms timer), and peak resident
memory after an evaluation run on the largest images. Prints one JSON object per figure.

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

SCREEN = (1280, 800)
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
STARTUP_RUNS = 15
MEASURE_SECONDS = 10.0
QUIET_BEFORE_MEASURING = 1.5
MOVE_STEP_SECONDS = 0.01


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

    def close(self):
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
        self.left, self.top = self._position()

    def _window(self):
        if self.process.poll() is not None:
            raise RuntimeError(f"the program ended with code {self.process.returncode}")
        found = self.display.xdotool("search", "--onlyvisible", "--pid", self.process.pid).split()
        return found[0] if found else None

    def _position(self):
        shell = dict(line.split("=", 1) for line in
                     self.display.xdotool("getwindowgeometry", "--shell", self.window).split())
        return int(shell["X"]), int(shell["Y"])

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

    def calibrate(self):
        self.start_evaluation()
        for column in (200, 350):
            x, y = self.point(column, 150)
            self.display.xdotool("mousemove", "--sync", x, y, "click", "1")
            time.sleep(0.2)
        wait_for(lambda: self.caption().endswith("Wellenlängenmessung"), "the calibration")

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

    def tick_counts(self):
        self.process.send_signal(signal.SIGUSR1)
        words = self.process.stdout.readline().split()
        return {words[i]: int(words[i + 1]) for i in range(0, len(words), 2)}

    def measure(self, action, with_ticks):
        before_cpu, before_threads = self.cpu_seconds(), self.cpu_seconds_of_threads()
        before = time.monotonic()
        before_ticks = self.tick_counts() if with_ticks else None
        action()
        after_ticks = self.tick_counts() if with_ticks else None
        seconds = time.monotonic() - before
        figures = {"cpu_percent": 100.0 * (self.cpu_seconds() - before_cpu) / seconds,
                   "cpu_percent_schedstat":
                       100.0 * (self.cpu_seconds_of_threads() - before_threads) / seconds,
                   "seconds": seconds}
        if with_ticks:
            moves = after_ticks["moves"] - before_ticks["moves"]
            figures["ticks_per_second"] = (after_ticks["ticks"] - before_ticks["ticks"]) / seconds
            figures["moves_followed"] = moves
            if moves:
                figures["mean_move_to_tick_us"] = (
                    after_ticks["total_delay_us"] - before_ticks["total_delay_us"]) / moves
                figures["max_move_to_tick_us"] = after_ticks["max_delay_us"]
        return figures

    def move_pointer_for(self, seconds):
        steps = int(seconds / MOVE_STEP_SECONDS)
        chain = []
        for step in range(steps):
            x, y = self.point(220 + step % 100, 150 + step % 7)
            chain += ["mousemove", x, y, "sleep", MOVE_STEP_SECONDS]
        self.display.xdotool(*chain)


def idle_and_moving(display, name, argv, folder, with_ticks):
    program = Program(display, argv, folder)
    try:
        program.calibrate()
        x, y = program.point(300, 150)
        display.xdotool("mousemove", "--sync", x, y)
        time.sleep(QUIET_BEFORE_MEASURING)
        emit(f"idle/{name}", **program.measure(lambda: time.sleep(MEASURE_SECONDS), with_ticks))
        emit(f"moving/{name}",
             **program.measure(lambda: program.move_pointer_for(MEASURE_SECONDS), with_ticks))
    finally:
        program.close()


def idle_empty_timer(display, build):
    """The same kind of window with nothing but an empty 1 ms timer: what idling costs when
    the timer never rests."""
    program = Program(display, [os.path.join(build, "bench", "minimal_window"), "ticking"],
                      build)
    try:
        time.sleep(QUIET_BEFORE_MEASURING)
        emit("idle/empty-1ms-timer",
             **program.measure(lambda: time.sleep(MEASURE_SECONDS), with_ticks=False))
    finally:
        program.close()


def first_frame_ms(display, argv):
    started = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    result = subprocess.run(argv, env=display.environment(), capture_output=True, text=True,
                            timeout=30, preexec_fn=die_with_parent)
    if result.returncode != 0 or not result.stdout.strip().isdigit():
        raise RuntimeError(f"{argv[0]} printed no time: {result.stderr.strip()}")
    return (int(result.stdout) - started) / 1e6


def startup(display, build):
    programs = {"spektrum": [os.path.join(build, "bench", "spektrum-probe"), "first-paint"],
                "minimal-window": [os.path.join(build, "bench", "minimal_window")]}
    times = {name: [] for name in programs}
    for run in range(STARTUP_RUNS + 2):
        for name, argv in programs.items():
            elapsed = first_frame_ms(display, argv)
            if run >= 2:  # the first runs fill the caches of the font configuration
                times[name].append(elapsed)
    for name, values in times.items():
        emit(f"startup/{name}", median_ms=statistics.median(values), runs=len(values))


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
            idle_and_moving(display, "spektrum", [os.path.join(build, "spektrum")], sample, False)
            idle_and_moving(display, "probe", [os.path.join(build, "bench", "spektrum-probe"),
                                               "ticks"], sample, True)
            memory(display, build, data)
        finally:
            display.close()


if __name__ == "__main__":
    main()
