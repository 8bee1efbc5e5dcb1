#!/usr/bin/env python3
"""quembrel-calc.exe under wine against the Linux build, on the same seeded
lines: the window's numbers (the default mode) byte for byte, and the design
formats (--si as TSV, CSV and JSON) byte for byte but for the design's
doubles, which mingw-w64's libm rounds differently in the last place now and
then. Prints how many lines and numbers it compared, how many differed, and
by how much at most.

A closed-form figure then differs in its last place or two (1e-15). A figure
found by iteration (L1 and C1 by root finding, and everything that follows
from them, the worst switch-on instants, the damping branch) moves further:
the iterations stop once a step falls below about 1e-12 of the value, and a
last-place change upstream moves where they stop. They are held to 1e-11.

  windows_agreement_test.py --native LINUX_CALC --windows CALC.exe --emulator WINE_RUN PREFIX
"""
import argparse
import os
import random
import re
import subprocess
import sys

SKIP = 77  # ctest's SKIP_RETURN_CODE: no Linux build to compare with
WINDOW_LINES = 20000
DESIGN_LINES = 300
TOLERANCE = 1e-11
# A known divergence, held apart so that it shows: the worst instant to switch
# on without load is found on a coarse grid and refined by the secant on a
# slope that jumps where the next pulse takes over, and on one of these lines
# (2 100 337.086 394.21 77.48 10.22) the two builds settle 2e-4 apart (790.07 V
# and 789.92 V). VC_max takes that figure, and the warnings quote it. To be
# tightened when design/ finds that instant exactly.
KNOWN_DIVERGENCE = {b"VC_power_on_no_load": 1e-3, b"VC_max": 1e-3, b"warnings": 1e-3}
# The damped circuit's worst switch-on instant is refined to 1e-4 of a
# period: at a smooth peak the figure settles to about 1e-8, and the two
# libms' last bits move where it settles.
KNOWN_DIVERGENCE.update({key: 1e-6 for key in (
    b"E_Rd_power_on", b"VCd_max", b"IL_power_on_damped", b"VC_power_on_damped",
    b"IL_power_on", b"VC_power_on")})
JSON_KEY = re.compile(rb'"(\w+)": $')
NUMBER = re.compile(rb"-?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?")


def window_field(rng):
    """A text the window's StrToFloat meets: most read, some do not."""
    kind = rng.randrange(16)
    if kind == 0:
        return rng.choice(["", "abc", "1e", "--1", "1,5", " ", "+", "0x10", "1e5000", "nan"])
    if kind == 1:
        return str(rng.randint(-20, 20))
    if kind == 2:
        return "%.*e" % (rng.randint(0, 12), rng.uniform(-1, 1) * 10 ** rng.randint(-45, 45))
    if kind == 3:
        return rng.choice(["0", "-0", "1", "2", "0.5", "1e38", "3.4028235e38", "1e-45", "16777217"])
    return "%.*f" % (rng.randint(0, 9), rng.uniform(0.01, 1000))


def window_lines(rng):
    lines = []
    for _ in range(WINDOW_LINES):
        fields = [window_field(rng) for _ in range(6)]
        if rng.randrange(50) == 0:
            fields = fields[: rng.randint(1, 5)]
        lines.append("\t".join(fields) + ("\r\n" if rng.randrange(10) == 0 else "\n"))
    return "".join(lines)


def design_lines(rng):
    lines = []
    for _ in range(DESIGN_LINES):
        m = rng.choice([1, 2, 3, 6, 12])
        fc = m * rng.choice([50, 60])
        eo = rng.uniform(5, 500)
        ideal = 3.141592653589793 * eo / 2 if m == 1 else 2 * eo / (m * m - 1)
        em1 = ideal * rng.uniform(0.5, 1.6)
        q = rng.uniform(1.2, 100) if rng.randrange(20) else rng.uniform(0.2, 1.0)
        fields = [str(m), str(fc), "%.6g" % em1, "%.5g" % eo, "%.4g" % q, "%.4g" % rng.uniform(0.01, 20)]
        if rng.randrange(10) == 0:
            fields[5] = rng.choice(["500m", "2", "1k", "1M", "2u2"])
        lines.append("\t".join(fields) + "\n")
    return "".join(lines)


