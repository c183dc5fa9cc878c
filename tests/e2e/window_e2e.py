#!/usr/bin/env python3
"""The window, the input dialog and the program's end as only real X events and a window manager
show them: the codes real keys leave in KeyBuffer (Delete, keypad keys, AltGr, dead keys), clicks
on the status bar, the calibration's clicks and a burst of clicks while the program is held up, Enter with the focus on "Abbruch", where the dialog opens, the copied picture
handed to a clipboard manager at every way out (SIGTERM included), and no settings file left in a
fresh home folder.

Usage: window_e2e.py PROGRAM INPUT_DIALOG_PROBE KEY_BUFFER_PROBE"""

import os
import signal
import subprocess
import sys
import tempfile
import time

from fixture import O2_COLUMNS, fixture_folder
from images import read_bmp
from program import CALIBRATION_TITLE, MEASURING_TITLE, STATUS_BAR_HEIGHT, RunningProgram
from suite import run_steps, screen_kept_on_failure, step
from xsession import SCREEN_HEIGHT, SCREEN_WIDTH, XSession, poll, start_child, stop_child

PROBE_CLASS = "input_dialog_probe"
# Long enough for a few hundred ticks of the 1 ms timer.
SETTLE = 0.5


def python_with_xlib():
    """An interpreter that has python3-xlib: this one, or Debian's own where another Python
    comes first on the PATH."""
    for interpreter in (sys.executable, "/usr/bin/python3"):
        if os.path.exists(interpreter) and subprocess.run(
                [interpreter, "-c", "import Xlib"], capture_output=True).returncode == 0:
            return interpreter
    raise AssertionError("python3-xlib is needed: scripts/install-deps.sh installs it")


class ClipboardManager:
    """clipboard_manager.py on the session: what it saved lands in `output`."""

    def __init__(self, session, output):
        self.output = output
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "clipboard_manager.py")
        self.process = start_child([python_with_xlib(), script, output, "image/bmp"],
                                   env=session.environment(), stdout=subprocess.PIPE)
        if self.process.stdout.readline().strip() != b"ready":
            raise AssertionError("the clipboard manager stand-in did not start")

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        stop_child(self.process)

    def saved_picture(self):
        def saved():
            return os.path.exists(self.output) or "nothing was handed to the clipboard manager"

        poll(saved, "the picture saved by the clipboard manager")
        return read_bmp(self.output)


def dark_pixels(app):
    return app.drawing_area().count_darker_than(300)


def delete_keeps_the_start_up_text(session, app):
    step("Delete types no character: the start-up text stays on screen, as after F1 and Left")
    app.wait_for_main_window()
    poll(lambda: dark_pixels(app) > 1000 or "hardly any dark pixels", "the start-up text")
    session.key("Delete")
    session.key("F1", "Left")
    app.wait_until_idle()
    assert dark_pixels(app) > 1000, "a key of the key-code table ended the start-up text"
    session.key("a")
    app.wait_for_white_drawing_area()


