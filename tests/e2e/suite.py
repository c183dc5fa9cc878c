"""What every end-to-end script does around its steps: the tools it checks for, its progress lines,
the screen it keeps when a step fails, and its exit code."""

import contextlib
import os
import shutil
import signal
import sys


def step(text):
    print(f"-- {text}", flush=True)


@contextlib.contextmanager
def screen_kept_on_failure(session, file_name):
    """Saves the screen to `file_name` in the current folder when the steps inside fail, before
    the programs they started are stopped."""
    try:
        yield
    except BaseException:
        keep = os.path.abspath(file_name)
        try:
            session.save_screenshot(keep)
            print(f"screen at the failure: {keep}", file=sys.stderr)
        except (OSError, RuntimeError):
            pass
        raise


def run_steps(steps, *arguments):
    """Calls `steps(*arguments)` and ends the script: with exit code 1 and the failed check, or
    with "all steps passed"."""
    # Let a runner's SIGTERM unwind through the clean-up of servers and folders.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    if shutil.which("Xvfb") is None or shutil.which("openbox") is None:
        sys.exit("Xvfb and openbox are needed: scripts/install-deps.sh installs them")
    try:
        steps(*arguments)
    except AssertionError as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("all steps passed")
