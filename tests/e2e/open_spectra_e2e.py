#!/usr/bin/env python3
"""Own spectra as a person opens them: "Aktion → Spektren öffnen…" worked with the keyboard on a
real X display, then Ctrl+R; and the same two files given on the command line.

Usage: open_spectra_e2e.py PROGRAM"""

import os
import sys
import tempfile

from fits import write_fits16
from pic import write_pic
from program import CALIBRATION_TITLE, RunningProgram
from suite import run_steps, screen_kept_on_failure, step
from xsession import XSession, poll

# The first profile's colour after the evaluation's 16-colour palette.
FIRST_CURVE = (252, 40, 40)
WIDTH, HEIGHT = 300, 200


def spectrum(line_column):
    """A bright continuum with one dark line, the same in every row."""
    def pixel(column, row):
        return 40000 - (15000 if abs(column - line_column) < 4 else 0) + (row % 3)
    return pixel


def expect_plotted(session, app):
    session.key("ctrl+r")
    app.wait_for_caption(CALIBRATION_TITLE)
    assert not app.other_windows(), "Start opened a message box"
    poll(lambda: app.drawing_area().count_of(FIRST_CURVE) > WIDTH // 2 or "no first curve",
         "the first profile drawn across its columns")


def through_the_dialog(session, program, folder, east, west):
    with RunningProgram(session, program, folder) as app:
        app.wait_for_main_window()
        session.key("a")
        step("Ctrl+O opens the dialog; both files are typed into their fields")
        session.key("ctrl+o")
        dialog = app.wait_for_other_window('the dialog "Spektren öffnen"')
        assert session.caption(dialog) == "Spektren öffnen", f'caption "{session.caption(dialog)}"'
        session.key("alt+o")
        session.type_text(east)
        session.key("Tab")
        session.key("alt+w")
        session.type_text(west)
        session.key("Tab")
        step("Übernehmen (Alt+B) closes it; Ctrl+R plots the chosen files")
        session.key("alt+b")
        app.wait_until_only_main_window("the dialog to close")
        expect_plotted(session, app)
        session.key("ctrl+c")
        assert app.wait_for_exit() == 0


def on_the_command_line(session, program, folder, east, west):
    step("spektrum OST WEST: Ctrl+R plots the two files given")
    with RunningProgram(session, program, folder, [east, west]) as app:
        app.wait_for_main_window()
        session.key("a")
        expect_plotted(session, app)
        session.key("ctrl+c")
        assert app.wait_for_exit() == 0


def both_ways(program):
    with tempfile.TemporaryDirectory(prefix="spektrum-e2e-") as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        folder = os.path.join(work, "eigene")
        os.mkdir(folder)
        east = os.path.join(folder, "ost.fits")
        west = os.path.join(folder, "west.pic")
        write_fits16(east, WIDTH, HEIGHT, spectrum(100))
        write_pic(west, WIDTH, HEIGHT, spectrum(104))
        with XSession(runtime) as session, screen_kept_on_failure(session, "e2e-open-spectra-failure.png"):
            through_the_dialog(session, program, folder, east, west)
            on_the_command_line(session, program, folder, east, west)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    run_steps(both_ways, os.path.abspath(sys.argv[1]))


if __name__ == "__main__":
    main()
