#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 Velorata developers <velorata@example.org>
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The window as a screen reader meets it: over a real AT-SPI bus.

Run inside a private D-Bus session (see CMakeLists.txt); it starts its own
virtual X display:
    window_over_atspi.py PATH/TO/velorata

Starts the program in a scratch working directory, once in Italian and once
in English (by the marker file), prints the accessible tree it exports, and
checks what a reader gets from it: an application window, no decoration
posing as frames, the help notes as descriptions in the window's language, a
result that announces its change, and an Info dialog whose banner and text
have names.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
# --wayland: the program natively on a private weston instead of X11.
WAYLAND = sys.argv[2:] == ["--wayland"]
failures = []


def start_display():
    """A private Xvfb on a display number the server picks itself, free
    whatever else runs on this machine."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "800x600x24", "-dpi", "96",
                               "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as displayfd:
        number = displayfd.readline().strip()
    if not number:
        sys.exit("Xvfb did not start")
    os.environ["DISPLAY"] = ":" + number
    return server


def start_compositor():
    """A private weston (headless back end, its own socket and runtime
    directory) for the program on Wayland."""
    runtime = tempfile.mkdtemp(prefix="velorata-wayland-")
    os.chmod(runtime, 0o700)
    env = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    server = subprocess.Popen(["weston", "--backend=headless-backend.so", "--use-pixman", "--socket=velorata-atspi",
                               "--no-config", "--idle-time=0"], env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while not os.path.exists(os.path.join(runtime, "velorata-atspi")):
        if server.poll() is not None or time.monotonic() > deadline:
            sys.exit("weston did not start")
        time.sleep(0.05)
    server.runtime = runtime
    os.environ.update(XDG_RUNTIME_DIR=runtime, WAYLAND_DISPLAY="velorata-atspi")
    os.environ.pop("DISPLAY", None)
    return server


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what)
    if not condition:
        failures.append(what)


def pump_until(predicate, seconds):
    """Runs the AT-SPI events' main loop until predicate holds or time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if predicate():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.02)


def role_of(acc):
    """The role, or None for an object that is gone (a closed dialog) by the
    time it is asked about."""
    try:
        return acc.getRole() if acc is not None else None
    except GLib.GError:
        return None


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def walk(acc):
    yield acc
    for child in acc:
        if child is not None:
            yield from walk(child)


def dump(acc, depth=0):
    marks = "" if showing(acc) else "  (hidden)"
    description = " -- " + acc.description.replace("\n", " | ") if acc.description else ""
    print("  " * depth + "%s %r%s%s" % (acc.getRoleName(), acc.name, description, marks))
    for child in acc:
        if child is not None:
            dump(child, depth + 1)


def find(root, role, name):
    for acc in walk(root):
        if acc.getRole() == role and acc.name == name:
            return acc
    return None


def press(acc):
    actions = acc.queryAction()
    for i in range(actions.nActions):
        if actions.getName(i) in ("press", "Press", "click", "toggle", "Toggle"):
            return actions.doAction(i)
    return actions.doAction(0)


def application(process):
    """The program's accessible application, once its window is up."""
    found = []

    def up():
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == process.pid and app.childCount > 0:
                found.append(app)
                return True
        return process.poll() is not None

    pump_until(up, 30)
    return found[0] if found else None


# The control that owns each help note, found by its role and its name (the
# caption that labels it), and the note's first line in each language.
NOTES = [
    (pyatspi.ROLE_TEXT, ("Lunghezza del video (minuti) : ", "Video lenght (in minutes) : "),
     ("Inserire qui la durata ", "Insert here the video length ")),
    (pyatspi.ROLE_CHECK_BOX, ('Seleziona la funzione "Spazio su disco"', 'Select function "HD/CD Space"'),
     ("Selezionare questa funzione", "Select this function if you want to ")),
    (pyatspi.ROLE_LABEL, ("Lingua : ", "Language : "),
     ("Seleziona la lingua desiderata.", "Select desired language.")),
    (pyatspi.ROLE_PANEL, ("Input Audio", "Input Sound"),
     ("Selezionare il formato audio che", "Select audio rate you are interested ")),
    (pyatspi.ROLE_PANEL, ("Input CD (Mb)", "Input CD (Mb)"),
     ("Scegliere su quanti CD si e' deciso", "Select the number of CD you are ")),
    (pyatspi.ROLE_LABEL, ("666", "666"),
     ("Visualizza il BitRate calcolato", "Visualize the estimated Bitrate ")),
    (pyatspi.ROLE_TEXT, ("Data Rate (Kilobits/s) : ", "Data Rate (Kilobits/s) : "),
     ("Inserire i Data Rate (Kilobits/s)", "Insert Data Rates (Kilobits/s) to calculate")),
    (pyatspi.ROLE_LABEL, ("0", "0"),
     ("Visualizza la grandezza del file", "Visualize the file size using ")),
]