def status_bar_clicks_are_no_calibration(session, app):
    step("Ctrl+R; presses on the status bar set no oxygen line")
    session.key("ctrl+r")
    app.wait_for_caption(CALIBRATION_TITLE)
    left, top, width, height = app.client
    # Right of the image the status bar shows the prompt alone; a press taken as the first line
    # would put the values under it and the second prompt there.
    session.move_pointer(left + width - 20, top + 100)
    before = status_bar_when_idle(session, app)
    for column in O2_COLUMNS:
        session.press_at(left + column, top + height - STATUS_BAR_HEIGHT // 2)
    assert status_bar_when_idle(session, app).data == before.data, (
        "presses on the status bar changed what it shows")
    assert app.caption() == CALIBRATION_TITLE, f'after two clicks on the status bar the caption reads "{app.caption()}"'

    step("the same two clicks on the drawing calibrate")
    for column in O2_COLUMNS:
        session.press_at(left + column, top + 200)
    app.wait_for_caption(MEASURING_TITLE)


def clicks_while_held_up_calibrate(session, app):
    step("Ctrl+R again; the program held up from the first line's release to the second click "
         "still takes both lines")
    session.key("ctrl+r")
    app.wait_for_caption(CALIBRATION_TITLE)
    left, top, _, _ = app.client
    session.move_pointer(left + O2_COLUMNS[0], top + 200)
    session.xdotool("mousedown", "1")
    app.wait_until_idle()
    app.process.send_signal(signal.SIGSTOP)
    try:
        session.xdotool("mouseup", "1")
        session.press_at(left + O2_COLUMNS[1], top + 200)
    finally:
        app.process.send_signal(signal.SIGCONT)
    app.wait_for_caption(MEASURING_TITLE)


def status_bar_when_idle(session, app):
    """The status bar once the program has handled the input sent so far."""
    app.wait_until_idle()
    left, top, width, height = app.client
    return session.screenshot().crop(left, top + height - STATUS_BAR_HEIGHT, width, STATUS_BAR_HEIGHT)


def burst_at_one_spot_ends_on_the_pointer(session, app):
    step("over the form, a triple click at one spot and a move away while the program is held "
         "up: the readout ends where the pointer is, with the button up")
    session.key("ctrl+b")
    left, top, _, _ = app.client
    row = top + 200
    spot, away = left + O2_COLUMNS[0], left + O2_COLUMNS[0] + 100
    session.move_pointer(spot, row)
    app.process.send_signal(signal.SIGSTOP)
    try:
        # The pause lets the X server take the clicks where they were made: on a busy machine
        # it took a movement sent right behind them first and gave the later clicks its place.
        session.xdotool("click", "--repeat", "3", "--delay", "1", "1", "sleep", "0.1",
                        "mousemove", str(away), str(row))
    finally:
        app.process.send_signal(signal.SIGCONT)
    after_burst = status_bar_when_idle(session, app)
    session.move_pointer(away + 1, row)
    session.move_pointer(away, row)
    assert after_burst.data == status_bar_when_idle(session, app).data, (
        "after the burst the status bar showed another column than a movement to the same spot")
    session.key("ctrl+b")


def copy_drawing_to_clipboard(session, app):
    step('"Bitmap -> ClipBoard" from the menu "Grafik"')
    left, top, _, _ = app.client
    session.click_at(left + 20, top - 10)  # the menu "Aktion"
    aktion = poll(lambda: app.other_windows() or "no menu open", 'the menu "Aktion"')
    session.key("Right")
    poll(lambda: (app.other_windows() and app.other_windows() != aktion) or "still no other menu",
         'the menu "Grafik"')
    # Past "farbig", "Grafik löschen" and "Grafik in Bitmap".
    session.key("Down", "Down", "Down", "Return")
    app.wait_until_only_main_window("the menu to close")


def cancel_save_dialog(session, app):
    step('"Grafik speichern" opened and cancelled')
    session.key("ctrl+s")
    app.wait_for_other_window('the dialog "Grafik speichern"')
    session.key("Escape")
    app.wait_until_only_main_window('the dialog "Grafik speichern" to close')


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(root, name), folder)
                  for root, _, names in os.walk(folder) for name in names)


def main_window_suite(session, program, work):
    folder = fixture_folder(work, "messung")
    home = os.path.join(work, "home")
    os.mkdir(home)
    with ClipboardManager(session, os.path.join(work, "saved-by-manager.bmp")) as manager, \
            RunningProgram(session, program, folder, HOME=home, XDG_CONFIG_HOME="", XDG_CACHE_HOME="") as app:
        delete_keeps_the_start_up_text(session, app)
        status_bar_clicks_are_no_calibration(session, app)
        clicks_while_held_up_calibrate(session, app)
        burst_at_one_spot_ends_on_the_pointer(session, app)
        copy_drawing_to_clipboard(session, app)
        # Where the menu stood, the drawing is on screen once the program has repainted it.
        app.wait_until_idle()
        drawing = app.drawing_area()
        cancel_save_dialog(session, app)

        step("Ctrl+C ends the program and leaves the copied drawing with the clipboard manager")
        session.key("ctrl+c")
        code = app.wait_for_exit()
        assert code == 0, f"exit code {code}; output:\n{app.output()}"
        picture = manager.saved_picture()
        assert (picture.width, picture.height) == (SCREEN_WIDTH, SCREEN_HEIGHT), (
            f"the clipboard held {picture.width} x {picture.height}")
        copied = picture.crop(0, 0, drawing.width, drawing.height)
        differing = [(x, y) for y in range(drawing.height) for x in range(drawing.width)
                     if copied.pixel(x, y) != drawing.pixel(x, y)]
        assert not differing, (f"the picture on the clipboard differs from the drawing in {len(differing)} "
                               f"pixels, first at {differing[0]}: {copied.pixel(*differing[0])} "
                               f"against {drawing.pixel(*differing[0])} on screen")

    step("the program left no file in its fresh home folder")
    left_behind = files_under(home)
    assert not left_behind, f"files left in the home folder: {left_behind}"


