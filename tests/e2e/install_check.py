#!/usr/bin/env python3
"""Installs the build into a fresh prefix and starts the installed program the way its menu
entry does: it must come up with its start-up text, which it finds beside its executable.

Usage: install_check.py CMAKE BUILD_FOLDER"""

import configparser
import os
import shlex
import signal
import subprocess
import sys
import tempfile

from images import WHITE
from program import RunningProgram
from xsession import XSession, poll

INSTALLED_FILES = (
    "bin/spektrum",
    "bin/spektrum.txt",
    "share/applications/spektrum.desktop",
    "share/icons/hicolor/scalable/apps/spektrum.svg",
    "share/icons/hicolor/48x48/apps/spektrum.png",
)


def read_desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    with open(path, encoding="utf-8") as f:
        entry.read_file(f)
    return entry["Desktop Entry"]


def check_desktop_entry(entry):
    assert entry.get("Type") == "Application", f"Type={entry.get('Type')}"
    assert entry.get("Icon") == "spektrum", f"Icon={entry.get('Icon')}"
    categories = entry.get("Categories", "").split(";")
    assert "Education" in categories and "Science" in categories, f"Categories={entry.get('Categories')}"
    assert entry.get("Name") and entry.get("Comment"), "the entry has no Name or no Comment"


def run_installed(prefix, exec_line, work):
    command = shlex.split(exec_line)
    executable = os.path.join(prefix, "bin", command[0])
    assert len(command) == 1 and os.access(executable, os.X_OK), f"Exec={exec_line} is not the installed program"
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    folder = os.path.join(work, "ordner")
    os.mkdir(folder)
    with XSession(runtime) as session, RunningProgram(session, executable, folder) as app:
        app.wait_for_main_window()
        assert app.caption() == "spektrum", f'caption "{app.caption()}"'
        poll(lambda: app.drawing_area().count_darker_than(300) > 1000 or "hardly any dark pixels",
             "the start-up text of the installed program")
        session.key("a")
        poll(lambda: app.drawing_area().is_all(WHITE) or "the drawing area is not white", "a white drawing area")
        session.key("ctrl+c")
        code = app.wait_for_exit()
        assert code == 0, f"exit code {code}; output:\n{app.output()}"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    cmake, build = sys.argv[1:]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        with tempfile.TemporaryDirectory(prefix="spektrum-install-") as work:
            prefix = os.path.join(work, "prefix")
            subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                           stdout=subprocess.DEVNULL)
            missing = [f for f in INSTALLED_FILES if not os.path.isfile(os.path.join(prefix, f))]
            assert not missing, f"not installed: {', '.join(missing)}"
            entry = read_desktop_entry(os.path.join(prefix, "share/applications/spektrum.desktop"))
            check_desktop_entry(entry)
            run_installed(prefix, entry["Exec"], work)
    except AssertionError as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("installed program came up with its start-up text and ended with exit code 0")


if __name__ == "__main__":
    main()
