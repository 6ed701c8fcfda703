#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The main window as a screen reader sees it, through AT-SPI.

Starts an X server of its own (Xvfb, on a display number the server picks
itself, so that runs beside it never collide) and a D-Bus session that knows
that display, then starts the program on the simulated bus, finds its window
in the accessibility tree, checks the role and name of the main controls,
tunes "+1" with the Up key on the control found in the tree and reads the
VCO field's text through the tree. Exit status 0 when all holds, 1 when
something does not, 77 (skipped) when Xvfb, dbus-run-session or AT-SPI for
Python are not installed.

    atspi_window.py PLLTUNER
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

INNER = "--in-session"

WAIT_S = 30  # for the window to come up and for each change to show

# (role name as AT-SPI gives it, accessible name) of the main controls.
EXPECTED = [
    ("text", "VCO frequency in kHz"),
    ("text", "Intermediate frequency in kHz"),
    ("push button", "Tune up 1 kHz"),
    ("push button", "Tune down 1 kHz"),
    ("push button", "Tune up one band step"),
    ("push button", "Tune down one band step"),
    ("scroll bar", "VCO frequency slider in kHz"),
    ("label", "Receiver frequency in kHz"),
    ("label", "Clock"),
    ("progress bar", "Receiver frequency meter"),
    ("push button", "Keypad 5"),
    ("push button", "Keypad Go: tune to the typed receiver frequency"),
    ("push button", "Memory 3: Memory_803_Free"),
]


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def wait_for(what, probe):
    """probe() until it gives something true, at most WAIT_S seconds."""
    deadline = time.monotonic() + WAIT_S
    while True:
        got = probe()
        if got:
            return got
        if time.monotonic() > deadline:
            fail("no " + what + " within %d s" % WAIT_S)
        time.sleep(0.1)


def walk(node, found):
    try:
        count = node.childCount
    except Exception:  # a node that went away meanwhile
        return
    for i in range(count):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        try:
            found.append((child.getRoleName(), child.name, child))
        except Exception:
            continue
        walk(child, found)


def program_window(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                for j in range(app.childCount):
                    frame = app.getChildAtIndex(j)
                    if frame is not None and frame.name == "SAA 1057 control via RS232":
                        return frame
        except Exception:
            continue
    return None


def text_of(node):
    t = node.queryText()
    return t.getText(0, -1)


def outer(binary):
    xvfb = shutil.which("Xvfb")
    session = shutil.which("dbus-run-session")
    if xvfb is None or session is None:
        print("SKIP: Xvfb or dbus-run-session is not installed")
        return 77
    # -noreset: a server resets when its last client leaves (the bus launcher
    # leaves early), and a client that connects meanwhile is turned away.
    read_fd, write_fd = os.pipe()
    server = subprocess.Popen([xvfb, "-displayfd", str(write_fd), "-screen", "0", "1024x768x24",
                               "-nolisten", "tcp", "-noreset"], pass_fds=(write_fd,))
    os.close(write_fd)
    try:
        with os.fdopen(read_fd) as displayfd:
            number = displayfd.readline().strip()
        if not number:
            print("FAIL: Xvfb did not start")
            return 1
        env = dict(os.environ, DISPLAY=":" + number)
        env.pop("XAUTHORITY", None)
        # The session's services (the accessibility bus, the registry that
        # sends keys through XTest) start with this environment.
        return subprocess.call([session, "--", sys.executable, __file__, INNER, binary], env=env)
    finally:
        server.terminate()
        server.wait(timeout=10)


def main():
    if len(sys.argv) == 2:
        sys.exit(outer(sys.argv[1]))
    global pyatspi
    try:
        import pyatspi
    except ImportError:
        print("SKIP: python3-pyatspi is not installed")
        sys.exit(77)
    binary = sys.argv[2]
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ)
        env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, "config"),
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "NO_AT_BRIDGE": "0",
        })
        program = subprocess.Popen([binary, "--simulate", "--fresh", "--lang", "de"], env=env)
        try:
            run(program.pid)
        finally:
            program.terminate()
            try:
                program.wait(timeout=10)
            except subprocess.TimeoutExpired:
                program.kill()
    print("PASS: the window's controls are named and a key tunes through the tree")


def run(pid):
    frame = wait_for("program window in the accessibility tree", lambda: program_window(pid))
    found = []
    walk(frame, found)
    seen = {(role, name) for role, name, _ in found}
    missing = [e for e in EXPECTED if e not in seen]
    if missing:
        named = sorted((r, n) for r, n, _ in found if n)
        fail("not in the tree: %r\nnamed nodes: %r" % (missing, named))
    nodes = {(role, name): node for role, name, node in found}
    for role, name in EXPECTED:
        print("%-14s %s" % (role, name))

    vco = nodes[("text", "VCO frequency in kHz")]
    wait_for("VCO 955 in the VCO field", lambda: text_of(vco) == "955")
    display = nodes[("label", "Receiver frequency in kHz")]
    wait_for("display description", lambda: display.description == "Receiver 500 kHz, AM - Mittelwelle")

    # The keyboard goes to the control a screen reader user has reached: the
    # pointer on it and the focus asked for, both through the tree. Without a
    # window manager the window never shows as active, but X gives the key to
    # the window under the pointer, and the window to its focus widget.
    plus = nodes[("push button", "Tune up 1 kHz")]
    component = plus.queryComponent()
    x, y, w, h = component.getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, pyatspi.MOUSE_ABS)
    component.grabFocus()
    up = 0xFF52  # XK_Up
    pyatspi.Registry.generateKeyboardEvent(up, None, pyatspi.KEY_SYM)
    wait_for("VCO 956 after the Up key", lambda: text_of(vco) == "956")
    wait_for("display description after the Up key",
             lambda: display.description == "Receiver 501 kHz, AM - Mittelwelle")
    print("Up on \"Tune up 1 kHz\": VCO field %s, display: %s" % (text_of(vco), display.description))


if __name__ == "__main__":
    main()
