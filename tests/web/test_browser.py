"""The page in Debian's headless chromium, from file:// and from the local server."""
import csv
import io
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time
import unittest
import xml.etree.ElementTree as ET

from browser import Browser, Server

SITE = os.environ.get("QUEMBREL_WEB_SITE", "build/web")
NATIVE = os.environ.get("QUEMBREL_NATIVE_CALC", "build/default/tools/calc_cli/quembrel-calc")
EXAMPLE = ["2", "100", "8", "12", "20", "2"]
KEYS = ["m", "fc", "em1", "eo", "q", "in"]


def native(args):
    done = subprocess.run([NATIVE] + args, capture_output=True, text=True,
                          env={**os.environ, "LC_ALL": "C"})
    return done.stdout, done.stderr


def native_design(inputs):
    """The four results of quembrel-calc --si as {"Rn": "6.000 Ohm", ...}."""
    lines = native(["--si"] + inputs)[0].splitlines()[:4]
    # The names are padded to a column.
    return {name.rstrip(): value for name, value in (line.split(" = ", 1) for line in lines)}


def native_window_line(inputs):
    values = [line.split(" = ", 1)[1] for line in native(inputs)[0].splitlines()]
    return "Quembrel window: " + ", ".join(values)


def hash_of(inputs):
    return "#" + "&".join(f"{k}={v}" for k, v in zip(KEYS, inputs))


PAGE_RESULTS = """Object.fromEntries([...document.querySelectorAll('#results dt')].map(
    (dt) => [dt.firstChild.textContent, dt.nextElementSibling.textContent]))"""


