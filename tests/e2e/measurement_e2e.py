#!/usr/bin/env python3
"""The measurement as a pupil makes it, with real input events on a real X display: the sample
spectra evaluated, the two O2 lines clicked, Ctrl+M with the pointer on each Fe line, and the log
saved from its own window with Ctrl+S; the saved CSV holds both lines once each, however often
Ctrl+M was pressed, and their mean speed.

Usage: measurement_e2e.py PROGRAM SAMPLE_DATA_TOOL"""

import csv
import os
import subprocess
import sys
import tempfile

from images import WHITE
from program import MEASURING_TITLE, RunningProgram
from suite import run_steps, screen_kept_on_failure, step
from xsession import XSession, poll

LOG_TITLE = "Messprotokoll"
GENERATED_SPEED_KM_S = 2.0


def stated_columns(tool, folder):
    """The generator's own list: {(file, line): column}."""
    listing = subprocess.run([tool, folder], check=True, capture_output=True, text=True).stdout
    columns = {}
    for row in listing.splitlines():
        name, rest = row.split(None, 1)
        line, column = rest.rsplit("Spalte", 1)
        columns[(name, line.strip())] = float(column)
    return columns


def window_titled(session, app, title):
    for window in app.other_windows():
        if session.caption(window) == title:
            return window
    return None


def measure_at(session, app, column):
    app.session.move_pointer(app.client[0] + column, app.client[1] + 200)
    session.key("ctrl+m")
    log = poll(lambda: window_titled(session, app, LOG_TITLE) or "no log window yet",
               "the log window")
    # The main window keeps the keyboard, so the next Ctrl+M reaches it too.
    poll(lambda: session.active_window() == app.window or "the log window took the focus",
         "the main window still active")
    # ...and yet the log stays in sight: over the white drawing, not behind the maximised window.
    poll(lambda: log_in_sight(session, log) or "the log window is hidden behind the main window",
         "the log window on screen")
    return log


def log_in_sight(session, log):
    left, top, width, height = session.geometry(log)
    return not session.screenshot().crop(left, top, width, height).is_all(WHITE)


def question_over(session, app, log):
    """The question about the log's unsaved rows, once it has the focus; it carries the log's
    title, so it is the one window so titled that is not the log."""
    def focused_question():
        questions = [window for window in app.other_windows()
                     if window != log and session.caption(window) == LOG_TITLE]
        if len(questions) != 1:
            return f"{len(questions)} questions"
        return questions[0] if session.active_window() == questions[0] else "it has no focus yet"

    return poll(focused_question, "the question about the unsaved log")


def unsaved_rows_are_asked_about(session, app, log):
    """The window frame's close and Ctrl+C each ask; Escape answers "Abbrechen", and the program
    goes on measuring with the log as it was."""
    for way_out in ("alt+F4", "ctrl+c"):
        session.xdotool("windowactivate", "--sync", str(app.window))
        poll(lambda: session.active_window() == app.window or "the main window is not active",
             "the main window active")
        session.key(way_out)
        question = question_over(session, app, log)
        session.key("Escape")
        poll(lambda: question not in app.other_windows() or "the question is still open",
             f"the question after {way_out} to close")
        app.assert_running()
        assert log in app.other_windows(), f"after {way_out} and Escape the log window is gone"
        assert app.caption() == MEASURING_TITLE, f'caption "{app.caption()}"'


def save_log(session, app, log, path):
    session.xdotool("windowactivate", "--sync", str(log))
    poll(lambda: session.active_window() == log or "the log window is not active",
         "the log window active")
    session.key("ctrl+s")
    dialog = poll(lambda: window_titled(session, app, "Messprotokoll speichern") or "no dialog yet",
                  'the dialog "Messprotokoll speichern"')
    poll(lambda: session.active_window() == dialog or "the dialog has no focus", "the dialog's focus")
    session.type_text(path)
    session.key("Return")

    def saved_rows():
        try:
            with open(path, newline="", encoding="utf-8") as table:
                return list(csv.reader(table)) or "an empty file"
        except OSError as error:
            return str(error)

    return poll(saved_rows, "the saved log")


def run(program, tool):
    with tempfile.TemporaryDirectory(prefix="spektrum-measure-e2e-") as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        folder = os.path.join(work, "messung")
        os.mkdir(folder)
        columns = stated_columns(tool, folder)
        with (XSession(runtime) as session, RunningProgram(session, program, folder) as app,
              screen_kept_on_failure(session, "measurement-e2e-failure.png")):
            app.wait_for_main_window()
            session.key("a")
            step("Ctrl+R and two clicks on the O2 lines")
            app.calibrate([round(columns[("randlin1.pic", line)])
                           for line in ("O2 630.2005", "O2 630.2764")])

            step("Ctrl+M with the pointer on each Fe line, in the east spectrum")
            log = None
            for line in ("Fe I 630.1501", "Fe I 630.2494"):
                log = measure_at(session, app, round(columns[("randlin1.pic", line)]) + 3)
            assert app.caption() == MEASURING_TITLE, f'caption "{app.caption()}"'

            step("Ctrl+M again and again on the same line (as a key held down repeats it)")
            session.xdotool("key", "--clearmodifiers", "--repeat", "4", "--delay", "40",
                            "ctrl+m")

            step("the frame's close and Ctrl+C ask about the unsaved rows; Escape keeps the program")
            unsaved_rows_are_asked_about(session, app, log)
            measure_at(session, app, round(columns[("randlin1.pic", "Fe I 630.2494")]) + 3)

            step("Ctrl+S in the log window saves it as CSV")
            records = save_log(session, app, log, os.path.join(folder, "protokoll.csv"))
            if os.environ.get("SPEKTRUM_E2E_SHOT"):
                session.save_screenshot(os.environ["SPEKTRUM_E2E_SHOT"])
            header = records[0]
            assert header[0] == "line" and header[7] == "v_km_s", f"header {header}"
            names = [record[0] if record else "" for record in records[1:]]
            names = names[:names.index("mean")]
            # A repeat of the same measurement is no new row: it would weigh that line
            # again and shrink the mean's uncertainty.
            assert names == ["Fe I 630.1501", "Fe I 630.2494"], f"rows {names}"
            mean = next(record for record in records if record and record[0] == "mean")
            speed = float(mean[7])
            assert abs(speed - GENERATED_SPEED_KM_S) <= 0.01 * GENERATED_SPEED_KM_S, (
                f"mean speed {speed} km/s")
            print(f"mean speed {speed} km/s")

            step("with the log saved, Ctrl+C ends the program at once, without a question")
            session.xdotool("windowactivate", "--sync", str(app.window))
            session.key("ctrl+c")
            code = app.wait_for_exit()
            assert code == 0, f"exit code {code}; output:\n{app.output()}"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    run_steps(run, os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]))


if __name__ == "__main__":
    main()
