#!/usr/bin/env python3
"""The window as a screen reader sees it, over the real accessibility bus.

    python3 accessibility_test.py PROGRAM [x11|wayland]

Runs itself again inside a private session bus (dbus-run-session, which
starts at-spi2's bus launcher on demand) with a runtime folder of its own,
so that concurrent runs never share an accessibility bus. Starts its own
display server (Xvfb, or weston with its headless backend)
and the program with accessibility always on, by process id, and ends them
the same way. Reads the tree through pyatspi: every control's role and name
against one table, then fills the edits and presses Calculate through the
accessibility interfaces, reads the results, and presses Close: the program
must end with status 0.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
import pyatspi  # noqa: E402

CAPTIONS = [
    "Amount of the phases, m, pieces",
    "The frequency to pulsations of the main harmonica, fc, Hz.",
    "The amplitude of the main harmonica to pulsations of the voltage at the input filter, Em1, V",
    "Constant forming unbent voltages at the input filter, Eo, V",
    "Factor of the smoothing of the filter, q, units",
    "Current of the load, In, A",
]
RESULT_CAPTIONS = [
    "Resistance of the load, Rn, Om",
    "Minimum importance of the inductance L1, mkH",
    "Minimum importance capacity C1, mkF",
    "Own resonance frequency of the filter, Ff, kHz",
]

# Every named object of the window: (role, name) -> how many.
EXPECTED = {("frame", "Quembrel"): 1,
            ("push button", "Calculate!"): 1,
            ("push button", "Close"): 1,
            ("label", "Quembrel"): 1,  # the banner
            ("image", "Scheme smoothing LC-filter"): 1}
for caption in CAPTIONS:
    EXPECTED[("text", caption)] = 1  # the edit of the row
    EXPECTED[("label", caption)] = 1  # the caption itself
for caption in RESULT_CAPTIONS:
    EXPECTED[("label", caption)] = 2  # the caption and the result beside it

INPUTS = ["2", "100", "8", "12", "20", "2"]
RESULTS = ["6.00", "20000.00", "0.03", "43.64"]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    return server, {"DISPLAY": ":" + display, "QT_QPA_PLATFORM": "xcb"}


def start_weston(runtime):
    socket = "quembrel-a11y-%d" % os.getpid()
    server = subprocess.Popen(
        ["weston", "--backend=headless-backend.so", "--socket=" + socket, "--idle-time=0"],
        env=dict(os.environ, XDG_RUNTIME_DIR=runtime),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 20
    while not os.path.exists(os.path.join(runtime, socket)):
        if server.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError("weston did not start")
        time.sleep(0.05)
    return server, {"WAYLAND_DISPLAY": socket, "XDG_RUNTIME_DIR": runtime,
                    "QT_QPA_PLATFORM": "wayland"}


def find_application(pid, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:  # an application that just went away
                pass
        time.sleep(0.1)
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def in_private_session():
    """Runs this script under its own session bus and runtime folder."""
    runtime = tempfile.mkdtemp(prefix="quembrel-a11y-")
    os.chmod(runtime, 0o700)
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, QUEMBREL_A11Y_SESSION=runtime)
        return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def check_tree(window, when):
    """Checks every object's role and name against the table; returns the
    objects by (role, name)."""
    named = {}
    by_name = {}
    for node in walk(window):
        role = node.getRoleName()
        if node.name:
            named[(role, node.name)] = named.get((role, node.name), 0) + 1
            by_name.setdefault((role, node.name), []).append(node)
        else:
            # Only the connection lines may go unnamed; they are separators.
            check(role == "separator", "%s: an unnamed %s" % (when, role))
    for key, count in EXPECTED.items():
        check(named.get(key, 0) == count, "%s: %s named %r: %d, expected %d"
              % (when, key[0], key[1], named.get(key, 0), count))
    for key in named:
        check(key in EXPECTED, "%s: unexpected %s named %r" % ((when,) + key))
    return by_name


def main():
    program = sys.argv[1]
    platform = sys.argv[2] if len(sys.argv) > 2 else "x11"
    runtime = tempfile.mkdtemp(prefix="display-", dir=os.environ["QUEMBREL_A11Y_SESSION"])
    os.chmod(runtime, 0o700)
    server = None
    app_process = None
    try:
        server, display_env = start_weston(runtime) if platform == "wayland" else start_xvfb()
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **display_env)
        env.pop("WAYLAND_DISPLAY" if platform == "x11" else "DISPLAY", None)
        trace_path = os.path.join(runtime, "wayland-trace")
        if platform == "wayland":
            # libwayland's own trace of every request the program sends.
            env["WAYLAND_DEBUG"] = "client"
        with open(trace_path, "w") as trace:
            app_process = subprocess.Popen([program], env=env, stderr=trace)
        app = find_application(app_process.pid, 30)
        if app is None:
            check(False, "the program never showed up on the accessibility bus (status %r)"
                  % app_process.poll())
            return
        frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
        window = next((f for f in frames if f.name == "Quembrel"), None)
        check(window is not None, "no window named Quembrel")
        if window is None:
            return
        by_name = check_tree(window, "at start")
        if failures:
            return
        # Descriptions carry the hints.
        edit1 = by_name[("text", CAPTIONS[0])][0]
        check(edit1.description == "The input data", "Edit1's description: %r" % edit1.description)
        # A Calculate through the accessibility interfaces, as a screen
        # reader user's commands would run it.
        for caption, value in zip(CAPTIONS, INPUTS):
            by_name[("text", caption)][0].queryEditableText().setTextContents(value)
        for caption, value in zip(CAPTIONS, INPUTS):
            text = by_name[("text", caption)][0].queryText()
            check(text.getText(0, -1) == value, "%s holds %r" % (caption, text.getText(0, -1)))
        calculate = by_name[("push button", "Calculate!")][0].queryAction()
        check(calculate.getName(0) == "Press", "Calculate's action is %r" % calculate.getName(0))
        calculate.doAction(0)
        for caption, expected in zip(RESULT_CAPTIONS, RESULTS):
            result = [n for n in by_name[("label", caption)] if n.queryText().getText(0, -1) != caption]
            deadline = time.monotonic() + 5
            got = result[0].queryText().getText(0, -1) if result else None
            while got != expected and time.monotonic() < deadline:
                time.sleep(0.05)
                got = result[0].queryText().getText(0, -1) if result else None
            check(got == expected, "the result named %r reads %r, expected %r" % (caption, got, expected))
        check_tree(window, "after Calculate")
        by_name[("push button", "Close")][0].queryAction().doAction(0)
        try:
            status = app_process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "Close ended the program with %r" % status)
        if platform == "wayland":
            # The application id that matches the desktop entry and its icon.
            with open(trace_path) as trace:
                requests = trace.read()
            check('set_app_id("org.quembrel.Quembrel")' in requests,
                  "the window's application id is not org.quembrel.Quembrel")
    finally:
        for process in (app_process, server):
            if process is not None and process.poll() is None:
                process.send_signal(signal.SIGTERM)
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    if "QUEMBREL_A11Y_SESSION" not in os.environ:
        sys.exit(in_private_session())
    main()
    if failures:
        print("%d failure(s)" % len(failures))
        sys.exit(1)
    print("PASS")