class PageTests:
    """Run from file:// and from the server; base_url comes from the subclass."""

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def test_typing_the_example_in_keyboard_order_shows_the_native_results(self):
        b = self.browser
        b.open(self.base_url + hash_of([""] * 6))
        self.assertTrue(b.evaluate("document.querySelector('#in-m').getAttribute('aria-invalid') === 'true'"))
        b.evaluate("document.getElementById('in-m').focus()")
        for i, (key, text) in enumerate(zip(KEYS, EXAMPLE)):
            self.assertEqual(b.evaluate("document.activeElement.id"), "in-" + key)
            b.type_text(text)
            if i + 1 < len(KEYS):
                b.key("Tab", "Tab", 9)
        b.wait_for("document.getElementById('window').textContent.includes('kHz')")
        self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(EXAMPLE))
        self.assertEqual(b.evaluate("document.getElementById('window').textContent"),
                         native_window_line(EXAMPLE))
        # The address follows once the frame showing the inputs is drawn.
        b.wait_for("location.hash === '#m=2&fc=100&em1=8&eo=12&q=20&in=2'")
        self.assertEqual(b.evaluate("document.querySelectorAll('#chart svg .curve').length"), 3)

    def test_a_refused_input_is_marked_at_its_field(self):
        b = self.browser
        for key, inputs in (("q", ["2", "100", "8", "12", "0.5", "2"]),
                            ("fc", ["2", "abc", "8", "12", "20", "2"])):
            with self.subTest(key=key):
                b.open(self.base_url + hash_of(inputs))
                message = b.evaluate(f"document.getElementById('err-{key}').textContent")
                self.assertTrue(message)
                # The tool names itself before the same message.
                said = native(["--si"] + inputs)[1].removeprefix("quembrel-calc: ")
                self.assertTrue(said.startswith(message), (said, message))
                self.assertEqual(b.evaluate(f"document.getElementById('in-{key}').getAttribute('aria-invalid')"), "true")
                others = [k for k in KEYS if k != key]
                self.assertEqual(b.evaluate(
                    f"{others!r}.map((k) => document.getElementById('err-' + k).textContent).join('')"), "")
                self.assertEqual(b.evaluate("document.querySelectorAll('#results dd').length"), 0)
                self.assertEqual(b.evaluate("document.getElementById('window').textContent"),
                                 "Quembrel window: " + native(inputs)[1].strip().rstrip(".")
                                 if key == "fc" else native_window_line(inputs))

    def test_a_link_opens_its_design_and_round_trips(self):
        b = self.browser
        inputs = ["6", "300", "2", "27", "10", "5"]
        b.open(self.base_url + hash_of(inputs) + "&series=E12")
        self.assertEqual(b.evaluate(f"{KEYS!r}.map((k) => document.getElementById('in-' + k).value)"), inputs)
        self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(inputs))
        self.assertEqual(b.evaluate("document.querySelectorAll('#parts dt').length"), 4)
        self.assertEqual(b.evaluate("location.hash"), hash_of(inputs) + "&series=E12")
        # A changed hash in the same page shows its design too.
        b.evaluate("location.hash = '#m=2&fc=100&em1=8&eo=12&q=20&in=2'")
        b.wait_for("document.getElementById('in-m').value === '2'")
        b.wait_for("document.querySelector('#results dd') && document.querySelector('#results dd').textContent === '6.000 Ohm'")

    def test_downloads_parse(self):
        b = self.browser
        b.open(self.base_url + hash_of(EXAMPLE))
        for button, name in (("download-svg", "quembrel-chart.svg"), ("download-csv", "quembrel-sweep.csv")):
            path = pathlib.Path(b.downloads, name)
            if path.exists():
                path.unlink()
            b.evaluate(f"document.getElementById('{button}').click()")
            deadline = time.monotonic() + 10
            while not path.exists() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(path.exists(), name)
            if name.endswith(".svg"):
                root = ET.fromstring(path.read_bytes())
                self.assertEqual(root.tag, "{http://www.w3.org/2000/svg}svg")
                curves = [e for e in root.iter() if e.get("class") == "curve"]
                self.assertEqual(len(curves), 3)
            else:
                rows = list(csv.reader(io.StringIO(path.read_text())))
                self.assertEqual(rows[0][:5], ["q", "Rn (Ohm)", "L1 (H)", "C1 (F)", "Ff (Hz)"])
                self.assertEqual(len(rows), 1 + 121)
                self.assertAlmostEqual(float(rows[1][0]), 5.0)

    def test_the_parts_list_is_shown_and_downloads_as_quembrel_calc_writes_it(self):
        b = self.browser
        b.open(self.base_url + hash_of(EXAMPLE))
        rows = b.evaluate("""[...document.querySelectorAll('#parts-list tbody tr')].map(
            (tr) => [...tr.children].map((c) => c.textContent))""")
        self.assertFalse(b.evaluate("document.getElementById('parts-list-title').hidden"))
        self.assertEqual(rows[0][0], "Choke")
        native_text = native(["--parts"] + EXAMPLE)[0]
        self.assertIn("L1 = 6.632 mH", native_text)
        self.assertEqual(rows[0][2], "6.632 mH")
        path = pathlib.Path(b.downloads, "quembrel-parts.csv")
        if path.exists():
            path.unlink()
        b.evaluate("document.getElementById('download-parts').click()")
        deadline = time.monotonic() + 10
        while not path.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(path.exists())
        # As quembrel-calc writes it: the words exactly, the doubles to their
        # last bits (WebAssembly's libm is not glibc's).
        parsed = list(csv.reader(io.StringIO(path.read_text())))
        expected = list(csv.reader(io.StringIO(native(["--parts", "--format", "csv"] + EXAMPLE)[0])))
        self.assertEqual(len(parsed), len(expected))
        for got, want in zip(parsed, expected):
            self.assertEqual(got[:3] + got[4:], want[:3] + want[4:])
            if want[3] and want[0] != "part":
                self.assertAlmostEqual(float(got[3]), float(want[3]), delta=1e-12 * abs(float(want[3])))
        # Every row of the file is a row on the page, in its order.
        parsed = parsed[1:]
        self.assertEqual([r[1] for r in parsed], [r[1].split(":", 1)[0] for r in rows])
        # Without a design there is no list to order from.
        b.open(self.base_url + hash_of(["2", "100", "8", "12", "0.5", "2"]))
        self.assertTrue(b.evaluate("document.getElementById('parts-list-title').hidden"))
        self.assertTrue(b.evaluate("document.getElementById('download-parts').disabled"))

    def test_a_keystroke_updates_the_figures_in_place(self):
        # The same figures with new values: the values are rewritten in the
        # elements already shown.
        b = self.browser
        b.open(self.base_url + hash_of(EXAMPLE))
        b.evaluate("window.shownValue = document.querySelector('#results dd')")
        for q in ("21", "2.5", "400"):
            with self.subTest(q=q):
                inputs = EXAMPLE[:4] + [q] + EXAMPLE[5:]
                b.evaluate(f"(() => {{ const e = document.getElementById('in-q'); e.value = '{q}';"
                           " e.dispatchEvent(new Event('input', {bubbles: true})); })()")
                self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(inputs))
                self.assertEqual(b.evaluate("document.getElementById('window').textContent"),
                                 native_window_line(inputs))
                self.assertTrue(b.evaluate("window.shownValue === document.querySelector('#results dd')"))

    def download(self, button, name):
        path = pathlib.Path(self.browser.downloads, name)
        if path.exists():
            path.unlink()
        self.browser.evaluate(f"document.getElementById('{button}').click()")
        deadline = time.monotonic() + 10
        while not path.exists() and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(path.exists(), name)
        return path.read_text()

    def test_the_chart_updated_in_place_is_the_svg_the_core_returned(self):
        # The view changes only the attributes and texts that differ; after
        # each change the chart must read exactly as the SVG freshly parsed.
        b = self.browser
        b.open(self.base_url + hash_of(EXAMPLE))
        b.evaluate("window.shownChart = document.querySelector('#chart svg')")
        steps = (
            ("in-q", "value", "27", True),        # same shape: patched in place
            ("series", "value", "E24", True),
            ("sweep-log", "checked", False, None),
            ("sweep-input", "value", "fc", None),
            ("in-in", "value", "0", None),        # refused: no chart
            ("in-in", "value", "3.5", None),
            ("in-em1", "value", "9", True),
        )
        for element, prop, value, same_element in steps:
            with self.subTest(element=element, value=value):
                b.evaluate(f"(() => {{ const e = document.getElementById('{element}'); e.{prop} = {json.dumps(value)};"
                           " e.dispatchEvent(new Event('input', {bubbles: true})); })()")
                shown = b.evaluate("document.getElementById('chart').innerHTML")
                if element == "in-in" and value == "0":
                    self.assertEqual(shown, "")
                    b.evaluate("window.shownChart = null")
                    continue
                svg = self.download("download-svg", "quembrel-chart.svg")
                fresh = b.evaluate(f"(() => {{ const t = document.createElement('template');"
                                   f" t.innerHTML = {json.dumps(svg)}; return t.innerHTML; }})()")
                self.assertEqual(shown, fresh)
                if same_element:
                    self.assertTrue(b.evaluate(
                        "window.shownChart === document.querySelector('#chart svg')"))
                b.evaluate("window.shownChart = document.querySelector('#chart svg')")

    def test_a_real_rectifier_shows_what_quembrel_calc_designs(self):
        b = self.browser
        source = {"winding_resistance": "0.12", "leakage_inductance": "0.3m",
                  "diode_drop": "0.8", "diode_resistance": "20 mOhm", "choke_resistance": "0.1"}
        # m, fc and Em1 as typed stay in the link, but the bridge gives them.
        typed = ["3", "1", "1", "12", "20", "2"]
        link = hash_of(typed) + "&rectifier=bridge&mains=50&" + "&".join(
            f"{k}={v.replace(' ', '+')}" for k, v in source.items())
        b.open(self.base_url + link)
        shown = f"{KEYS!r}.map((k) => document.getElementById('in-' + k).value)"
        self.assertEqual(b.evaluate(shown), ["2", "100", "8", "12", "20", "2"])
        self.assertTrue(b.evaluate("document.getElementById('in-m').readOnly"))
        out, err = native(["--si", "--rectifier", "bridge", "--mains", "50",
                           "--winding-resistance", "0.12", "--leakage-inductance", "0.3m",
                           "--diode", "0.8,20 mOhm", "--choke-resistance", "0.1",
                           "-", "-", "-", "12", "20", "2"])
        self.assertEqual(err, "")
        named = dict(line.split(" = ", 1) for line in out.splitlines() if " = " in line)
        figures = {k.rstrip(): v.split("   ", 1)[0].rstrip() for k, v in named.items()}
        self.assertEqual(b.evaluate(PAGE_RESULTS), {k: figures[k] for k in ("Rn", "L1", "C1", "Ff")})
        page_source = b.evaluate("""Object.fromEntries([...document.querySelectorAll('#source dt')].map(
            (dt) => [dt.firstChild.textContent, dt.nextElementSibling.textContent]))""")
        self.assertIn("V_secondary_rms", page_source)
        self.assertEqual(page_source, {k: figures[k] for k in page_source})
        self.assertFalse(b.evaluate("document.getElementById('source-title').hidden"))
        self.assertEqual(b.evaluate("location.hash"), link)

        def choose(kind):
            b.evaluate(f"(() => {{ const e = document.getElementById('rectifier'); e.value = '{kind}';"
                       " e.dispatchEvent(new Event('input', {bubbles: true})); })()")

        # The given fc and Em1: the typed texts come back, the source goes.
        choose("given")
        self.assertEqual(b.evaluate(shown), typed)
        self.assertFalse(b.evaluate("document.getElementById('in-m').readOnly"))
        self.assertTrue(b.evaluate("document.getElementById('in-winding_resistance').disabled"))
        self.assertTrue(b.evaluate("document.getElementById('in-mains').disabled"))
        self.assertTrue(b.evaluate("document.getElementById('source-title').hidden"))
        self.assertEqual(b.evaluate("document.querySelectorAll('#source dt').length"), 0)
        # The choke's resistance is the filter's own: read with every rectifier.
        self.assertFalse(b.evaluate("document.getElementById('in-choke_resistance').disabled"))
        b.wait_for(f"location.hash === {hash_of(typed) + '&choke_resistance=0.1'!r}")

        # A number of the source without meaning: its reason at its field, and no design.
        choose("star3")
        b.evaluate("(() => { const e = document.getElementById('in-leakage_inductance'); e.value = '-1';"
                   " e.dispatchEvent(new Event('input', {bubbles: true})); })()")
        self.assertEqual(b.evaluate("document.getElementById('err-leakage_inductance').textContent"),
                         "the leakage inductance must be at least 0")
        self.assertEqual(b.evaluate(
            "document.getElementById('in-leakage_inductance').getAttribute('aria-invalid')"), "true")
        self.assertEqual(b.evaluate("document.querySelectorAll('#results dd').length"), 0)
        self.assertEqual(b.evaluate("document.getElementById('in-m').value"), "3")
        # The link keeps the choice and the texts, and opens them again.
        b.wait_for("location.hash.includes('rectifier=star3') && location.hash.includes('leakage_inductance=-1')")
        saved = b.evaluate("location.hash")
        b.open(self.base_url + saved)
        self.assertEqual(b.evaluate("document.getElementById('rectifier').value"), "star3")
        self.assertEqual(b.evaluate("document.getElementById('in-diode_resistance').value"), "20 mOhm")
        self.assertEqual(b.evaluate("document.getElementById('err-leakage_inductance').textContent"),
                         "the leakage inductance must be at least 0")
        self.assertEqual(b.evaluate("location.hash"), saved)

    def test_no_console_errors(self):
        b = self.browser
        b.open(self.base_url + hash_of(EXAMPLE))
        b.evaluate("new Promise((done) => setTimeout(done, 100))")
        self.assertEqual(b.problems(), [])


