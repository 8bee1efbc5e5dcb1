#!/usr/bin/python3
"""Screenshots of the designer for a reviewer: the first window, then Simulate's result.

    /usr/bin/python3 tests/designer/screenshots.py FOLDER [--program PATH] [--screen 1280x800] [--dpi 96]

On a private X server of that size (Xvfb) with the window manager the screen
tests use (openbox), in a private session bus, quembrel-design starts with a
home of its own, so with the default design (2 100 8 12 20 2). The script
writes FOLDER/1-design.png once the window is up, presses Ctrl+R as a user
does, waits until the simulation pane says the run has ended (read through
the accessibility bus: no fixed pause), and writes FOLDER/2-simulated.png.
Everything it started it ends by process id. Needs Xvfb, openbox, xdotool, xprop,
ImageMagick's import, dbus-run-session, pyatspi and, for a result rather than
its failure, ngspice.
"""
import argparse
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import atspi_session  # noqa: E402
from atspi_session import find_application, walk  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_PROGRAM = os.path.join(HERE, "..", "..", "build", "default", "designer", "quembrel-design")


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("folder", help="where the two PNGs go (made if missing)")
    parser.add_argument("--program", default=DEFAULT_PROGRAM, help="quembrel-design to run")
    parser.add_argument("--screen", default="1280x800", help="WIDTHxHEIGHT of the X screen")
    parser.add_argument("--dpi", default="96", help="the X11 DPI (192 for 200 %%)")
    return parser.parse_args()


def start_xvfb(screen, dpi):
    read_end, write_end = os.pipe()
    # -noreset: the resources set below outlive the client that set them.
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen + "x24", "-dpi", dpi,
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        display = f.readline().strip()
    if not display:
        raise RuntimeError("Xvfb did not start")
    return server, ":" + display


def run(env, command):
    subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL, timeout=30)


def screenshot(env, path):
    run(env, ["import", "-window", "root", path])
    print(path, flush=True)


def window_of(app, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        for i in range(app.childCount):
            frame = app.getChildAtIndex(i)
            if frame is not None and frame.name == "Quembrel Designer":
                return frame
        time.sleep(0.1)
    return None


def status_label(window):
    for node in walk(window):
        if node.getRoleName() == "label" and node.name == "Simulation status":
            return node
    return None


def main():
    options = arguments()
    folder = os.path.abspath(options.folder)
    os.makedirs(folder, exist_ok=True)
    home = atspi_session.private_folder("home-")
    server = window_manager = program = None
    try:
        server, display = start_xvfb(options.screen, options.dpi)
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), LC_ALL="C.UTF-8")
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("QT_SCALE_FACTOR", None)
        # The DPI a desktop at that scale sets, which Qt reads from the resources.
        run(env, ["xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set",
                  "RESOURCE_MANAGER", "Xft.dpi:\t%s\n" % options.dpi])
        window_manager = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                          stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        program = subprocess.Popen([options.program], env=env)
        app = find_application(program.pid, 30)
        window = window_of(app, 30) if app is not None else None
        if window is None:
            print("quembrel-design showed no window (status %r)" % program.poll(), file=sys.stderr)
            return 1
        # Framed, placed and fitted by the window manager, then painted.
        time.sleep(2)
        screenshot(env, os.path.join(folder, "1-design.png"))
        run(env, ["xdotool", "search", "--sync", "--name", "^Quembrel Designer$",
                  "windowactivate", "--sync"])
        run(env, ["xdotool", "key", "ctrl+r"])
        deadline = time.monotonic() + 120
        label = None
        while label is None and time.monotonic() < deadline:
            label = status_label(window)
            time.sleep(0.1)
        status = label.description if label is not None else ""
        while (not status.startswith(("Simulated", "No simulation"))
               and time.monotonic() < deadline):
            time.sleep(0.2)
            status = label.description if label is not None else ""
        print("Simulation: %s" % (status or "no status"), flush=True)
        time.sleep(1)
        screenshot(env, os.path.join(folder, "2-simulated.png"))
        return 0 if status.startswith("Simulated") else 1
    finally:
        atspi_session.stop(program, window_manager, server)
        shutil.rmtree(home, ignore_errors=True)


if __name__ == "__main__":
    if not atspi_session.inside():
        sys.exit(atspi_session.run_inside())
    sys.exit(main())
