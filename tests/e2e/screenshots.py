#!/usr/bin/env python3
"""Screenshots of the real program on the sample data, for the README.

Usage: screenshots.py PROGRAM SAMPLE_FOLDER OUTPUT_FOLDER"""

import os
import shutil
import sys
import tempfile

from program import CALIBRATION_TITLE, MEASURING_TITLE, RunningProgram
from xsession import XSession, poll

# Columns of the two O2 lines and of the second Fe line's minimum at the east limb in the
# sample data (see the README's section on the sample data).
SAMPLE_O2_COLUMNS = (220, 370)
SAMPLE_FE_COLUMN = 308


def wait_for_still_screen(session):
    """Until two screenshots in a row agree: the window has painted what the last step changed."""
    last = [None]

    def unchanged():
        shot = session.screenshot().data
        same = shot == last[0]
        last[0] = shot
        return same or "the screen still changes"

    poll(unchanged, "a still screen")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    program, samples, output = (os.path.abspath(a) for a in sys.argv[1:])
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="spektrum-shots-") as work:
        runtime = os.path.join(work, "runtime")
        os.mkdir(runtime, 0o700)
        folder = os.path.join(work, "daten")
        shutil.copytree(samples, folder)
        with XSession(runtime) as session, RunningProgram(session, program, folder) as app:
            app.wait_for_main_window()
            session.key("a")
            session.key("ctrl+r")
            app.wait_for_caption(CALIBRATION_TITLE)
            session.move_pointer(app.client[0] + SAMPLE_FE_COLUMN, app.client[1] + 100)
            wait_for_still_screen(session)
            session.save_screenshot(os.path.join(output, "auswertung.png"))

            for column in SAMPLE_O2_COLUMNS:
                app.click_client(column, 100)
            app.wait_for_caption(MEASURING_TITLE)
            session.move_pointer(app.client[0] + SAMPLE_FE_COLUMN, app.client[1] + 100)
            wait_for_still_screen(session)
            session.save_screenshot(os.path.join(output, "wellenlaengenmessung.png"))
            session.key("ctrl+c")
            app.wait_for_exit()
    print(f"screenshots written to {output}")


if __name__ == "__main__":
    main()