def set_value(b, element, value):
    """Puts value in the control and tells the page, as a keystroke would."""
    b.evaluate(f"(() => {{ const e = document.getElementById('{element}'); e.value = {json.dumps(value)};"
               " e.dispatchEvent(new Event('input', {bubbles: true})); })()")


def luminance(css):
    """WCAG's relative luminance of an 'rgb(r, g, b)' colour."""
    channels = [int(c) / 255 for c in re.findall(r"\d+(?:\.\d+)?", css)[:3]]
    lin = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
    return 0.2126 * lin[0] + 0.7152 * lin[1] + 0.0722 * lin[2]


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)), reverse=True)
    return (la + 0.05) / (lb + 0.05)


FILE_URL = pathlib.Path(SITE, "index.html").resolve().as_uri()
# The bridge shows the most: the source's figures and the longest parts list.
BRIDGE = hash_of(EXAMPLE) + "&rectifier=bridge&mains=50"

BOX = "((id) => document.getElementById(id).getBoundingClientRect().toJSON())"
# Every value shown, as its text's line boxes: one each when no value breaks
# between its number and its unit.
VALUE_LINES = """[...document.querySelectorAll('.figures dd, #parts-list td:last-child')].map((e) => {
    const r = document.createRange(); r.selectNodeContents(e);
    return [e.textContent, new Set([...r.getClientRects()].map((q) => Math.round(q.top))).size]; })"""
# Elements reaching past the layout viewport's right edge.
OVERFLOWING = """[...document.querySelectorAll('body *')].filter((e) =>
    e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5)
    .map((e) => e.id || e.tagName)"""


