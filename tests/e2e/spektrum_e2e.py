#!/usr/bin/env python3
"""The program as a person meets it: started in a folder of spectra on a real X display, driven
only by key presses and mouse clicks, checked by its window captions, screenshots and the files
it saves.

Usage: spektrum_e2e.py PROGRAM"""

import os
import sys
import tempfile

from fixture import O2_COLUMNS, background_image, fixture_folder
from images import read_bmp
from plot_check import check_dots, check_plot
from plot_model import EvaluationModel
from program import CALIBRATION_TITLE, RunningProgram
from suite import run_steps, screen_kept_on_failure, step
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH, XSession, poll

PROGRAM_NAME = "spektrum"
FAILED_RUN_TITLE = f"{PROGRAM_NAME}: numerische Auswertung von der Bilder"


def frame_top(session, window):
    return session.frame_extents(window)[2]


def check_start(session, app):
    step("start: a maximised window below the title bar, its caption, the start-up text")
    window = app.wait_for_main_window()
    left, top, width, height = session.geometry(window)
    title_bar = frame_top(session, window)
    assert title_bar > 0, "openbox gave the window no title bar"
    assert (left, top, width, height) == (0, title_bar, SCREEN_WIDTH, SCREEN_HEIGHT - title_bar), (
        f"window at {width} x {height} + {left} + {top}, screen {SCREEN_WIDTH} x {SCREEN_HEIGHT}, "
        f"title bar {title_bar} rows")
    assert app.caption() == PROGRAM_NAME, f'caption "{app.caption()}"'
    poll(lambda: app.drawing_area().count_darker_than(300) > 1000 or "hardly any dark pixels",
         "the start-up text in the drawing area")

    step("a character key clears the start-up text")
    session.key("a")
    app.wait_for_white_drawing_area()


def calibrate(session, app):
    step("Ctrl+R starts the evaluation; two clicks on the O2 lines calibrate the wavelength axis")
    app.calibrate(O2_COLUMNS)


def file_dialog(session, app, shortcut, title, path):
    session.key(shortcut)
    dialog = app.wait_for_other_window(f'the dialog "{title}"')
    assert session.caption(dialog) == title, f'dialog caption "{session.caption(dialog)}"'
    session.type_text(path)
    session.key("Return")
    app.wait_until_only_main_window(f'the dialog "{title}" to close')


def save_and_check(session, app, folder, model):
    step("Ctrl+S saves the drawing; the file holds the evaluation")
    saved = os.path.join(folder, "auswertung.bmp")
    session.move_pointer(SCREEN_WIDTH - 20, app.client[1] + 100)
    file_dialog(session, app, "ctrl+s", "Grafik speichern", saved)

    def complete_file():
        try:
            return read_bmp(saved)
        except (OSError, ValueError) as error:
            return str(error)

    picture = poll(complete_file, "the saved BMP file")
    client_width, client_height = app.client[2], app.client[3]
    assert (picture.width, picture.height) == (client_width, client_height), (
        f"saved {picture.width} x {picture.height}, client area {client_width} x {client_height}")
    upper, lower = model.run(folder, app.graph_height)
    problem = check_plot(picture, upper + lower, model.width, background_image())
    assert problem is None, f"the saved evaluation differs: {problem}"
    return saved, picture


def clear_and_load(session, app, saved, picture):
    step("Ctrl+L clears the drawing and the title")
    session.key("ctrl+l")
    app.wait_for_caption(PROGRAM_NAME)
    app.wait_for_white_drawing_area()

    step("Alt+S loads the saved picture back")
    file_dialog(session, app, "alt+s", "Grafik laden", saved)
    expected = picture.crop(0, 0, picture.width, app.graph_height)
    poll(lambda: app.drawing_area().data == expected.data or "the screen differs from the file",
         "the loaded picture on screen")


def missing_second_image(session, app, folder, model):
    step("without randlin2.pic the run still plots, with the second profile of the last run")
    second = os.path.join(folder, "randlin2.pic")
    os.rename(second, second + ".weg")
    session.key("ctrl+r")
    app.wait_for_caption(CALIBRATION_TITLE)
    assert not app.other_windows(), "a missing image opened a message box"
    _, lower = model.run(folder, app.graph_height)
    poll(lambda: check_dots(app.drawing_area(), lower) or True, "the dots of the second profile on screen")
    os.rename(second + ".weg", second)


def truncated_first_image(session, app, folder, model):
    step("a truncated randlin1.pic shows an error message; the program goes on")
    first = os.path.join(folder, "randlin1.pic")
    with open(first, "rb") as f:
        whole = f.read()
    with open(first, "wb") as f:
        f.write(whole[:len(whole) * 3 // 5])
    session.key("ctrl+r")
    app.wait_for_other_window("the error message box")
    app.wait_for_caption(FAILED_RUN_TITLE)
    session.key("Return")
    app.wait_until_only_main_window("the message box to close")

    step("with the file mended, the next Ctrl+R evaluates again")
    with open(first, "wb") as f:
        f.write(whole)
    session.key("ctrl+r")
    app.wait_for_caption(CALIBRATION_TITLE)
    upper, lower = model.run(folder, app.graph_height)
    background = background_image()
    poll(lambda: check_plot(app.drawing_area(), upper + lower, model.width, background) or True,
         "the evaluation on screen")


def end_program(session, app):
    step("Ctrl+C ends the program with exit code 0")
    session.key("ctrl+c")
    code = app.wait_for_exit()
    assert code == 0, f"exit code {code}; output:\n{app.output()}"


def run_suite(program):
    with tempfile.TemporaryDirectory(prefix="spektrum-e2e-") as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        folder = fixture_folder(work, "messung")
        with (XSession(runtime) as session, RunningProgram(session, program, folder) as app,
              screen_kept_on_failure(session, "e2e-failure.png")):
            check_start(session, app)
            calibrate(session, app)
            model = EvaluationModel()
            saved, picture = save_and_check(session, app, folder, model)
            clear_and_load(session, app, saved, picture)
            missing_second_image(session, app, folder, model)
            truncated_first_image(session, app, folder, model)
            end_program(session, app)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    run_steps(run_suite, os.path.abspath(sys.argv[1]))


if __name__ == "__main__":
    main()