def termination_suite(session, program, work):
    step("SIGTERM, as a session that ends sends it, with the dialog \"Grafik speichern\" open: the "
         "program leaves as \"Ende\" does, the copied drawing goes to the clipboard manager, and "
         "nothing stays behind in the folder for temporary files")
    folder = fixture_folder(work, "beendet")
    scratch = os.path.join(work, "tmp")
    os.mkdir(scratch)
    with ClipboardManager(session, os.path.join(work, "saved-at-sigterm.bmp")) as manager, \
            RunningProgram(session, program, folder, HOME=os.path.join(work, "home"), TMPDIR=scratch) as app:
        app.wait_for_main_window()
        copy_drawing_to_clipboard(session, app)
        session.key("ctrl+s")
        app.wait_for_other_window('the dialog "Grafik speichern"')
        app.process.send_signal(signal.SIGTERM)
        code = app.wait_for_exit()
        assert code == 0, f"exit code {code}; output:\n{app.output()}"
        picture = manager.saved_picture()
        assert (picture.width, picture.height) == (SCREEN_WIDTH, SCREEN_HEIGHT), (
            f"the clipboard held {picture.width} x {picture.height}")
    left_behind = files_under(scratch) + [name for name in os.listdir(scratch)]
    assert not left_behind, f"left in the folder for temporary files: {left_behind}"


def closed_error_output_suite(session, program, work):
    step("started without a standard error and without XDG_RUNTIME_DIR, so that Qt warns at the "
         "start: the window comes, and \"Ende\" ends the program with 0")
    folder = fixture_folder(work, "ohne-fehlerausgabe")
    with RunningProgram(session, program, folder, error_output_closed=True,
                        HOME=os.path.join(work, "home"), XDG_RUNTIME_DIR="") as app:
        app.wait_for_main_window()
        session.key("ctrl+c")
        code = app.wait_for_exit()
        assert code == 0, f"exit code {code}; output:\n{app.output()}"


# Real key events and the codes KeyBuffer must hold for them: the key-code table (X11 gives
# Delete and keypad Delete the text "\x7f", which is no character here), the characters of
# Enter, keypad Enter, Escape and Backspace, and with a German layout a letter, AltGr+E and the
# characters that a dead key composes with the next key.
KEYS_AND_CODES = (
    ("us", ["Delete", "KP_Delete", "Insert", "KP_Insert", "Home", "End", "Prior", "Next",
            "Left", "Right", "Up", "Down", "KP_Home", "F1", "shift+F1", "F12"],
     [22, 22, 21, 21, 17, 18, 19, 20, 13, 14, 15, 16, 17, 1, 1, 12]),
    ("us", ["Return", "KP_Enter", "Escape", "BackSpace", "a"], [23, 23, 27, 8, 97]),
    ("de", ["adiaeresis", "ISO_Level3_Shift+e", "dead_circumflex", "a", "dead_acute", "e",
            "dead_grave", "space"], [228, 128, 226, 233, 96]),
)


def key_buffer_suite(session, key_probe, work):
    step("every key of the key-code table, Enter, keypad Enter, Escape, AltGr and dead keys "
         "leave their codes in KeyBuffer")
    folder = fixture_folder(work, "tasten")
    sent, expected = [], []
    for layout, keys, codes in KEYS_AND_CODES:
        sent.append((layout, keys))
        expected += codes
    with RunningProgram(session, key_probe, folder, window_class="key_buffer_probe",
                        HOME=os.path.join(work, "home")) as probe:
        probe.wait_for_main_window()
        try:
            for layout, keys in sent:
                session.run(["setxkbmap", "-layout", layout])
                for key in keys:
                    session.xdotool("key", key)
        finally:
            session.run(["setxkbmap", "-layout", "us"])
        time.sleep(SETTLE)
        session.key("ctrl+c")
        code = probe.wait_for_exit()
        lines = [line for line in probe.output().splitlines() if line.startswith("KeyBuffer:")]
        assert code == 0 and lines, f"exit code {code}; output:\n{probe.output()}"
        codes = [int(number) for number in lines[0].split()[1:]]
        assert codes == expected, f"KeyBuffer holds {codes}, not {expected}"


