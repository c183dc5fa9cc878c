"""A private X display (Xvfb with openbox) and the outside view of a program's windows on it:
input through xdotool, captions and geometry through xprop and xwininfo, screenshots through
ImageMagick's import."""

import ctypes
import os
import re
import signal
import subprocess
import time

from images import parse_ppm

SCREEN_WIDTH = 1280
SCREEN_HEIGHT = 800
POLL_INTERVAL = 0.05
DEFAULT_TIMEOUT = 10.0

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A test runner that kills this script on a timeout must not leave servers behind.
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def start_child(argv, before_exec=None, **kwargs):
    """Starts `argv`; `before_exec`, when given, runs in the child just before the program."""
    def prepare():
        _die_with_parent()
        if before_exec is not None:
            before_exec()

    return subprocess.Popen(argv, preexec_fn=prepare, **kwargs)


def stop_child(process, grace=3.0):
    """Ends `process` if it still runs and returns its exit code."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return process.returncode


class PollTimeout(AssertionError):
    pass


def poll(check, what, timeout=DEFAULT_TIMEOUT):
    """Calls `check` every 50 ms until it returns a true value, which it returns. After `timeout`
    seconds fails with `what` and, if the check returned a string, its last complaint."""
    deadline = time.monotonic() + timeout
    while True:
        result = check()
        if result and not isinstance(result, str):
            return result
        if time.monotonic() > deadline:
            detail = f": {result}" if isinstance(result, str) and result else ""
            raise PollTimeout(f"gave up waiting after {timeout:g} s for {what}{detail}")
        time.sleep(POLL_INTERVAL)


OPENBOX_ATTEMPTS = 3


class OpenboxEnded(RuntimeError):
    pass


class XSession:
    """Xvfb on a display number that the server picks itself, with openbox managing it."""

    def __init__(self, runtime_dir):
        self.runtime_dir = runtime_dir
        self.xvfb = None
        self.openbox = None
        self.display = None

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()

    def _start(self):
        read_end, write_end = os.pipe()
        try:
            self.xvfb = start_child(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24", "-nolisten", "tcp"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write_end)
            write_end = None
            with os.fdopen(read_end, "r") as announcement:
                read_end = None
                number = announcement.readline().strip()
        finally:
            for fd in (read_end, write_end):
                if fd is not None:
                    os.close(fd)
        if not number.isdigit():
            raise RuntimeError("Xvfb did not report a display number")
        self.display = f":{number}"
        # On a loaded machine openbox has now and then ended at once with exit code 1; it is
        # started again, and its own words are kept for the failure if it never comes up.
        for attempt in range(OPENBOX_ATTEMPTS):
            log_path = os.path.join(self.runtime_dir, "openbox-errors.txt")
            with open(log_path, "wb") as log:
                self.openbox = start_child(["openbox", "--sm-disable"], env=self.environment(),
                                           stdout=subprocess.DEVNULL, stderr=log)
            try:
                poll(self._window_manager_ready, "openbox to manage the display")
                return
            except OpenboxEnded as ended:
                with open(log_path, encoding="utf-8", errors="replace") as log:
                    said = log.read().strip()
                if attempt + 1 == OPENBOX_ATTEMPTS:
                    raise RuntimeError(f"{ended}; it said: {said or 'nothing'}") from None

    def close(self):
        for process in (self.openbox, self.xvfb):
            if process is not None:
                stop_child(process)

    def environment(self, **extra):
        env = dict(os.environ, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime_dir)
        env.pop("WAYLAND_DISPLAY", None)
        env.update(extra)
        return env

    def _window_manager_ready(self):
        if self.openbox.poll() is not None:
            raise OpenboxEnded(f"openbox ended with exit code {self.openbox.returncode}")
        return "window id #" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False)

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.environment(), capture_output=True, check=False)
        if check and result.returncode != 0:
            raise RuntimeError(f"{' '.join(argv)} failed: {result.stderr.decode(errors='replace').strip()}")
        return result.stdout.decode("utf-8", errors="replace")

    def xdotool(self, *args):
        return self.run(["xdotool", *args])

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def click_at(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y), "click", "1")

    def press_at(self, x, y):
        """A left click held like a person's, so that the program's ticks see the press."""
        self.xdotool("mousemove", "--sync", str(x), str(y), "mousedown", "1", "sleep", "0.1", "mouseup", "1")

    def frame_extents(self, window):
        """(left, right, top, bottom) of the frame the window manager put around the window."""
        out = self.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
        numbers = [int(n) for n in re.findall(r"\d+", out.split("=", 1)[-1])]
        if len(numbers) != 4:
            raise AssertionError(f"no frame extents for window {window}: {out.strip()}")
        return tuple(numbers)

    def move_pointer(self, x, y):
        self.xdotool("mousemove", "--sync", str(x), str(y))

    def visible_windows(self, window_class):
        out = self.run(["xdotool", "search", "--onlyvisible", "--class", window_class], check=False)
        return [int(line) for line in out.split()]

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def caption(self, window):
        """The window's title as UTF-8 text; None once the window is gone."""
        result = subprocess.run(["xdotool", "getwindowname", str(window)], env=self.environment(),
                                capture_output=True, check=False)
        return result.stdout.decode("utf-8").rstrip("\n") if result.returncode == 0 else None

    def geometry(self, window):
        """(left, top, width, height) of the window's own area on the screen, frame excluded."""
        out = self.run(["xwininfo", "-id", str(window)])
        value = {key: int(re.search(rf"{key}:\s+(-?\d+)", out).group(1))
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return (value["Absolute upper-left X"], value["Absolute upper-left Y"], value["Width"], value["Height"])

    def window_state(self, window):
        return self.run(["xprop", "-id", str(window), "_NET_WM_STATE"], check=False)

    def screenshot(self):
        result = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                                env=self.environment(), capture_output=True, check=True)
        return parse_ppm(result.stdout)

    def save_screenshot(self, path):
        self.run(["import", "-window", "root", path])
