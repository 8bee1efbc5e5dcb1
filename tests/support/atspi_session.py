"""A program on the real accessibility bus, for the accessibility tests of
every layer.

A test runs itself again inside a private session bus (dbus-run-session,
which starts at-spi2's bus launcher on demand) with a runtime folder of its
own, so that concurrent runs never share an accessibility bus. It starts its
own display server (Xvfb, or weston with its headless backend) and the program
with accessibility always on, by process id, and ends them the same way. The
tree is read through pyatspi.

    if __name__ == "__main__":
        if not atspi_session.inside():
            sys.exit(atspi_session.run_inside())
        ...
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

_SESSION = "QUEMBREL_A11Y_SESSION"


class Failures:
    """Collects failed checks, so that one run reports them all."""

    def __init__(self):
        self.messages = []

    def check(self, condition, message):
        if not condition:
            self.messages.append(message)
            print("FAIL: " + message, flush=True)
        return condition

    def finish(self):
        """The script's exit status."""
        if self.messages:
            print("%d failure(s)" % len(self.messages))
            return 1
        print("PASS")
        return 0


def inside():
    return _SESSION in os.environ


def run_inside():
    """Runs this script again under its own session bus and runtime folder."""
    runtime = tempfile.mkdtemp(prefix="quembrel-a11y-")
    os.chmod(runtime, 0o700)
    try:
        env = dict(os.environ, XDG_RUNTIME_DIR=runtime, **{_SESSION: runtime})
        return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)
    finally:
        shutil.rmtree(runtime, ignore_errors=True)


def private_folder(prefix):
    """A folder of the session's own, for a display server or a home."""
    folder = tempfile.mkdtemp(prefix=prefix, dir=os.environ[_SESSION])
    os.chmod(folder, 0o700)
    return folder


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


def start_display(platform, runtime):
    """The server and the environment a Qt program needs to be its client."""
    server, display_env = start_weston(runtime) if platform == "wayland" else start_xvfb()
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **display_env)
    env.pop("WAYLAND_DISPLAY" if platform == "x11" else "DISPLAY", None)
    # As with_weston.sh says: Mesa's EGL leaks inside a driver that is gone by
    # the leak report, and only the full stack reaches its suppression.
    if platform == "wayland" and env.get("LSAN_OPTIONS"):
        env["LSAN_OPTIONS"] += ":fast_unwind_on_malloc=0"
    return server, env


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


def wait_for(read, expected, timeout=5):
    """read() until it gives expected or the time is up; the last reading."""
    deadline = time.monotonic() + timeout
    got = read()
    while got != expected and time.monotonic() < deadline:
        time.sleep(0.05)
        got = read()
    return got


def stop(*processes):
    """Ends each process still running, by its id: SIGTERM, then SIGKILL."""
    for process in processes:
        if process is not None and process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
