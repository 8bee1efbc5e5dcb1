#!/usr/bin/env python3
"""The Windows window, end to end: quembrel.exe under wine on an Xvfb of its
own, typed into with xdotool, read back through window_reader.exe.

    end_to_end_test.py --dpi 96 --build BUILD_DIR --layout ui/Brundavel.dfm
                       --quembrel quembrel.exe --reader window_reader.exe
                       --calc quembrel-calc.exe --shots DIR

The wine prefix is made once per resolution in the build folder (wine's own
fonts copied into it, as Windows has its faces, LogPixels set to the dpi).
At 96 dpi every control must lie where the layout stores it; at any dpi
the results must be the core's (quembrel-calc's), a bad input must show
the core's error text in a message box, a negative radicand the core's
math-error box, and a pasted number must be what Calculate reads.
Screenshots go to --shots.
"""
import argparse
import fcntl
import os
import re
import shutil
import signal
import subprocess
import sys
import time

STARTED = time.monotonic()


def log(text):
    print(f"[{time.monotonic() - STARTED:6.2f} s] {text}", flush=True)


def read_layout(path):
    """The stored objects in order: name, class, their integer properties, caption."""
    objects = []
    current = None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        match = re.match(r"object (\w+): (\w+)$", line)
        if match:
            current = {"name": match.group(1), "class": match.group(2)}
            objects.append(current)
            continue
        match = re.match(r"(Left|Top|Width|Height|ClientWidth|ClientHeight) = (-?\d+)$", line)
        if match and current is not None:
            current[match.group(1)] = int(match.group(2))
        match = re.match(r"(Caption|Hint) = '(.*)'$", line)
        if match and current is not None:
            current[match.group(1)] = match.group(2).replace("''", "'")
    return objects[0], objects[1:]