class PageOnEveryScreen(unittest.TestCase):
    """The layout, the states and the failures, from file://."""

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def tearDown(self):
        self.browser.viewport(1200, 900)
        self.browser.media()

    def test_the_layout_reflows_from_a_phone_to_a_desktop(self):
        b = self.browser
        # width, height, device scale, mobile, what the layout promises there
        screens = ((320, 640, 2, True, "stacked"), (390, 844, 3, True, "stacked"),
                   (768, 1024, 1, True, "beside"), (1366, 768, 1, False, "one screen"),
                   (1920, 1080, 1, False, "one screen"))
        for width, height, scale, mobile, layout in screens:
            with self.subTest(width=width):
                b.viewport(width, height, scale, mobile)
                b.open(FILE_URL + BRIDGE)
                self.assertEqual(b.evaluate("innerWidth"), width)
                self.assertLessEqual(b.evaluate("document.documentElement.scrollWidth"),
                                     b.evaluate("document.documentElement.clientWidth"))
                self.assertEqual(b.evaluate(OVERFLOWING), [])
                lines = b.evaluate(VALUE_LINES)
                self.assertGreater(len(lines), 40)
                self.assertEqual([text for text, count in lines if count != 1], [])
                label = b.evaluate("document.querySelector('label[for=in-m]').getBoundingClientRect().toJSON()")
                field = b.evaluate(BOX + "('in-m')")
                inputs = b.evaluate(BOX + "('inputs')")
                design = b.evaluate(BOX + "('design')")
                result = b.evaluate("document.querySelector('#results dd').getBoundingClientRect().toJSON()")
                chart = b.evaluate(BOX + "('chart')")
                self.assertLess(field["left"], width)
                if layout == "stacked":
                    self.assertGreaterEqual(field["top"], label["bottom"] - 0.5)
                    self.assertGreaterEqual(design["top"], inputs["bottom"])
                elif layout == "beside":
                    self.assertGreaterEqual(design["left"], inputs["right"])
                    self.assertLess(result["bottom"], height)
                else:
                    for box in (field, result):
                        self.assertLess(box["bottom"], height)
                    self.assertLess(chart["top"], height)
                    self.assertGreaterEqual(chart["left"], design["right"])

    def test_dark_mode_takes_the_chart_and_fields_keep_three_to_one(self):
        b = self.browser
        for scheme in ("light", "dark"):
            with self.subTest(scheme=scheme):
                b.media(prefers_color_scheme=scheme)
                b.open(FILE_URL + hash_of(EXAMPLE))
                style = "((s, p) => getComputedStyle(document.querySelector(s))[p])"
                card = b.evaluate(style + "('#inputs', 'backgroundColor')")
                page = b.evaluate(style + "('body', 'backgroundColor')")
                for control in ("#in-m", "#series", "#sweep-from"):
                    border = b.evaluate(style + f"('{control}', 'borderTopColor')")
                    self.assertGreaterEqual(contrast(border, card), 3, (control, border, card))
                    self.assertGreaterEqual(contrast(border, page), 3, (control, border, page))
                chart = b.evaluate(style + "('#chart svg > rect', 'fill')")
                text = b.evaluate(style + "('#chart svg text', 'fill')")
                self.assertGreaterEqual(contrast(chart, text), 4.5)
                self.assertEqual(luminance(chart) > 0.5, scheme == "light", chart)

    def test_retyping_a_field_keeps_the_last_design_marked_stale(self):
        b = self.browser
        stale = ("[document.getElementById('design').classList.contains('stale'),"
                 " document.getElementById('design').getAttribute('aria-busy')]")
        range_shown = ("['sweep-from', 'sweep-to'].map((id) => document.getElementById(id).value)"
                       ".concat([getComputedStyle(document.getElementById('sweep-from')).opacity])")
        # element, what is typed, whether the last design stays
        cases = (("in-q", "", True), ("in-q", "1e", True), ("in-eo", "12 A", True),
                 ("in-q", "0.5", False), ("in-winding_resistance", "", True))
        for element, text, kept in cases:
            with self.subTest(element=element, text=text):
                b.open(FILE_URL + BRIDGE if element.startswith("in-w") else FILE_URL + hash_of(EXAMPLE))
                set_value(b, element, text)
                key = element.removeprefix("in-")
                self.assertTrue(b.evaluate(f"document.getElementById('err-{key}').textContent"))
                if kept:
                    self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(EXAMPLE))
                    self.assertEqual(b.evaluate(stale), [True, "true"])
                    self.assertEqual(b.evaluate("document.querySelectorAll('#chart svg .curve').length"), 3)
                    # The chart's range stays the last chart's, greyed, with the reason.
                    self.assertEqual(b.evaluate(range_shown), ["5", "80", "0.45"])
                    self.assertIn(b.evaluate(f"document.getElementById('err-{key}').textContent"),
                                  b.evaluate("document.getElementById('chart-status').textContent"))
                    self.assertIn(b.evaluate(f"document.getElementById('err-{key}').textContent"),
                                  b.evaluate("document.getElementById('status').textContent"))
                else:  # a number refused: an answer of its own, no design
                    self.assertEqual(b.evaluate("document.querySelectorAll('#results dd').length"), 0)
                    self.assertEqual(b.evaluate(stale), [False, None])
        # Typed again: fresh, with the new value's design.
        b.open(FILE_URL + hash_of(EXAMPLE))
        set_value(b, "in-q", "")
        set_value(b, "in-q", "21")
        self.assertEqual(b.evaluate(stale), [False, None])
        self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(EXAMPLE[:4] + ["21", "2"]))
        self.assertEqual(b.evaluate("document.getElementById('status').textContent"), "")
        self.assertEqual(b.evaluate("document.getElementById('chart-status').textContent"), "")
        self.assertEqual(b.evaluate(range_shown), ["5.25", "84", "1"])

    def test_a_screen_reader_hears_each_change_once(self):
        b = self.browser
        b.open(FILE_URL + hash_of(EXAMPLE))
        self.assertIsNone(b.evaluate("document.getElementById('results').getAttribute('aria-live')"))
        self.assertIsNone(b.evaluate("document.querySelector('[aria-atomic]')"))
        live = [e for e in b.evaluate("[...document.querySelectorAll('[aria-live]')].map((e) => e.id)")]
        self.assertEqual(live, ["summary", "warnings"])
        summary = "document.getElementById('summary').textContent"
        self.assertEqual(b.evaluate(summary), "Rn 6.000 Ohm, L1 6.632 mH, C1 8.016 mF, Ff 21.83 Hz")
        set_value(b, "in-q", "")  # retyping: nothing new to say
        self.assertEqual(b.evaluate(summary), "Rn 6.000 Ohm, L1 6.632 mH, C1 8.016 mF, Ff 21.83 Hz")
        set_value(b, "in-q", "0.5")
        self.assertEqual(b.evaluate(summary), "No design: " + native(["--si"] + EXAMPLE[:4] + ["0.5", "2"])[1]
                         .removeprefix("quembrel-calc: ").strip().rstrip("."))

    def test_each_input_says_what_it_is_and_the_footer_the_version(self):
        b = self.browser
        b.open(FILE_URL + hash_of(EXAMPLE))
        help_of = "((k) => document.getElementById(document.getElementById('in-' + k).getAttribute('aria-describedby').split(' ')[0]).textContent)"
        self.assertIn("lightest load current", b.evaluate(help_of + "('in')"))
        self.assertIn("peak of the ripple's fundamental", b.evaluate(help_of + "('em1')"))
        for key in KEYS:
            self.assertTrue(b.evaluate(help_of + f"('{key}')"), key)
        version = native(["--version"])[0].split()[-1]
        self.assertRegex(version, r"^\d+\.\d+")
        self.assertEqual(b.evaluate("document.querySelector('footer .version').textContent"), "Quembrel " + version)

    def test_a_page_that_cannot_run_says_why(self):
        b = self.browser
        failed = "document.documentElement.dataset.failed === 'true'"
        status = "document.getElementById('status').textContent"
        missing = tempfile.mkdtemp(prefix="quembrel-site-")
        try:
            shutil.copytree(SITE, missing, dirs_exist_ok=True, ignore=shutil.ignore_patterns("cmake"))
            os.rename(os.path.join(missing, "quembrel-core.js"), os.path.join(missing, "quembrel-core.js.gone"))
            refuse = ("WebAssembly.instantiate = () => Promise.reject(new WebAssembly.CompileError('bad'));"
                      "WebAssembly.instantiateStreaming = WebAssembly.instantiate;")
            # what to run first, the page, words the message must hold
            cases = (("delete window.WebAssembly;", FILE_URL, "runs no WebAssembly"),
                     (refuse, FILE_URL, "did not compile"),
                     ("", pathlib.Path(missing, "index.html").as_uri(), "quembrel-core.js"))
            for script, url, words in cases:
                with self.subTest(words=words):
                    identifier = b.before_scripts(script) if script else None
                    try:
                        b.open(url + hash_of(EXAMPLE), until=failed)
                    finally:
                        if identifier:
                            b.forget_script(identifier)
                    said = b.evaluate(status)
                    self.assertIn(words, said)
                    self.assertNotIn("ASSERTIONS", said)
                    self.assertNotIn("Loading", said)
                    self.assertTrue(b.evaluate("document.getElementById('status').checkVisibility()"))
        finally:
            shutil.rmtree(missing, ignore_errors=True)
        # Without JavaScript: the noscript's words, not "Loading" for ever.
        b.disable_scripts()
        try:
            b.open(FILE_URL, until="document.readyState === 'complete'")
            text = b.evaluate("document.body.innerText")
        finally:
            b.disable_scripts(False)
        self.assertIn("needs JavaScript", text)
        self.assertNotIn("Loading the calculation", text)

    def test_print_shows_the_values_and_no_controls_on_one_page(self):
        b = self.browser
        b.open(FILE_URL + hash_of(EXAMPLE) + "&series=E12")
        # On Letter and on A4.
        for paper in ((8.5, 11), (8.27, 11.69)):
            pages = len(re.findall(rb"/Type\s*/Page\b(?!s)", b.pdf(*paper)))
            self.assertEqual(pages, 1, paper)
        b.media("print")
        shown = "((s) => [...document.querySelectorAll(s)].filter((e) => e.checkVisibility()).length)"
        for controls in ("button", "input", "select", "#sweep", ".help"):
            self.assertEqual(b.evaluate(shown + f"('{controls}')"), 0, controls)
        printed = b.evaluate("[...document.querySelectorAll('output.printed')].filter((e) => e.checkVisibility())"
                             ".map((e) => e.textContent)")
        # The choke's resistance, the ESR and the damping target are read with
        # every rectifier, so they are printed too.
        self.assertEqual(printed, EXAMPLE + ["E12", "Given fc and Em1", "0", "0", "6"])
        for shown_there in ("#results dd", "#ratings dd", "#chart svg .curve"):
            self.assertGreater(b.evaluate(shown + f"('{shown_there}')"), 0, shown_there)
        self.assertEqual(b.evaluate("getComputedStyle(document.getElementById('design')).backgroundColor"),
                         "rgba(0, 0, 0, 0)")
        # Paper is white whatever the screen's scheme.
        b.media("print", prefers_color_scheme="dark")
        style = "((s, p) => getComputedStyle(document.querySelector(s))[p])"
        self.assertEqual(b.evaluate(style + "('#chart svg > rect', 'fill')"), "rgb(255, 255, 255)")
        self.assertEqual(b.evaluate(style + "('body', 'color')"), "rgb(0, 0, 0)")

    def test_a_link_is_read_as_a_person_writes_it(self):
        b = self.browser
        values = f"{KEYS!r}.map((k) => document.getElementById('in-' + k).value)"
        link_status = "document.getElementById('link-status').textContent"
        inputs = ["6", "300", "2", "27", "10", "5"]
        b.open(FILE_URL + "#M=6&FC=300&EM1=2&Eo=27&Q=10&IN=5&Series=e12")
        self.assertEqual(b.evaluate(values), inputs)
        self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(inputs))
        self.assertEqual(b.evaluate("document.getElementById('series').value"), "E12")
        self.assertEqual(b.evaluate("document.querySelectorAll('#parts dt').length"), 4)
        self.assertEqual(b.evaluate(link_status), "")
        b.wait_for(f"location.hash === {hash_of(inputs) + '&series=E12'!r}")
        # A '+' in a number is its sign, and written back so that it stays one.
        written = ["2", "100", "1e+1", "12", "20", "2"]
        b.open(FILE_URL + hash_of(written))
        self.assertEqual(b.evaluate(values), written)
        self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(written))
        b.wait_for("location.hash.includes('em1=1e%2B1')")
        b.open(FILE_URL + b.evaluate("location.hash"))
        self.assertEqual(b.evaluate(values), written)
        # What fits nothing is named, not dropped in silence.
        b.open(FILE_URL + hash_of(EXAMPLE) + "&series=E7&colour=red&rectifier=quad")
        said = b.evaluate(link_status)
        for words in ("series=E7", "colour", "rectifier=quad"):
            self.assertIn(words, said)
        self.assertEqual(b.evaluate("[document.getElementById('series').value, document.getElementById('rectifier').value]"),
                         ["", "given"])
        self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(EXAMPLE))