def check_window(app, language):
    tag = ("Italian", "English")[language]
    windows = [w for w in app if w is not None]
    check(len(windows) == 1 and windows[0].getRole() == pyatspi.ROLE_FRAME
          and windows[0].name == "Velorata  v1.1",
          "%s: the main window is an application window (frame), not a dialog" % tag)
    window = windows[0]

    frames = [a for a in walk(window) if a is not window and a.getRole() == pyatspi.ROLE_FRAME]
    check(not frames, "%s: no frame inside the window (bevels are decoration): %d found" % (tag, len(frames)))
    silent = ["%s %r" % (a.getRoleName(), a.name) for a in walk(window)
              if showing(a) and not a.name and a.getRole() != pyatspi.ROLE_FILLER]
    check(not silent, "%s: everything shown has a name, fillers aside: %s" % (tag, silent))

    for role, names, first_lines in NOTES:
        control = find(window, role, names[language])
        description = control.description if control else None
        check(description is not None and description.startswith(first_lines[language]),
              "%s: %s %r describes itself with its help note: %r"
              % (tag, pyatspi.Accessible.getRoleName(control) if control else "?", names[language],
                 description))
    return window


def check_result_announced(window):
    """A result that changes announces its new name to the reader."""
    changes = []

    def on_name(event):
        if role_of(event.source) == pyatspi.ROLE_LABEL:
            changes.append(event.source.name)

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    try:
        disc = find(window, pyatspi.ROLE_RADIO_BUTTON, "1 CD (80 min)")
        check(disc is not None, "the 700 MB disc is there to choose")
        if disc is None:
            return
        press(disc)
        # 5734400 kbit / 5400 s - 320 kbit/s = 741.9
        pump_until(lambda: "741" in changes, 10)
        check("741" in changes, "choosing 700 MB announces the new bit rate 741: %s" % changes)
        check(find(window, pyatspi.ROLE_LABEL, "741") is not None, "the result reads 741")
    finally:
        pyatspi.Registry.deregisterEventListener(on_name, "object:property-change:accessible-name")


def check_info_dialog(app, window):
    press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Info"))
    dialogs = []
    pump_until(lambda: bool(dialogs.extend(d for d in app if role_of(d) == pyatspi.ROLE_DIALOG) or dialogs), 10)
    check(len(dialogs) == 1 and dialogs[0].name == "Info", "Info opens a dialog named Info")
    if not dialogs:
        return
    dialog = dialogs[0]
    print("-- the Info dialog")
    dump(dialog)
    check(find(dialog, pyatspi.ROLE_IMAGE, "Velorata") is not None, "the Info banner is named")
    text = find(dialog, pyatspi.ROLE_TEXT, "Informazioni su Velorata")
    check(text is not None and showing(text), "the Italian about text is named and shown")
    frames = [a for a in walk(dialog) if a.getRole() == pyatspi.ROLE_FRAME]
    check(not frames, "no frame inside the Info dialog: %d found" % len(frames))
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Esci"))
    check(pump_until(lambda: not any(role_of(d) == pyatspi.ROLE_DIALOG for d in app), 10),
          "Esci closes the Info dialog")


def run(language):
    with tempfile.TemporaryDirectory() as workdir:
        if language == 1:
            with open(os.path.join(workdir, "velora_us.inf"), "wb") as marker:
                marker.write(b"\x8d")
        env = dict(os.environ, QT_QPA_PLATFORM="wayland" if WAYLAND else "xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if WAYLAND:
            # Qt's Wayland input method needs a seat, which the headless
            # back end has not.
            env["QT_IM_MODULE"] = "compose"
        process = subprocess.Popen([PROGRAM], cwd=workdir, env=env)
        try:
            app = application(process)
            check(app is not None, "the program registers with the accessibility bus")
            if app is None:
                return
            print("-- the tree, %s" % ("Italian", "English")[language])
            dump(app)
            window = check_window(app, language)
            if language == 0:
                check_result_announced(window)
                check_info_dialog(app, window)
                # Exit ends the program, with status 0.
                press(find(window, pyatspi.ROLE_PUSH_BUTTON, "Esci"))
                try:
                    check(process.wait(10) == 0, "Exit ends the program with status 0")
                except subprocess.TimeoutExpired:
                    check(False, "Exit ends the program")
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()


display = start_compositor() if WAYLAND else start_display()
try:
    run(0)
    run(1)
finally:
    display.terminate()
    display.wait()
    if WAYLAND:
        shutil.rmtree(display.runtime, ignore_errors=True)
print("%d failed" % len(failures))
sys.exit(1 if failures else 0)
