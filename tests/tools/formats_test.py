#!/usr/bin/env python3
"""quembrel-calc's machine-readable output read back by real parsers: JSON,
CSV, and the SVG chart parsed as XML and rendered to pixels by rsvg-convert."""
import csv
import io
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

TOOL = os.environ.get("QUEMBREL_CALC", "quembrel-calc")
SVG = "{http://www.w3.org/2000/svg}"
PREFIX = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6}


def run(*args, stdin=""):
    env = {"LC_ALL": "C", "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
    return subprocess.run([TOOL, *args], input=stdin.encode(), capture_output=True, env=env)


def tick_value(label, unit):
    """'100 Hz' -> 100, '2.5 kHz' -> 2500."""
    match = re.fullmatch(r"(-?[0-9.e+-]+) ?([pnumkM]?)" + re.escape(unit), label)
    return float(match.group(1)) * PREFIX[match.group(2)] if match else None


class JsonAndCsv(unittest.TestCase):
    def test_json_sweep_with_parts_is_an_array_of_objects(self):
        result = run("--series", "E12", "--sweep", "q=2:200:5:log", "--format", "json",
                     "2", "100", "8", "12", "20", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = json.loads(result.stdout)
        self.assertEqual(len(rows), 5)
        self.assertEqual([r["q"] for r in (rows[0], rows[-1])], [2, 200])
        omega = 2 * math.pi * 100

        def smoothing(L, C, Rn):
            return abs(1 + 1j * omega * L * (1 / Rn + 1j * omega * C))

        for row in rows:
            self.assertEqual(row["Rn"], 6)
            self.assertAlmostEqual(smoothing(row["L1"], row["C1"], 6) / row["q"], 1, places=12)
            self.assertGreaterEqual(row["L"], row["L1"])
            self.assertGreaterEqual(row["C"], row["C1"])
            self.assertAlmostEqual(row["q_parts"] / smoothing(row["L"], row["C"], 6), 1, places=12)
            self.assertGreaterEqual(row["q_parts"], row["q"])
            for key in ("IL_peak", "IL_rms", "IC_rms", "VC_max", "In_min", "peak_dB"):
                self.assertTrue(math.isfinite(row[key]), key)
            self.assertLessEqual(row["In_min"], 2 + 1e-12)

    def test_json_failed_points_carry_their_error(self):
        result = run("--si", "--sweep", "in=-1:1:3", "--format", "json",
                     "2", "100", "8", "12", "20", "2")
        self.assertEqual(result.returncode, 1)
        rows = json.loads(result.stdout)
        self.assertEqual(rows[0], {"In": -1, "error": "In must be greater than 0."})
        self.assertEqual(rows[1], {"In": 0, "error": "In must be greater than 0."})
        self.assertAlmostEqual(rows[2]["Rn"], 12)

    def test_json_survives_any_bytes_in_messages(self):
        # A Latin-1 byte that is no UTF-8, and a control character.
        result = run("--format", "json", b"\xe4\x01", "100", "8", "12", "20", "2")
        rows = json.loads(result.stdout)
        self.assertEqual(rows[0]["error"], "'\xe4\x01' is not a valid floating point value.")

    def test_csv_batch_with_comma_decimals_reads_back(self):
        lines = "# m fc Em1 Eo q In\n2\t100\t8\t12\t20\t2\n\n3\t150\t336\t375\t357\t21\nx\n"
        result = run("--batch", "--format", "csv", "--decimal-separator", ",", stdin=lines)
        self.assertEqual(result.returncode, 1)
        rows = list(csv.reader(io.StringIO(result.stdout.decode())))
        self.assertEqual(rows[0], ["Rn (Om)", "L1 (uH)", "C1 (uF)", "Ff (kHz)"])
        self.assertEqual(rows[1], ["6,00", "20000,00", "0,03", "43,64"])
        self.assertEqual(rows[2], ["17,86", "35555,55", "0,05", "23,78"])
        self.assertEqual(rows[3], ["error", "line 5: Expected 6 tab-separated fields, found 1."])
        self.assertEqual(len(rows), 4)


# Designs with four warnings, two, and none (parts above L1 lighten the
# bleeder; the target lies above their peak).
WARNED = [
    (["--si"], ["6", "300", "30.9", "540", "10", "20"]),
    (["--si"], ["2", "100", "8", "12", "20", "2"]),
    (["--series", "E12", "--damping-peak", "20"], ["2", "100", "8", "12", "20", "2"]),
]


def text_warnings(options, inputs, separator="."):
    result = run(*options, "--decimal-separator", separator, *inputs)
    return [line[len("warning: "):] for line in result.stdout.decode().splitlines()
            if line.startswith("warning: ")]


class Warnings(unittest.TestCase):
    """The machine formats carry the warnings the text output ends with."""

    def test_single_runs_in_json_and_csv_carry_the_texts_warnings(self):
        counts = []
        for options, inputs in WARNED:
            with self.subTest(inputs=inputs, options=options):
                expected = text_warnings(options, inputs)
                counts.append(len(expected))
                row, = json.loads(run(*options, "--format", "json", *inputs).stdout)
                self.assertEqual(row["warnings"], expected)
                header, values = csv.reader(io.StringIO(
                    run(*options, "--format", "csv", *inputs).stdout.decode()))
                self.assertEqual(header[-1], "warnings")
                self.assertEqual(len(values), len(header))
                self.assertEqual(values[-1], "; ".join(expected))
        self.assertEqual(counts, [4, 2, 0])

    def test_a_tsv_batch_carries_each_lines_warnings(self):
        lines = "".join("\t".join(inputs).replace(".", ",") + "\n" for _, inputs in WARNED[:2])
        result = run("--si", "--batch", "--format", "tsv", "--decimal-separator", ",",
                     stdin=lines + "2\t100\t8\t12\t1\t2\n")
        self.assertEqual(result.returncode, 1)
        rows = [line.split("\t") for line in result.stdout.decode().splitlines()]
        self.assertEqual(rows[0][-1], "warnings")
        for row, (options, inputs) in zip(rows[1:3], WARNED):
            self.assertEqual(len(row), len(rows[0]))
            inputs = [text.replace(".", ",") for text in inputs]
            self.assertEqual(row[-1], "; ".join(text_warnings(options, inputs, ",")))
        self.assertIn("16,4 dB", rows[2][-1])
        self.assertEqual(rows[3][0], "error")
        self.assertEqual(len(rows), 4)

    def test_json_sweep_points_carry_their_own_warnings_with_a_point(self):
        result = run("--si", "--decimal-separator", ",", "--sweep", "q=2:20:3", "--format", "json",
                     "2", "100", "8", "12", "20", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = json.loads(result.stdout)
        self.assertEqual([row["q"] for row in rows], [2, 11, 20])
        for row in rows:
            inputs = ["2", "100", "8", "12", str(row["q"]), "2"]
            self.assertEqual(row["warnings"], text_warnings(["--si"], inputs))
        self.assertTrue(rows[-1]["warnings"][0].startswith("resonance peak of 16.4 dB"))


class Plot(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.svg = os.path.join(self.folder.name, "sweep.svg")
        result = run("--si", "--sweep", "fc=50:400:25:log", "--plot", self.svg, "--format",
                     "json", "2", "100", "8", "12", "20", "2")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.rows = json.loads(result.stdout)
        self.root = ET.parse(self.svg).getroot()

    def tearDown(self):
        self.folder.cleanup()

    def curves(self):
        found = {}
        for line in self.root.iter(SVG + "polyline"):
            points = [tuple(map(float, p.split(","))) for p in line.get("points").split()]
            found[int(line.get("data-curve"))] = (points, line.get("stroke"))
        return found

    def test_curves_follow_the_values_on_labelled_axes(self):
        curves = self.curves()
        self.assertEqual(sorted(curves), [0, 1, 2])
        fc = [row["fc"] for row in self.rows]
        bottom = max(float(r.get("y")) + float(r.get("height"))
                     for r in self.root.iter(SVG + "rect") if r.get("class") == "panel")
        x_labels = [(float(t.get("x")), t.text) for t in self.root.iter(SVG + "text")
                    if t.get("text-anchor") == "middle" and float(t.get("y")) > bottom]
        for index, key, unit in ((0, "L1", "H"), (1, "C1", "F"), (2, "Ff", "Hz")):
            points, _ = curves[index]
            self.assertEqual(len(points), len(self.rows))
            xs = [p[0] for p in points]
            ys = [p[1] for p in points]
            values = [row[key] for row in self.rows]
            # x is logarithmic in fc: each pixel matches a straight line in log(fc).
            self.assert_straight(xs, [math.log10(v) for v in fc])
            # y is straight in log(value) (these span more than a decade) or in value.
            scale = math.log10 if max(values) > 10 * min(values) else (lambda v: v)
            self.assert_straight(ys, [scale(v) for v in values])
            # Labelled x ticks sit where the curve's own mapping puts their value.
            slope = (xs[-1] - xs[0]) / (math.log10(fc[-1]) - math.log10(fc[0]))
            labelled = [(x, tick_value(t, "Hz")) for x, t in x_labels if t and t.endswith("Hz")]
            self.assertGreaterEqual(len(labelled), 2)
            for x, value in labelled:
                if value is None or not (fc[0] <= value <= fc[-1]):
                    continue
                expected = xs[0] + slope * (math.log10(value) - math.log10(fc[0]))
                self.assertAlmostEqual(x, expected, delta=0.02)

    def assert_straight(self, pixels, values):
        a = (pixels[-1] - pixels[0]) / (values[-1] - values[0])
        for p, v in zip(pixels, values):
            self.assertAlmostEqual(p, pixels[0] + a * (v - values[0]), delta=0.02)

    def test_rendered_pixels_show_each_curve_where_it_is_drawn(self):
        png = os.path.join(self.folder.name, "sweep.png")
        subprocess.run(["rsvg-convert", "-o", png, self.svg], check=True)
        ppm = subprocess.run(["convert", png, "-depth", "8", "ppm:-"], check=True,
                             capture_output=True).stdout
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
        width, height = int(header.group(1)), int(header.group(2))
        pixels = ppm[header.end():]
        self.assertEqual((width, height), (900, 720))

        def near(x, y, color):
            for dy in range(-2, 3):
                for dx in range(-2, 3):
                    px, py = int(round(x)) + dx, int(round(y)) + dy
                    offset = 3 * (py * width + px)
                    if all(abs(pixels[offset + k] - color[k]) < 60 for k in range(3)):
                        return True
            return False

        for index, (points, stroke) in self.curves().items():
            color = tuple(map(int, re.findall(r"\d+", stroke)))
            for x, y in points[::4]:
                self.assertTrue(near(x, y, color), f"curve {index} not drawn at {x:.1f},{y:.1f}")
            # And not where it is not: the middle of the panel above or below.
            x, y = points[len(points) // 2]
            self.assertFalse(near(x, y - 90 if y > 200 else y + 90, color))


if __name__ == "__main__":
    unittest.main(verbosity=2)