def native_figures(args):
    """Every figure of quembrel-calc --si ARGS as {"L1": "6.632 mH", ...}."""
    out, err = native(["--si"] + args)
    if err:
        raise AssertionError(err)
    named = dict(line.split(" = ", 1) for line in out.splitlines() if " = " in line)
    return {k.rstrip(): v.split("   ", 1)[0].rstrip() for k, v in named.items()}


PAGE_FIGURES = """Object.fromEntries([...document.querySelectorAll('#results dt, #ratings dt')].map(
    (dt) => [dt.firstChild.textContent, dt.nextElementSibling.textContent]))"""
CHART_TEXTS = "[...document.querySelectorAll('#chart svg text')].map((t) => t.textContent)"


class PageWorkbench(unittest.TestCase):
    """The charts, the losses and design files, from file://."""

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()
        cls.files = tempfile.mkdtemp(prefix="quembrel-designs-")

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        shutil.rmtree(cls.files, ignore_errors=True)

    download = PageTests.download

    def test_each_chart_kind_is_the_cores_with_its_csv(self):
        b = self.browser
        # the link's chart, the damping target, curves, marks, title's start, CSV's columns
        cases = (("", "6", 3, 3, "L1, C1 and Ff against q", ["q", "Rn (Ohm)"]),
                 ("&chart=gain", "6", 2, 2, "Gain from input to output, without and with damping",
                  ["f (Hz)", "gain (dB)", "gain_damped (dB)"]),
                 ("&chart=gain&damping_peak=20", "20", 1, 1, "Gain from input to output",
                  ["f (Hz)", "gain (dB)"]))
        for link, damping, curves, marks, title, columns in cases:
            with self.subTest(link=link):
                b.open(FILE_URL + hash_of(EXAMPLE) + link)
                figures = native_figures(["--damping-peak", damping] + EXAMPLE)
                self.assertEqual(b.evaluate(PAGE_FIGURES), {k: figures[k] for k in b.evaluate(PAGE_FIGURES)})
                self.assertEqual(b.evaluate("document.querySelectorAll('#chart svg .curve').length"), curves)
                self.assertEqual(b.evaluate("document.querySelectorAll('#chart svg .mark').length"), marks)
                texts = b.evaluate(CHART_TEXTS)
                self.assertEqual(texts[0], title)
                self.assertEqual(b.evaluate("document.getElementById('chart').getAttribute('aria-label')"), title)
                gain = "chart=gain" in link
                # The gain's own axis: the sweep's choices wait.
                self.assertEqual(b.evaluate("document.getElementById('sweep-input').disabled"), gain)
                rows = list(csv.reader(io.StringIO(self.download(
                    "download-csv", "quembrel-gain.csv" if gain else "quembrel-sweep.csv"))))
                self.assertEqual(rows[0][:len(columns)], columns)
                svg = ET.fromstring(self.download("download-svg", "quembrel-chart.svg"))
                space = "{http://www.w3.org/2000/svg}"
                self.assertEqual(svg.find(space + "title").text, title)
                self.assertEqual(svg.find(space + "desc").text,
                                 "m = 2, fc = 100 Hz, Em1 = 8 V, Eo = 12 V, q = 20, In = 2 A"
                                 + (", damping target = 20 dB" if damping == "20" else ""))
                if not gain:
                    continue
                # fc and the supply's leak marked, the target a level, and the
                # highest point of the undamped gain at quembrel-calc's peak.
                for label in ("fc", "f_supply_leak", "target " + damping + " dB"):
                    self.assertIn(label, texts)
                self.assertEqual(len(rows), 1 + 241)
                f = [float(r[0]) for r in rows[1:]]
                undamped = [float(r[1]) for r in rows[1:]]
                top = max(range(len(f)), key=lambda i: undamped[i])
                step = f[1] / f[0]
                f_peak = float(figures["f_peak"].split()[0])
                self.assertLess(abs(f[top] / f_peak - 1), step - 1)
                peak = float(figures["peak_dB"].split()[0])
                self.assertLessEqual(undamped[top], peak + 0.005)
                self.assertGreater(undamped[top], peak - 0.5)
                if curves == 2:
                    self.assertLess(max(float(r[2]) for r in rows[1:]), peak)

    def test_the_chart_settings_are_in_the_link(self):
        b = self.browser
        controls = ("['chart-kind', 'sweep-input', 'sweep-from', 'sweep-to'].map((id) => document.getElementById(id).value)"
                    ".concat([document.getElementById('sweep-around').checked, document.getElementById('sweep-log').checked])")
        link_status = "document.getElementById('link-status').textContent"
        # as written, the controls then, the link as the page writes it back
        cases = (("&CHART=Gain", ["gain", "q", "5", "80", True, True], "&chart=gain"),
                 ("&Against=FC&From=50&TO=400&Scale=LINEAR", ["sweep", "fc", "50", "400", False, False],
                  "&against=fc&from=50&to=400&scale=linear"))
        for link, shown, written in cases:
            with self.subTest(link=link):
                b.open(FILE_URL + hash_of(EXAMPLE) + link)
                self.assertEqual(b.evaluate(controls), shown)
                self.assertEqual(b.evaluate(link_status), "")
                b.wait_for(f"location.hash === {hash_of(EXAMPLE) + written!r}")
        # A linear sweep over fc from 50 to 400 Hz: its ticks read so.
        self.assertIn("fc (Hz)", b.evaluate(CHART_TEXTS))
        # m is whole: its designs are dots, as in the designer.
        b.open(FILE_URL + hash_of(EXAMPLE) + "&against=M")
        self.assertEqual(b.evaluate("document.getElementById('sweep-input').value"), "m")
        self.assertEqual(b.evaluate("document.querySelectorAll('#chart svg .points').length"), 3)
        b.open(FILE_URL + hash_of(EXAMPLE) + "&chart=pie&against=zz&scale=cubic")
        said = b.evaluate(link_status)
        for words in ("chart=pie", "against=zz", "scale=cubic"):
            self.assertIn(words, said)
        self.assertEqual(b.evaluate(controls), ["sweep", "q", "5", "80", True, True])

    def test_retyping_the_range_keeps_the_last_chart_marked_stale(self):
        b = self.browser
        state = ("[document.getElementById('chart-section').classList.contains('stale'),"
                 " document.getElementById('design').classList.contains('stale'),"
                 " document.querySelectorAll('#chart svg .curve').length,"
                 " document.getElementById('sweep-error').textContent]")
        # box, text, whether the last chart stays
        for box, text, kept in (("sweep-from", "", True), ("sweep-to", "1e", True),
                                ("sweep-from", "-5", False)):
            with self.subTest(box=box, text=text):
                b.open(FILE_URL + hash_of(EXAMPLE) + "&from=5&to=80")
                before = b.evaluate("document.getElementById('chart').innerHTML")
                set_value(b, box, text)
                stale_chart, stale_design, curves, reason = b.evaluate(state)
                self.assertTrue(reason)
                self.assertFalse(stale_design)
                if kept:
                    self.assertEqual([stale_chart, curves], [True, 3])
                    self.assertEqual(b.evaluate("document.getElementById('chart').innerHTML"), before)
                    self.assertTrue(b.evaluate("document.getElementById('download-svg').disabled"))
                else:  # a range that reads but is refused: no chart
                    self.assertEqual([stale_chart, curves], [False, 0])
        set_value(b, "sweep-from", "")
        set_value(b, "sweep-from", "10")
        self.assertEqual(b.evaluate(state), [False, False, 3, ""])
        self.assertIn("10", b.evaluate(CHART_TEXTS))
        # The gain chart shown last is no chart of the range: back on the
        # sweep with the range half-typed, there is none, and why.
        set_value(b, "sweep-from", "")
        set_value(b, "chart-kind", "gain")
        self.assertEqual(b.evaluate(state)[:3], [False, False, 2])
        set_value(b, "chart-kind", "sweep")
        stale_chart, _, curves, reason = b.evaluate(state)
        self.assertEqual([stale_chart, curves], [False, 0])
        self.assertTrue(reason)

    def test_the_losses_are_read_with_every_rectifier(self):
        b = self.browser
        b.open(FILE_URL + hash_of(EXAMPLE) + "&choke_resistance=0.18&esr=30m")
        for field in ("choke_resistance", "esr", "damping_peak"):
            self.assertFalse(b.evaluate(f"document.getElementById('in-{field}').disabled"), field)
        self.assertEqual(b.evaluate(PAGE_FIGURES), {k: v for k, v in native_figures(
            ["--choke-resistance", "0.18", "--esr", "30m"] + EXAMPLE).items() if k in b.evaluate(PAGE_FIGURES)})
        for field, text in (("esr", "-1"), ("esr", "x"), ("damping_peak", "0")):
            with self.subTest(field=field, text=text):
                set_value(b, "in-" + field, text)
                said = b.evaluate(f"document.getElementById('err-{field}').textContent")
                option = "--" + field.replace("_", "-")
                self.assertTrue(said)
                self.assertIn(said.split(":")[0].split(" must")[0].removeprefix("the "),
                              native(["--si", option, text] + EXAMPLE)[1] + " capacitor's ESR damping peak target")
                self.assertEqual(b.evaluate(f"document.getElementById('in-{field}').getAttribute('aria-invalid')"), "true")
                set_value(b, "in-" + field, {"esr": "30m", "damping_peak": "6"}[field])

    def test_a_design_saved_opens_again_and_a_bad_file_changes_nothing(self):
        b = self.browser
        link = (hash_of(["3", "1", "1", "12", "20", "2"]) + "&series=E24&rectifier=bridge&mains=60"
                "&winding_resistance=0.12&leakage_inductance=0.3m&diode_drop=0.8&diode_resistance=0"
                "&choke_resistance=0.1&esr=30m&damping_peak=8")
        b.open(FILE_URL + link)
        saved = self.download("save-design", "quembrel-design.quembrel")
        design = json.loads(saved)
        self.assertEqual(design["quembrel_design"], 1)
        self.assertEqual([design["series"], design["rectifier"], design["mains"], design["esr"],
                          design["damping_peak"]], ["E24", "bridge", "60", "30m", "8"])
        path = pathlib.Path(self.files, "bridge.quembrel")
        path.write_text(saved)
        # quembrel-calc designs from the file what the page shows.
        shown = b.evaluate(PAGE_FIGURES)
        from_file = native_figures(["--design", str(path)])
        self.assertEqual(shown, {k: from_file[k] for k in shown})

        values = ("[...document.querySelectorAll('#inputs input:not([type=file])')].map((e) => e.value)"
                  ".concat([...document.querySelectorAll('#inputs select')].map((e) => e.value))")
        status = "document.getElementById('file-status').textContent"
        b.open(FILE_URL + hash_of(EXAMPLE))
        before = b.evaluate(values)
        newer = dict(design, quembrel_design=2)
        damaged = {k: v for k, v in design.items() if k != "esr"}
        for name, text, words in (("cut.quembrel", saved[:57], "not JSON"),
                                  ("newer.quembrel", json.dumps(newer), "version 2"),
                                  ("damaged.quembrel", json.dumps(damaged), "'esr' is missing")):
            with self.subTest(name=name):
                bad = pathlib.Path(self.files, name)
                bad.write_text(text)
                b.choose_files("#open-file", [str(bad)])
                b.wait_for(f"{status}.includes({name!r})")
                self.assertIn(words, b.evaluate(status))
                self.assertEqual(b.evaluate(values), before)
                self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(EXAMPLE))
        b.choose_files("#open-file", [str(path)])
        b.wait_for(f"{status} === 'Opened bridge.quembrel.'")
        self.assertEqual(b.evaluate(PAGE_FIGURES), shown)
        self.assertEqual(b.evaluate("document.getElementById('rectifier').value"), "bridge")
        self.assertEqual(b.evaluate("document.getElementById('in-esr').value"), "30m")
        b.wait_for(f"location.hash === {link!r}")


