"""The spektrum program as a separate process on an XSession, seen only from outside."""

import os
import subprocess

from images import WHITE
from xsession import poll, start_child, stop_child

WINDOW_CLASS = "spektrum"
STATUS_BAR_HEIGHT = 22
CALIBRATION_TITLE = "spektrum: Eichung des Spektrums"
MEASURING_TITLE = "spektrum: Wellenlängenmessung"


# States of a thread in /proc that wait for something, as a program blocked in its event loop's
# poll does; a starved thread waiting for the processor shows R.
SLEEPING = frozenset("SDI")
# Consecutive samples, the poll's interval apart, that must agree.
IDLE_SAMPLES = 4


def _threads_and_switches(pid):
    """The states of the process's threads and how often they have been switched out, in sum:
    a thread that slept all the while between two readings leaves the sum as it was."""
    states, switches = set(), 0
    for thread in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{thread}/status") as status:
                fields = dict(line.split(":", 1) for line in status.read().splitlines())
        except FileNotFoundError:
            continue  # a thread that ended since the listing
        states.add(fields["State"].split()[0])
        switches += int(fields["voluntary_ctxt_switches"]) + int(fields["nonvoluntary_ctxt_switches"])
    return frozenset(states), switches


class RunningProgram:
    def __init__(self, session, executable, folder, arguments=(), window_class=WINDOW_CLASS,
                 error_output_closed=False, **environment):
        """Starts `executable` with `arguments` in `folder`; `window_class`: the class its windows
        carry; `error_output_closed`: started without a standard error (as some launchers do), its
        output alone in the log; `environment`: variables to set for the program besides the
        session's."""
        self.session = session
        self.window_class = window_class
        self.folder = folder
        self.log_path = os.path.join(folder, "program-output.txt")
        with open(self.log_path, "wb") as log:
            self.process = start_child([executable, *arguments], cwd=folder, stdout=log,
                                       stderr=None if error_output_closed else subprocess.STDOUT,
                                       before_exec=(lambda: os.close(2)) if error_output_closed else None,
                                       env=session.environment(QT_QPA_PLATFORM="xcb", **environment))
        self.window = None
        self.client = None  # (left, top, width, height) on the screen

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        stop_child(self.process)

    def output(self):
        with open(self.log_path, encoding="utf-8", errors="replace") as log:
            return log.read()

    def assert_running(self):
        if self.process.poll() is not None:
            raise AssertionError(f"the program ended with exit code {self.process.returncode}; "
                                 f"its output:\n{self.output()}")

    def windows(self):
        self.assert_running()
        return self.session.visible_windows(self.window_class)

    def wait_for_main_window(self):
        """The one window the program shows at start, once it is maximised and painted."""
        def single_maximised_window():
            windows = self.windows()
            if len(windows) != 1:
                return f"{len(windows)} windows"
            state = self.session.window_state(windows[0])
            if "_NET_WM_STATE_MAXIMIZED_VERT" not in state or "_NET_WM_STATE_MAXIMIZED_HORZ" not in state:
                return "the window is not maximised"
            return windows[0]

        self.window = poll(single_maximised_window, "the main window")
        self.client = poll(self._find_client_area, "the white client area below the menu bar")
        return self.window

    def _find_client_area(self):
        # Below the menu bar the client area reaches to the window's bottom edge; its right end
        # stays white whatever the drawing, since nothing the program draws reaches that far.
        left, top, width, height = self.session.geometry(self.window)
        shot = self.session.screenshot()
        x = left + width - 3
        for y in range(top, top + height - 5):
            if all(shot.pixel(x, y + i) == WHITE for i in range(5)):
                return (left, y, width, top + height - y)
        return "no white rows in the window"

    @property
    def graph_height(self):
        """Rows of the drawing area above the status bar."""
        return self.client[3] - STATUS_BAR_HEIGHT

    def drawing_area(self, shot=None):
        shot = shot or self.session.screenshot()
        left, top, width, _ = self.client
        return shot.crop(left, top, width, self.graph_height)

    def wait_for_white_drawing_area(self):
        poll(lambda: self.drawing_area().is_all(WHITE) or "the drawing area is not white",
             "a white drawing area")

    def caption(self):
        return self.session.caption(self.window)

    def wait_for_caption(self, expected):
        def shows_expected():
            caption = self.caption()
            return caption == expected or f'the caption reads "{caption}"'

        poll(shows_expected, f'the caption "{expected}"')

    def other_windows(self):
        return [w for w in self.windows() if w != self.window]

    def wait_for_other_window(self, what):
        """A new window of the program (a dialog or message box), once it has the focus."""
        def focused_new_window():
            others = self.other_windows()
            if len(others) != 1:
                return f"{len(others)} other windows"
            return others[0] if self.session.active_window() == others[0] else "it has no focus yet"

        return poll(focused_new_window, what)

    def wait_until_only_main_window(self, what):
        poll(lambda: not self.other_windows() or "another window is still open", what)

    def click_client(self, x, y):
        """A left click at (x, y) of the client area."""
        self.session.click_at(self.client[0] + x, self.client[1] + y)

    def calibrate(self, o2_columns, row=200):
        """Ctrl+R, then a click on the drawing at each of the two O2 lines' client columns, and
        the caption of the wavelength measurement that follows the calibration."""
        self.session.key("ctrl+r")
        self.wait_for_caption(CALIBRATION_TITLE)
        for column in o2_columns:
            self.click_client(column, row)
        self.wait_for_caption(MEASURING_TITLE)

    def wait_until_idle(self):
        """Until every thread of the program has slept through a few samples: it has then handled
        the input sent so far and handed its repaints to the X server. A fixed pause is not
        enough for a program starved of the processor."""
        samples = []

        def idle():
            self.assert_running()
            samples.append(_threads_and_switches(self.process.pid))
            del samples[:-IDLE_SAMPLES]
            return (len(samples) == IDLE_SAMPLES and len({switches for _, switches in samples}) == 1 and
                    all(states <= SLEEPING for states, _ in samples)) or "the program is busy"

        poll(idle, "the program to be idle")

    def wait_for_exit(self, timeout=10.0):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"the program still runs {timeout:g} s later") from None
