#!/usr/bin/env python3
"""Builds the Debian package (scripts/build-package.sh, which fails on a lintian error or
warning), unpacks it into a scratch root and checks what a school's admin and a pupil get: the
files in their FHS places, no run path, every library depended on with a least version, a valid
metainfo file, `spektrum --version` without a display, and the installed program started as its
menu entry does in an empty folder, where its window has the icon and the class the entry names,
it offers the sample data and, after Return and Ctrl+R, draws their evaluation; then `spektrum
ORDNER` started elsewhere; then a home folder where the proposed folder cannot be made, in which
the offer comes again after the failure.

Usage: install_check.py SOURCE_FOLDER BUILD_FOLDER"""

import configparser
import filecmp
import os
import shlex
import signal
import subprocess
import sys
import tempfile

from program import RunningProgram
from xsession import XSession, poll

SAMPLE_FILES = ("randlin1.pic", "randlin2.pic", "randlin.bmp")
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
DESKTOP_ID = "org.example.spektrum"
# The window module, in the package's folder of the multiarch library folder.
MULTIARCH = subprocess.run(["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], stdout=subprocess.PIPE,
                           text=True, check=True).stdout.strip()
MODULE = f"usr/lib/{MULTIARCH}/spektrum/spektrum-fenster.so"
INSTALLED_FILES = (
    "usr/share/spektrum/spektrum.txt",
    *(f"usr/share/spektrum/beispiel/{name}" for name in SAMPLE_FILES),
    MODULE,
    "usr/share/man/man1/spektrum.1.gz",
    "usr/share/man/de/man1/spektrum.1.gz",
    "usr/share/doc/spektrum/copyright",
    "usr/share/doc/spektrum/changelog.gz",
    f"usr/share/applications/{DESKTOP_ID}.desktop",
    f"usr/share/metainfo/{DESKTOP_ID}.metainfo.xml",
    "usr/share/icons/hicolor/scalable/apps/spektrum.svg",
    *(f"usr/share/icons/hicolor/{size}x{size}/apps/spektrum.png" for size in ICON_SIZES),
)
PROPOSED_FOLDER = "Spektrum-Beispieldaten"


def build_package(source, build):
    result = subprocess.run([os.path.join(source, "scripts/build-package.sh"), build],
                            stdout=subprocess.PIPE, text=True)
    assert result.returncode == 0, f"scripts/build-package.sh failed:\n{result.stdout}"
    lines = result.stdout.strip().splitlines()
    print("\n".join(lines))  # lintian's info tags, then the package
    return os.path.join(source, lines[-1]) if not os.path.isabs(lines[-1]) else lines[-1]


def check_files(root):
    missing = [f for f in INSTALLED_FILES if not os.path.isfile(os.path.join(root, f))]
    assert not missing, f"not in the package: {', '.join(missing)}"
    binaries = sorted(os.listdir(os.path.join(root, "usr/bin")))
    assert binaries == ["spektrum"], f"/usr/bin holds {binaries}"
    for binary in ("usr/bin/spektrum", MODULE):
        dynamic = subprocess.run(["readelf", "-d", os.path.join(root, binary)],
                                 stdout=subprocess.PIPE, text=True, check=True).stdout
        assert "RUNPATH" not in dynamic and "RPATH" not in dynamic, f"{binary} has a run path"
        assert "BIND_NOW" in dynamic, f"{binary} is not linked with -z now"
        if binary == "usr/bin/spektrum":
            needed = [line for line in dynamic.splitlines() if "(NEEDED)" in line]
            assert not any("libQt" in line or "libcfitsio" in line for line in needed), \
                f"the executable loads Qt or CFITSIO at start:\n" + "\n".join(needed)


def check_dependencies(deb):
    """Every shared library the package needs, CFITSIO loaded at run time included, is depended
    on with the least version it was built against, as dpkg-shlibdeps writes it."""
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], stdout=subprocess.PIPE,
                             text=True, check=True).stdout
    libraries = [item.strip() for item in depends.split(",") if item.strip().startswith("lib")]
    assert any(item.startswith("libcfitsio") for item in libraries), f"no CFITSIO in {depends}"
    unversioned = [item for item in libraries if "(>= " not in item]
    assert not unversioned, f"libraries without a least version: {', '.join(unversioned)}"