def make_prefix(prefix, dpi, env):
    with open(prefix + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(os.path.join(prefix, "quembrel-ready")):
            return
        log(f"making the wine prefix {prefix}")
        shutil.rmtree(prefix, ignore_errors=True)
        subprocess.run(["wineboot", "-i"], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        fonts = os.path.join(prefix, "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        # Wine finds its own faces ("MS Sans Serif" among them) only here.
        for name in os.listdir("/usr/share/wine/fonts"):
            shutil.copy(os.path.join("/usr/share/wine/fonts", name), fonts)
        # Times New Roman as Windows has it: Liberation Serif has its metrics.
        liberation = "/usr/share/fonts/truetype/liberation"
        for name in ("LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf"):
            if os.path.exists(os.path.join(liberation, name)):
                shutil.copy(os.path.join(liberation, name), fonts)
        for key, value, kind, data in (
                (r"HKCU\Control Panel\Desktop", "LogPixels", "REG_DWORD", str(dpi)),
                (r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts",
                 "LogPixels", "REG_DWORD", str(dpi)),
                (r"HKCU\Software\Wine\Fonts\Replacements", "Times New Roman", "REG_SZ",
                 "Liberation Serif")):
            subprocess.run(["wine", "reg", "add", key, "/v", value, "/t", kind, "/d", data, "/f"],
                           env=env, check=True, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
        # The registry reaches the prefix's files when the server ends.
        subprocess.run(["wineserver", "-w"], env=env, check=True)
        open(os.path.join(prefix, "quembrel-ready"), "w").close()


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_end, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_end)
    return xvfb, ":" + number.decode().strip()


class Failures:
    def __init__(self):
        self.count = 0

    def check(self, ok, what):
        if not ok:
            self.count += 1
            print("FAIL: " + what, flush=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("dpi", "build", "layout", "quembrel", "reader", "calc", "shots", "version"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    dpi = int(args.dpi)
    prefix = os.path.abspath(os.path.join(args.build, f"window-prefix-{dpi}"))
    os.makedirs(args.shots, exist_ok=True)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=")
    env.pop("DISPLAY", None)
    make_prefix(prefix, dpi, env)
    form, stored = read_layout(args.layout)
    by_id = {index + 1: item for index, item in enumerate(stored)}
    by_name = {item["name"]: index + 1 for index, item in enumerate(stored)}
    failures = Failures()

    xvfb, display = start_xvfb()
    env["DISPLAY"] = display
    window = None
    try:
        def wine(*command, check=True):
            result = subprocess.run(["wine", *command], env=env, capture_output=True, text=True,
                                    timeout=30)
            if check and result.returncode != 0:
                raise RuntimeError(f"{command[0]} ended with {result.returncode}: {result.stderr}")
            return result

        def dump():
            controls, header = {}, {}
            for line in wine(args.reader, "dump", form["class"], "Quembrel").stdout.splitlines():
                fields = line.rstrip("\r").split("\t")
                if fields[0] == "form":
                    (header["dpi"], header["width"], header["height"], header["x"],
                     header["y"]) = map(int, fields[1:6])
                elif fields[0] == "focus":
                    header["focus"] = int(fields[1])
                elif fields[0] == "control":
                    controls[int(fields[1])] = {
                        "class": fields[2], "bounds": tuple(map(int, fields[3:7])),
                        "name": fields[7], "text": fields[8], "description": fields[9]}
            return header, controls

        def shot(name):
            subprocess.run(["import", "-display", display, "-window", "root",
                            os.path.join(args.shots, f"{dpi}dpi_{name}.png")], check=True)

        def x_windows(title="Quembrel"):
            found = subprocess.run(["xdotool", "search", "--name", "^" + re.escape(title) + "$"],
                                   env=env, capture_output=True, text=True)
            return found.stdout.split()

        def focus(x_window):
            # No window manager gives the keyboard to the window that Windows
            # activated; the test does, as a click on it would.
            subprocess.run(["xdotool", "windowfocus", "--sync", x_window], env=env, check=True)

        def keys(*sequence):
            subprocess.run(["xdotool", "key", "--delay", "20", *sequence], env=env, check=True)

        def type_text(text):
            subprocess.run(["xdotool", "type", "--delay", "20", text], env=env, check=True)

        def read_box(title):
            box = wine(args.reader, "box", title, check=False)
            fields = box.stdout.strip().split("\t")
            failures.check(box.returncode == 0 and len(fields) == 5, f"a box titled {title!r} shows")
            if len(fields) != 5:
                return None
            # The icon is told by its pixels: under wine, unlike Windows, a
            # system icon's handle differs from one process to another.
            failures.check(fields[3:] == ["OK", "error"],
                           f"the {title!r} box's buttons and icon: {fields[3:]}")
            return fields

        def dismiss_box(title):
            """Return on the box, then back to the window: its controls then."""
            box_windows = [w for w in x_windows(title) if w != main_x_window]
            failures.check(len(box_windows) == 1, "one box window on the X server")
            if box_windows:
                focus(box_windows[0])
            keys("Return")
            focus(main_x_window)
            # Wine activates a window when X gives it the focus, after the box has
            # gone; Windows does before MessageBox returns.
            for _ in range(20):
                header, controls = dump()
                if header.get("focus"):
                    break
                time.sleep(0.2)
            failures.check(header.get("focus") == by_name["BitBtn1"],
                           f"the focus is back on Calculate after the box, not on "
                           f"{header.get('focus')}")
            return controls

        # Tab's round: the edits, Calculate and Close (the banner takes no Tab).
        tab_round = [f"Edit{row}" for row in range(1, 7)] + ["BitBtn1", "BitBtn2"]
        at = ["Edit1"]

        def tab_to(name):
            steps = (tab_round.index(name) - tab_round.index(at[0])) % len(tab_round)
            if steps:
                keys(*["Tab"] * steps)
            at[0] = name

        def results_of(controls):
            return [controls[by_name[name]]["text"] for name in ("L", "L2", "L3", "L4")]

        inputs = ["2", "100", "8", "12", "20", "2"]
        # The core's answers come from quembrel-calc.exe once the window is
        # closed: under wine 8, a console program that fails before the window
        # starts leaves the window unreadable to the reader.

        # The program's own resources: its version and its icon.
        fields = wine(args.reader, "exe", args.quembrel).stdout.strip().split("\t")
        failures.check(fields[1:3] == [args.version, "Quembrel"],
                       f"the version resource: {fields[1:3]}")
        failures.check(len(fields) == 4 and int(fields[3]) >= 1, "quembrel.exe carries its icon")

        started = time.monotonic()
        window = subprocess.Popen(["wine", args.quembrel], env=env,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Mapped on the X server first: a reader started while quembrel.exe
        # is still starting up can wait on it for good under wine.
        subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Quembrel$"],
                       env=env, check=True, timeout=60, stdout=subprocess.DEVNULL)
        log(f"window mapped after {time.monotonic() - started:.2f} s")
        header, controls = dump()
        shot("started")

        failures.check(header["dpi"] == dpi, f"the screen is at {header['dpi']} dpi, not {dpi}")
        failures.check(sorted(controls) == sorted(by_id), "one window per stored control, by ID")
        failures.check(header.get("focus") == by_name["Edit1"], "Edit1 has the first focus")
        classes = {"TEdit": "Edit", "TLabel": "Static", "TBitBtn": "Button", "TImage": "Static",
                   "TStaticText": "Static"}
        for control_id, control in controls.items():
            item = by_id[control_id]
            failures.check(control["class"] == classes[item["class"]],
                           f"{item['name']} is a {control['class']}")
        # Each edit is named by its row's caption, the static just before it.
        z_order = list(controls)
        for row in range(1, 7):
            edit, label = by_name[f"Edit{row}"], by_name[f"Label{row}"]
            failures.check(z_order.index(label) + 1 == z_order.index(edit),
                           f"Label{row} lies just before Edit{row}")
            name = controls[edit]["name"].strip()
            caption = by_id[label]["Caption"].strip()
            # Wine's oleacc names an edit by the text of the static before it,
            # as Windows' does.
            failures.check(name == caption, f"Edit{row} is named {name!r}, not {caption!r}")
        # A screen reader reads the hint as the control's description.
        for control_id, control in controls.items():
            item = by_id[control_id]
            if item.get("Hint"):
                failures.check(control["description"] == item["Hint"],
                               f"{item['name']}'s description is {control['description']!r}")

        if dpi == 96:
            failures.check((header["width"], header["height"]) ==
                           (form["ClientWidth"], form["ClientHeight"]),
                           f"client area {header['width']}x{header['height']}")
            for control_id, control in controls.items():
                item = by_id[control_id]
                stored_bounds = (item["Left"], item["Top"], item["Width"], item["Height"])
                failures.check(control["bounds"] == stored_bounds,
                               f"{item['name']} at {control['bounds']}, stored {stored_bounds}")
            # The same rule at the stored resolution: a caption ends before its edit.
            for row in range(1, 7):
                label = controls[by_name[f"Label{row}"]]["bounds"]
                edit = controls[by_name[f"Edit{row}"]]["bounds"]
                failures.check(label[0] + label[2] < edit[0], f"Label{row} ends before Edit{row}")
        else:
            # Scaled once, by the window font's measure: every edge by the
            # client width's factor. (Wine's "MS Sans Serif" has only its
            # 11-pixel strike; at other sizes wine draws a wider outline face,
            # so the longest caption runs into its edit, which Windows' own
            # strikes of the face do not. Hence no caption check here.)
            factor = header["width"] / form["ClientWidth"]
            failures.check(factor > 1.2, f"the window scaled with the resolution: {factor:.3f}")
            for control_id, control in controls.items():
                item = by_id[control_id]
                x, y, width, height = control["bounds"]
                failures.check(abs(x - item["Left"] * factor) <= 1 and
                               abs(y - item["Top"] * factor) <= 1,
                               f"{item['name']} at {x},{y}: stored {item['Left']},{item['Top']}")
                if item["class"] in ("TBitBtn", "TImage", "TStaticText"):
                    right = (item["Left"] + item["Width"]) * factor
                    failures.check(abs(x + width - right) <= 1,
                                   f"{item['name']} ends at {x + width}, not {right:.1f}")

        # Resting the pointer on the picture shows its hint below the pointer.
        picture = controls[by_name["Image1"]]["bounds"]
        pointer = (header["x"] + picture[0] + 20, header["y"] + picture[1] + 20)
        subprocess.run(["xdotool", "mousemove", str(pointer[0]), str(pointer[1])], env=env,
                       check=True)
        hint = wine(args.reader, "hint", form["class"], "Quembrel", check=False)
        fields = hint.stdout.strip().split("\t")
        failures.check(hint.returncode == 0 and len(fields) == 4, "the picture's hint shows")
        if len(fields) == 4:
            failures.check(fields[3] == by_id[by_name["Image1"]]["Hint"],
                           f"the hint reads {fields[3]!r}")
            failures.check(int(fields[2]) > pointer[1], "the hint lies below the pointer")
        shot("hint")
        subprocess.run(["xdotool", "mousemove", "0", "0"], env=env, check=True)

        main_x_window = x_windows()[0]
        focus(main_x_window)
        # Typed as a user would: Edit1 has the focus with its text selected,
        # Tab selects the next edit's, and Tab then Enter presses Calculate.
        for index, text in enumerate(inputs):
            if index:
                keys("Tab")
            type_text(text)
        keys("Tab", "Return")
        time.sleep(0.5)
        header, controls = dump()
        shot("calculated")
        results = [controls[by_name[name]]["text"] for name in ("L", "L2", "L3", "L4")]
        for name in ("L", "L2", "L3", "L4"):
            failures.check(controls[by_name[name]]["bounds"][2] > 3, f"{name} grew with its text")
        failures.check(header.get("focus") == by_name["BitBtn1"], "Calculate keeps the focus")

        log("calculated")
        at[0] = "BitBtn1"
        # A text that is no number: the core's message in the error box.
        tab_to("Edit1")
        type_text("x")
        tab_to("BitBtn1")
        keys("Return")
        fields = read_box("Quembrel")
        shot("error_box")
        box_text = fields[2] if fields else None
        controls = dismiss_box("Quembrel")
        failures.check(results_of(controls) == results, "a failed Calculate changes no result")

        # Pasted as a spreadsheet cell or a column would be, over the edit's
        # text selected whole from the keyboard: the edit takes the clipboard
        # up to its first line break (a single-line EDIT does so itself, and
        # the Linux window cuts there too). The context menu opens by the
        # mouse at one resolution, by Shift+F10 at the other, and Escape
        # closes it before its Paste is chosen ("&Paste": P).
        pastes = [("Edit1", "2\\n150\\n336", "ctrl+v"), ("Edit5", "-5\\n", "menu")]
        menu_by_mouse = dpi == 96

        def open_menu(edit):
            """True when a menu opened, at a point of the edit: the edit's own."""
            x, y, width, height = controls[by_name[edit]]["bounds"]
            left, top = header["x"] + x, header["y"] + y
            if menu_by_mouse:
                subprocess.run(["xdotool", "mousemove", str(left + width // 2),
                                str(top + height // 2), "click", "3"], env=env, check=True)
            else:
                keys("shift+F10")
            menu = wine(args.reader, "menu", form["class"], "Quembrel", "shown", check=False)
            fields = menu.stdout.strip().split("\t")
            if menu.returncode != 0 or len(fields) != 5:
                return False
            menu_x, menu_y = int(fields[1]), int(fields[2])
            failures.check(left <= menu_x < left + width and top <= menu_y < top + height,
                           f"{edit}'s menu opens at {menu_x},{menu_y}, outside the edit")
            return True

        for edit, clipboard, how in pastes:
            failures.check(wine(args.reader, "clip", clipboard, check=False).returncode == 0,
                           f"the clipboard takes {clipboard!r}")
            tab_to(edit)
            if how == "ctrl+v":
                keys("ctrl+v")
                continue
            way = "a right click" if menu_by_mouse else "Shift+F10"
            failures.check(open_menu(edit), f"{way} opens {edit}'s context menu")
            shot("context_menu")
            keys("Escape")
            gone = wine(args.reader, "menu", form["class"], "Quembrel", "gone", check=False)
            failures.check(gone.returncode == 0, "Escape closes the context menu")
            if open_menu(edit):
                keys("p")
            else:
                failures.check(False, f"{way} opens {edit}'s context menu again")
        subprocess.run(["xdotool", "mousemove", "0", "0"], env=env, check=True)
        log("pasted")
        pasted_inputs = list(inputs)
        pasted_inputs[0], pasted_inputs[4] = "2", "-5"

        # A negative radicand: the run-time library's math-error box, titled
        # with the program's file name as Windows gives it, while the window
        # keeps its old results; then the results with the square root's NaN.
        tab_to("BitBtn1")
        keys("Return")
        program = os.path.basename(args.quembrel)
        fields = read_box(program)
        shot("math_error_box")
        math_box_text = fields[2] if fields else None
        _, meanwhile = dump()
        failures.check(results_of(meanwhile) == results, "the box shows over the old results")
        edits = [meanwhile[by_name[f"Edit{row}"]]["text"] for row in range(1, 7)]
        failures.check(edits == pasted_inputs, f"the edits read {edits} after the pastes")
        controls = dismiss_box(program)
        math_results = results_of(controls)
        failures.check(math_results[3] == "NAN", f"Ff after the math error: {math_results[3]!r}")

        log("math-error box dismissed")
        # The window goes on working: a good input calculates again.
        tab_to("Edit5")
        type_text(inputs[4])
        tab_to("BitBtn1")
        keys("Return")
        time.sleep(0.5)
        header, controls = dump()
        failures.check(results_of(controls) == results,
                       f"after the math error the window showed {results_of(controls)}")

        # Close ends the program, and so does Alt+F4 (the system menu's Close,
        # which Windows sends as WM_CLOSE): one way at each resolution.
        if dpi == 96:
            keys("Tab", "Return")
        else:
            keys("alt+F4")
        try:
            status = window.wait(timeout=20)
            failures.check(status == 0, f"quembrel.exe ended with {status}")
        except subprocess.TimeoutExpired:
            failures.check(False, "Close did not end quembrel.exe")

        oracle = wine(args.calc, *inputs).stdout.splitlines()
        expected = [re.search(r"= (\S+)", line).group(1) for line in oracle]
        refused = wine(args.calc, "x", *inputs[1:], check=False)
        expected_error = refused.stderr.strip().splitlines()[-1]
        math = wine(args.calc, *pasted_inputs, check=False)
        expected_math = [re.search(r"= (\S+)", line).group(1) for line in math.stdout.splitlines()]
        expected_math_error = math.stderr.strip().splitlines()[-1]
        log(f"the core gives {expected}, for x: {expected_error!r}, "
            f"for {pasted_inputs}: {expected_math} and {expected_math_error!r}")
        failures.check(results == expected, f"the window showed {results}, the core {expected}")
        failures.check(box_text == expected_error,
                       f"the box said {box_text!r}, the core {expected_error!r}")
        failures.check(math_results == expected_math,
                       f"the pasted inputs gave {math_results}, the core {expected_math}")
        failures.check(math_box_text == expected_math_error,
                       f"the math-error box said {math_box_text!r}, the core "
                       f"{expected_math_error!r}")
        log("done")
    finally:
        if window is not None and window.poll() is None:
            window.kill()
            window.wait()
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        xvfb.send_signal(signal.SIGTERM)
        xvfb.wait()
    if failures.count:
        print(f"{failures.count} checks failed", flush=True)
        return 1
    print("all checks passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
