#!/usr/bin/env python3
"""The designer as a screen reader sees it, over the real accessibility bus.

    python3 accessibility_test.py PROGRAM [x11|wayland] [simulate LOCALE]

In a private session bus with its own display server and the program on it,
as tests/support/atspi_session.py starts them, with a home of its own (the
first start's inputs: 2 100 8 12 20 2). Reads the tree through pyatspi, types
through the accessibility interfaces as a screen reader user's commands do,
and ends the program as a logout does: it must end with status 0.

With "simulate LOCALE" the program runs in that locale instead and its
Simulate menu item runs the design in the real ngspice: the pane must show
the simulation's result, read whatever decimal point the locale writes.
"""
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi_session  # noqa: E402
import pyatspi  # noqa: E402
from atspi_session import find_application, walk, wait_for  # noqa: E402

FC = "fc, ripple frequency in hertz"
Q = "q, smoothing factor"
RESULTS = ["Rn, load resistance", "L1, minimum inductance", "C1, minimum capacitance",
           "Ff, resonance frequency of the filter"]
WINDOW_LINE = "Quembrel window: 6.00 Om, 20000.00 uH, 0.03 uF, 43.64 kHz"
# What is plotted, over which range, and where the design sits on it.
CHART_SUMMARY = ("L1, C1 and Ff against fc, from 25 Hz to 400 Hz, logarithmic. "
                 "The design at fc = 100 Hz: L1 = 6.632 mH, C1 = 8.016 mF, Ff = 21.83 Hz.")

failures = atspi_session.Failures()
check = failures.check


def objects(window):
    """Every object of the window as (role, name, node)."""
    return [(node.getRoleName(), node.name, node) for node in walk(window)]


def find(window, role, name):
    return [node for r, n, node in objects(window) if r == role and n == name]


def check_read_only(window, role, name):
    nodes = find(window, role, name)
    if not check(len(nodes) == 1, "%s named %r: %d of them" % (role, name, len(nodes))):
        return
    s = nodes[0].getState()
    check(s.contains(pyatspi.STATE_READ_ONLY) and not s.contains(pyatspi.STATE_EDITABLE),
          "%r is not read-only alone: read-only %s, editable %s"
          % (name, s.contains(pyatspi.STATE_READ_ONLY), s.contains(pyatspi.STATE_EDITABLE)))


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def check_no_stray_names(window, when):
    """No object stands for nothing: no unnamed button, no label without a
    text of its own that borrows the title of its group."""
    everything = objects(window)
    groups = {name for role, name, _ in everything if role == "panel" and name}
    for role, name, node in everything:
        if role == "push button":
            check(bool(name), "%s: an unnamed push button" % when)
        # What is not showing (the simulation pane) a screen reader passes by.
        if role == "label" and name in groups and node.getState().contains(pyatspi.STATE_SHOWING):
            check(text_of(node) == name, "%s: a label with the text %r named after its group %r"
                  % (when, text_of(node), name))


def type_into(window, name, text):
    edits = find(window, "text", name)
    if check(len(edits) == 1, "text named %r: %d of them" % (name, len(edits))):
        edits[0].queryEditableText().setTextContents(text)


def line_name(window):
    lines = [n for r, n, _ in objects(window) if r == "label" and n.startswith("Quembrel window")]
    return lines[0] if len(lines) == 1 else lines


def chart_description(window):
    charts = [node for _, n, node in objects(window) if n == "Chart of the design"]
    return charts[0].description if len(charts) == 1 else None