def start_probe(session, probe, work, *arguments):
    log_path = os.path.join(work, "probe-output.txt")
    log = open(log_path, "wb")
    process = start_child([probe, *arguments], stdout=log, stderr=subprocess.STDOUT,
                          env=session.environment(QT_QPA_PLATFORM="xcb", HOME=work))
    log.close()

    def focused_dialog():
        if process.poll() is not None:
            raise AssertionError(f"the probe ended with exit code {process.returncode}")
        windows = session.visible_windows(PROBE_CLASS)
        if len(windows) != 1:
            return f"{len(windows)} windows"
        return windows[0] if session.active_window() == windows[0] else "it has no focus yet"

    return process, log_path, poll(focused_dialog, "the input dialog")


def finish(process, log_path):
    try:
        code = process.wait(10)
    except subprocess.TimeoutExpired:
        raise AssertionError("the probe still runs 10 s later") from None
    with open(log_path, encoding="utf-8", errors="replace") as log:
        return code, log.read()


def input_dialog_suite(session, probe, work):
    step("the input dialog opens in the middle of the screen, its frame included")
    process, log_path, window = start_probe(session, probe, work, "--openings", "2")
    try:
        def centred():
            left, top, width, height = session.geometry(window)
            frame_left, frame_right, frame_top, frame_bottom = session.frame_extents(window)
            outer = (left - frame_left, top - frame_top,
                     width + frame_left + frame_right, height + frame_top + frame_bottom)
            wanted = ((SCREEN_WIDTH - outer[2]) // 2, (SCREEN_HEIGHT - outer[3]) // 2)
            off = (outer[0] - wanted[0], outer[1] - wanted[1])
            return all(abs(d) <= 1 for d in off) or f"the frame stands at {outer[:2]}, not at {wanted}"

        poll(centred, "the dialog in the middle of the screen", timeout=3)

        step("Tab, Tab (to \"Abbruch\") and Enter press OK")
        session.key("Tab", "Tab", "Return")

        def output_so_far():
            with open(log_path, encoding="utf-8", errors="replace") as log:
                return log.read()

        poll(lambda: "OK: Eingabestring" in output_so_far() or "no answer yet", "the first answer")

        step("at its second opening the dialog stands in the middle again; keypad Enter presses OK")
        poll(lambda: (session.active_window() in session.visible_windows(PROBE_CLASS))
             or "the dialog has not come back", "the second opening")
        window = session.active_window()
        poll(centred, "the dialog in the middle of the screen at its second opening", timeout=3)
        session.key("KP_Enter")
        code, output = finish(process, log_path)
        assert code == 0 and output.count("OK: Eingabestring") == 2, f"exit code {code}, output:\n{output}"
    finally:
        stop_child(process)

    step('"Abbruch" leaves the copied picture with the clipboard manager')
    with ClipboardManager(session, os.path.join(work, "saved-at-abbruch.bmp")) as manager:
        process, log_path, _ = start_probe(session, probe, work, "--copy")
        try:
            session.key("Escape")
            code, output = finish(process, log_path)
            assert code == 0 and "OK" not in output, f"exit code {code}, output:\n{output}"
        finally:
            stop_child(process)
        picture = manager.saved_picture()
        assert (picture.width, picture.height) == (64, 48), f"the clipboard held {picture.width} x {picture.height}"
        assert picture.is_all((255, 0, 0)), "the picture on the clipboard is not the red one copied"


def all_suites(program, probe, key_probe):
    with tempfile.TemporaryDirectory(prefix="spektrum-window-e2e-") as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        with XSession(runtime) as session, screen_kept_on_failure(session, "window-e2e-failure.png"):
            main_window_suite(session, program, work)
            termination_suite(session, program, work)
            closed_error_output_suite(session, program, work)
            key_buffer_suite(session, key_probe, work)
            input_dialog_suite(session, probe, work)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    run_steps(all_suites, *(os.path.abspath(path) for path in sys.argv[1:]))


if __name__ == "__main__":
    main()