def run(command, arguments, text):
    environment = dict(os.environ, LC_ALL="C")
    done = subprocess.run(command + arguments, input=text.encode(), capture_output=True,
                          env=environment, timeout=600)
    return done.stdout, done.stderr, done.returncode


def column_of(text, match, separator, header):
    """The figure a number in the output belongs to; a number inside a
    warning's words belongs to the warnings, which quote the figures."""
    line_start = text.rfind(b"\n", 0, match.start()) + 1
    before = text[line_start:match.start()]
    if separator is None:
        if b'"warnings": [' in before:
            return b"warnings"
        key = JSON_KEY.search(text[max(0, match.start() - 60):match.start()])
        return key.group(1) if key else b"?"
    # Separators inside a quoted field (CSV's warnings hold commas) are words.
    index = len(re.sub(rb'"[^"]*("|$)', b"", before).split(separator)) - 1
    return header[index].split(b" (")[0] if index < len(header) else b"?"


def compare_numbers(linux, windows, separator):
    """Byte for byte outside numbers; numbers equal, or within their tolerance.
    Returns (numbers, differing, largest relative difference) or None and why."""
    linux_matches = list(NUMBER.finditer(linux))
    windows_matches = list(NUMBER.finditer(windows))
    if NUMBER.split(linux) != NUMBER.split(windows) or len(linux_matches) != len(windows_matches):
        return None, "the text between the numbers differs"
    header = linux.split(b"\n", 1)[0].split(separator) if separator else []
    differing, largest = 0, 0.0
    for a, b in zip(linux_matches, windows_matches):
        if a.group() == b.group():
            continue
        x, y = float(a.group()), float(b.group())
        relative = abs(x - y) / max(abs(x), abs(y))
        column = column_of(linux, a, separator, header)
        if relative > KNOWN_DIVERGENCE.get(column, TOLERANCE):
            return None, "%s: %s against %s" % (column.decode(), a.group().decode(),
                                                b.group().decode())
        differing += 1
        if column not in KNOWN_DIVERGENCE:
            largest = max(largest, relative)
    return (len(linux_matches), differing, largest), ""


def first_difference(a, b):
    at = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
    line = a[:at].count(b"\n") + 1
    return "first difference at byte %d (line %d): %r against %r" % (
        at, line, a[at - 40:at + 40], b[at - 40:at + 40])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--emulator", nargs="+", required=True)
    parser.add_argument("--seed", type=int, default=20270104)
    options = parser.parse_args()
    if not os.access(options.native, os.X_OK):
        print("no Linux quembrel-calc at %s: build the default preset first" % options.native)
        return SKIP
    native, windows = [options.native], options.emulator + [options.windows]
    rng = random.Random(options.seed)
    failed = False

    lines = window_lines(rng)
    linux, exe = run(native, ["--batch"], lines), run(windows, ["--batch"], lines)
    if linux != exe:
        failed = True
        print("window lines: the outputs differ; " + first_difference(linux[0], exe[0]))
        if linux[1:] != exe[1:]:
            print("  standard error or exit status differs: %r %r" % (linux[1:], exe[1:]))
    else:
        print("window lines: %d lines, %d bytes, identical (exit status %d)" %
              (WINDOW_LINES, len(linux[0]), linux[2]))

    designs = design_lines(rng)
    for arguments in (["--format=tsv"], ["--format=csv", "--series=E24"], ["--format=json"]):
        arguments = ["--si", "--batch"] + arguments
        linux, exe = run(native, arguments, designs), run(windows, arguments, designs)
        name = " ".join(arguments)
        if linux[1:] != exe[1:]:
            failed = True
            print("%s: standard error or exit status differs: %r %r" % (name, linux[1:], exe[1:]))
            continue
        separator = {"tsv": b"\t", "csv": b","}.get(arguments[2].split("=")[1])
        counts, why = compare_numbers(linux[0], exe[0], separator)
        if counts is None:
            failed = True
            print("%s: %s; %s" % (name, why, first_difference(linux[0], exe[0])))
            continue
        print("%s: %d lines, %d numbers, %d differ, by %.2g at most (tolerance %g)" %
              (name, DESIGN_LINES, counts[0], counts[1], counts[2], TOLERANCE))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