def run(window):
    check_no_stray_names(window, "at start")
    # The Quembrel window's line says its numbers, and follows the inputs.
    check(line_name(window) == WINDOW_LINE, "the window line reads %r" % (line_name(window),))
    got = wait_for(lambda: chart_description(window), CHART_SUMMARY)
    check(got == CHART_SUMMARY, "the chart's description: %r" % got)

    # Results, and the chart's range around the design, are read, not typed.
    for name in RESULTS + ["Chart from", "Chart to"]:
        check_read_only(window, "text", name)
    def editable_alone(name):
        s = find(window, "text", name)[0].getState()
        return s.contains(pyatspi.STATE_EDITABLE) and not s.contains(pyatspi.STATE_READ_ONLY)
    check(editable_alone(Q), "the input q is not editable alone")
    # Unticked, the range is the user's to type, and says so.
    around = [node for r, n, node in objects(window)
              if r == "check box" and n.startswith("Around the design")]
    if check(len(around) == 1, "no check box Around the design"):
        around[0].queryAction().doAction(0)
        check(wait_for(lambda: editable_alone("Chart from"), True),
              "the range unticked is not editable alone")
        around[0].queryAction().doAction(0)
        check(wait_for(lambda: editable_alone("Chart from"), False) is False,
              "the range ticked again is still editable")

    # A field without meaning: its warning says why, and nothing is unnamed.
    type_into(window, FC, "abc")
    reason = "fc: expected a number such as 100 or 4k7, not 'abc'"
    got = wait_for(lambda: [n for r, n, _ in objects(window) if r == "push button" and reason in n],
                   ["Warning: " + reason])
    check(got == ["Warning: " + reason], "the warning in fc is named %r" % got)
    got = wait_for(lambda: line_name(window),
                   "Quembrel window: 'abc' is not a valid floating point value")
    check(got == "Quembrel window: 'abc' is not a valid floating point value",
          "the window line reads %r" % (got,))
    got = wait_for(lambda: chart_description(window), "No chart: " + reason)
    check(got == "No chart: " + reason, "the chart's description without a design: %r" % got)
    check_no_stray_names(window, "with fc refused")


def simulate(window):
    items = [node for r, n, node in objects(window) if r == "menu item" and n == "Simulate"]
    if not check(len(items) == 1, "menu items named Simulate: %d of them" % len(items)):
        return
    items[0].queryAction().doAction(0)
    statuses = find(window, "label", "Simulation status")
    if not check(len(statuses) == 1, "labels named Simulation status: %d" % len(statuses)):
        return
    # The message, which is also its tooltip, stays until the run ends; a
    # loaded machine takes several seconds.
    deadline = time.monotonic() + 90
    status = statuses[0].description
    while not status.startswith(("Simulated", "No simulation")) and time.monotonic() < deadline:
        time.sleep(0.2)
        status = statuses[0].description
    # Run and read: every figure within its tolerance, read in any locale.
    check(status == "Simulated in ngspice: it agrees with the design.",
          "the simulation pane says %r" % status)
    # The waveform charted, its times shown with the locale's decimal point.
    charts = [node for _, n, node in objects(window) if n == "Simulated steady state"]
    summary = charts[0].description if len(charts) == 1 else None
    check(summary is not None and "," in summary
          and summary.startswith("Steady state: the last ripple periods, from "),
          "the steady-state chart's description: %r" % summary)


def main():
    program = sys.argv[1]
    platform = sys.argv[2] if len(sys.argv) > 2 else "x11"
    locale = sys.argv[4] if len(sys.argv) > 4 and sys.argv[3] == "simulate" else None
    runtime = atspi_session.private_folder("display-")
    home = atspi_session.private_folder("home-")
    server = None
    app_process = None
    try:
        server, env = atspi_session.start_display(platform, runtime)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   LC_ALL=locale or "C.UTF-8")
        app_process = subprocess.Popen([program], env=env)
        app = find_application(app_process.pid, 30)
        if app is None:
            check(False, "the program never showed up on the accessibility bus (status %r)"
                  % app_process.poll())
            return
        frames = [app.getChildAtIndex(i) for i in range(app.childCount)]
        window = next((f for f in frames if f.name == "Quembrel Designer"), None)
        if check(window is not None, "no window named Quembrel Designer"):
            simulate(window) if locale else run(window)
        app_process.send_signal(signal.SIGTERM)
        try:
            status = app_process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            status = None
        check(status == 0, "a logout ended the program with %r" % status)
    finally:
        atspi_session.stop(app_process, server)
        shutil.rmtree(runtime, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if not atspi_session.inside():
        sys.exit(atspi_session.run_inside())
    main()
    sys.exit(failures.finish())