def check_runtime_plugins(deb):
    """Qt loads the plugin that reads TIFF files at run time, out of dpkg-shlibdeps' sight: the
    package that holds it on this machine must be depended on."""
    plugin = f"/usr/lib/{MULTIARCH}/qt6/plugins/imageformats/libqtiff.so"
    owner = subprocess.run(["dpkg-query", "-S", plugin], stdout=subprocess.PIPE, text=True, check=True)
    package = owner.stdout.split(":")[0]
    depends = subprocess.run(["dpkg-deb", "-f", deb, "Depends"], stdout=subprocess.PIPE,
                             text=True, check=True).stdout
    names = [item.split()[0] for item in depends.split(",") if item.strip()]
    assert package in names, f"{package}, which holds {plugin}, is not in Depends: {depends.strip()}"


def check_metainfo(root):
    path = os.path.join(root, f"usr/share/metainfo/{DESKTOP_ID}.metainfo.xml")
    result = subprocess.run(["appstreamcli", "validate", "--no-net", path],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert result.returncode == 0, f"appstreamcli validate:\n{result.stdout}"


def read_desktop_entry(path):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    with open(path, encoding="utf-8") as f:
        entry.read_file(f)
    return entry["Desktop Entry"]


def check_desktop_entry(entry):
    assert entry.get("Type") == "Application", f"Type={entry.get('Type')}"
    assert entry.get("Icon") == "spektrum", f"Icon={entry.get('Icon')}"
    assert entry.get("Terminal") == "false", f"Terminal={entry.get('Terminal')}"
    categories = entry.get("Categories", "").split(";")
    assert "Education" in categories and "Science" in categories, f"Categories={entry.get('Categories')}"
    assert entry.get("Name") and entry.get("Comment"), "the entry has no Name or no Comment"


def check_version_without_display(executable):
    environment = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    environment["QT_QPA_PLATFORM"] = "xcb"
    result = subprocess.run([executable, "--version"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            env=environment, timeout=10)
    first_line = result.stdout.decode("utf-8", "replace").splitlines()[:1]
    assert result.returncode == 0 and first_line and first_line[0].startswith("spektrum "), \
        f"spektrum --version without a display: exit code {result.returncode}, output {result.stdout!r}"


def check_window_identity(session, window, entry):
    """The window carries the program's icon, and its class is the one the desktop entry names,
    by which an X11 desktop matches the window to the entry (Wayland takes the desktop file
    name that the program sets)."""
    icon = session.run(["xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON"], check=False)
    assert "_NET_WM_ICON = " in icon, "the window has no icon"
    window_class = session.run(["xprop", "-id", str(window), "WM_CLASS"], check=False)
    expected = entry.get("StartupWMClass")
    assert expected and f'"{expected}"' in window_class, \
        f"StartupWMClass={expected}, but the window has {window_class.strip()}"


def count_grey(image):
    """Pixels of a grey between black and white: the background picture, not the text."""
    d = image.data
    return sum(1 for i in range(0, len(d), 3) if d[i] == d[i + 1] == d[i + 2] and 30 < d[i] < 225)


def run_from_menu(root, entry, work):
    exec_line = entry["Exec"]
    command = shlex.split(exec_line)
    executable = os.path.join(root, "usr/bin", command[0])
    assert len(command) == 1 and os.access(executable, os.X_OK), f"Exec={exec_line} is not the installed program"
    runtime = os.path.join(work, "runtime")
    os.mkdir(runtime, 0o700)
    home = os.path.join(work, "home")
    os.mkdir(home)
    with XSession(runtime) as session, RunningProgram(session, executable, home, HOME=home) as app:
        # Step 1: the offer, over the main window, takes Return.
        poll(lambda: len(app.windows()) == 2 or f"{len(app.windows())} windows", "the sample data offer")
        poll(lambda: session.active_window() in app.windows() or "no window of the program has the focus",
             "the focus in the offer")
        session.key("Return")
        app.wait_for_main_window()
        assert app.caption() == "spektrum", f'caption "{app.caption()}"'
        check_window_identity(session, app.window, entry)
        poll(lambda: app.drawing_area().count_darker_than(300) > 1000 or "hardly any dark pixels",
             "the start-up text of the installed program")
        copied = os.path.join(home, PROPOSED_FOLDER)
        samples = os.path.join(root, "usr/share/spektrum/beispiel")
        _, mismatch, errors = filecmp.cmpfiles(samples, copied, SAMPLE_FILES, shallow=False)
        assert not mismatch and not errors, f"not copied into {copied}: {mismatch + errors}"
        # Step 2: the evaluation of the copied data, over the background picture.
        session.key("ctrl+r")
        poll(lambda: count_grey(app.drawing_area().crop(0, 40, 600, 240)) > 600 * 240 // 2
             or "the background picture is not drawn", "the evaluation of the sample data")
        session.key("ctrl+c")
        code = app.wait_for_exit()
        assert code == 0, f"exit code {code}; output:\n{app.output()}"
        # `spektrum ORDNER` from elsewhere works in that folder: no offer, the same evaluation.
        with RunningProgram(session, executable, home, arguments=[copied], HOME=home) as again:
            again.wait_for_main_window()
            session.key("ctrl+r")
            poll(lambda: count_grey(again.drawing_area().crop(0, 40, 600, 240)) > 600 * 240 // 2
                 or "the background picture is not drawn", "the evaluation in the folder named")
            assert len(again.windows()) == 1, "an offer of sample data in a folder that holds spectra"
            session.key("ctrl+c")
            assert again.wait_for_exit() == 0, f"output:\n{again.output()}"
    assert sorted(os.listdir(os.path.join(root, "usr/share/spektrum/beispiel"))) == sorted(SAMPLE_FILES), \
        "the program wrote into the installed data"


def captions(session, app):
    return [session.caption(w) for w in app.windows()]


def run_with_blocked_proposal(root, work):
    """A home folder where the proposed folder cannot be made (a file of that name is in the
    way): Return brings the failure, its OK the offer again, and a folder typed there gets the
    copy, whose evaluation Ctrl+R draws."""
    executable = os.path.join(root, "usr/bin/spektrum")
    runtime = os.path.join(work, "runtime-blocked")
    os.mkdir(runtime, 0o700)
    home = os.path.join(work, "home-blocked")
    os.mkdir(home)
    with open(os.path.join(home, PROPOSED_FOLDER), "w") as blocker:
        blocker.write("eine Datei, kein Ordner")
    chosen = os.path.join(home, "Physik")

    def offer_has_focus():
        if "Beispieldaten" not in captions(session, app):
            return f"windows {captions(session, app)}"
        return session.caption(session.active_window()) == "Beispieldaten" or "the offer has no focus"

    with XSession(runtime) as session, RunningProgram(session, executable, home, HOME=home) as app:
        poll(offer_has_focus, "the sample data offer")
        session.key("Return")
        poll(lambda: (len(app.windows()) == 2 and "Beispieldaten" not in captions(session, app))
             or f"windows {captions(session, app)}", "the message that the folder cannot be made")
        session.key("Return")
        poll(offer_has_focus, "the offer again after the failure")
        session.key("ctrl+a")
        session.type_text(chosen)
        session.key("Return")
        app.wait_for_main_window()
        _, mismatch, errors = filecmp.cmpfiles(os.path.join(root, "usr/share/spektrum/beispiel"), chosen,
                                               SAMPLE_FILES, shallow=False)
        assert not mismatch and not errors, f"not copied into {chosen}: {mismatch + errors}"
        session.key("ctrl+r")
        poll(lambda: count_grey(app.drawing_area().crop(0, 40, 600, 240)) > 600 * 240 // 2
             or "the background picture is not drawn", "the evaluation in the folder typed")
        session.key("ctrl+c")
        assert app.wait_for_exit() == 0, f"output:\n{app.output()}"


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, build = sys.argv[1:]
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        deb = build_package(source, build)
        with tempfile.TemporaryDirectory(prefix="spektrum-install-") as work:
            root = os.path.join(work, "root")
            subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
            check_files(root)
            check_dependencies(deb)
            check_runtime_plugins(deb)
            check_metainfo(root)
            entry = read_desktop_entry(os.path.join(root, f"usr/share/applications/{DESKTOP_ID}.desktop"))
            check_desktop_entry(entry)
            check_version_without_display(os.path.join(root, "usr/bin/spektrum"))
            run_from_menu(root, entry, work)
            run_with_blocked_proposal(root, work)
    except AssertionError as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
    print("the package passes lintian, installs in FHS places, and its program evaluates the "
          "sample data in two steps from the menu")


if __name__ == "__main__":
    main()
