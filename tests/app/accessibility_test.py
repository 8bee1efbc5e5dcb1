#!/usr/bin/env python3
"""The window as a screen reader sees it, over the real accessibility bus.

    python3 accessibility_test.py PROGRAM [x11|wayland]

In a private session bus with its own display server and the program on
it, as tests/support/atspi_session.py starts them. Reads the tree through
pyatspi: every control's role and name against one table, then fills the
edits and presses Calculate through the accessibility interfaces, reads the
results, and presses Close: the program must end with status 0.
"""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi_session  # noqa: E402
from atspi_session import find_application, walk  # noqa: E402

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

failures = atspi_session.Failures()
check = failures.check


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
    runtime = atspi_session.private_folder("display-")
    server = None
    app_process = None
    try:
        server, env = atspi_session.start_display(platform, runtime)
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
        if failures.messages:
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
            got = atspi_session.wait_for(
                lambda: result[0].queryText().getText(0, -1) if result else None, expected)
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
        atspi_session.stop(app_process, server)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    if not atspi_session.inside():
        sys.exit(atspi_session.run_inside())
    main()
    sys.exit(failures.finish())