class Offline(unittest.TestCase):
    """Installed from the local server, then without it. Each test serves
    its site on a port of its own, so each is an origin with its own worker."""

    @classmethod
    def setUpClass(cls):
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()

    def test_after_one_visit_the_page_installs_and_computes_without_a_network(self):
        server = Server(SITE)
        b = self.browser
        try:
            url = server.url + "index.html" + hash_of(EXAMPLE)
            b.open(url)
            b.wait_for("navigator.serviceWorker.controller !== null")
            self.assertEqual(b.installability_errors(), [])
            version = native(["--version"])[0].split()[-1]
            caches = b.evaluate("caches.keys()")
            self.assertEqual(len(caches), 1)
            self.assertTrue(caches[0].startswith(f"quembrel-{version}-"), caches)
            # No server and no HTTP cache to fall back on: only the worker's.
            server.close()
            server = None
            b.without_http_cache()
            inputs = ["6", "300", "2", "27", "10", "5"]
            b.open(url.split("#")[0] + hash_of(inputs) + "&chart=gain")
            self.assertEqual(b.evaluate(PAGE_RESULTS), native_design(inputs))
            self.assertEqual(b.evaluate("document.querySelectorAll('#chart svg .curve').length"), 2)
            self.assertEqual(b.evaluate("document.getElementById('version').textContent"), version)
        finally:
            b.call("Network.setCacheDisabled", cacheDisabled=False)
            b.call("Network.disable")
            if server:
                server.close()

    def test_a_new_build_replaces_the_cache(self):
        # The site as a new build leaves it: a changed file, and the worker
        # written again by the build's own step.
        site = tempfile.mkdtemp(prefix="quembrel-site-")
        server = None
        b = self.browser
        try:
            shutil.copytree(SITE, site, dirs_exist_ok=True, ignore=shutil.ignore_patterns("cmake"))
            server = Server(site)
            b.open(server.url + "index.html" + hash_of(EXAMPLE))
            b.wait_for("navigator.serviceWorker.controller !== null")
            old = b.evaluate("caches.keys()")
            worker = pathlib.Path(site, "service-worker.js")
            files = re.search(r"const FILES = \[(.*)\];", worker.read_text()).group(1)
            files = [name.strip(" '") for name in files.split(",")][1:]  # past './'
            index = pathlib.Path(site, "index.html")
            index.write_text(index.read_text().replace("<head>", "<head>\n<!-- the next build -->"))
            version = native(["--version"])[0].split()[-1]
            here = pathlib.Path(__file__).resolve().parents[2] / "web"
            subprocess.run(["cmake", f"-DDIR={site}", "-DFILES=" + ";".join(files), f"-DVERSION={version}",
                            f"-DTEMPLATE={here / 'service-worker.js.in'}", f"-DOUT={worker}",
                            "-P", str(here / "service_worker.cmake")], check=True)
            # A browser looks for a new worker on its next visits; asked now,
            # rather than seconds after a navigation.
            b.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update())")
            b.wait_for(f"caches.keys().then((k) => k.length === 1 && k[0] !== {old[0]!r})")
            b.open(server.url + "index.html" + hash_of(EXAMPLE))
            self.assertIn("the next build", b.evaluate("document.head.innerHTML"))
        finally:
            if server:
                server.close()
            shutil.rmtree(site, ignore_errors=True)

    def test_from_a_file_no_worker_is_registered(self):
        b = self.browser
        b.events.clear()
        b.open(FILE_URL + hash_of(EXAMPLE))
        self.assertIsNone(b.evaluate("document.querySelector('link[rel=manifest]')"))
        self.assertIsNone(b.evaluate("navigator.serviceWorker?.controller ?? null"))
        self.assertEqual(b.problems(), [])


class FromFile(PageTests, unittest.TestCase):
    base_url = pathlib.Path(SITE, "index.html").resolve().as_uri()


class FromServer(PageTests, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = Server(SITE)
        cls.base_url = cls.server.url + "index.html"
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.server.close()


if __name__ == "__main__":
    unittest.main()
