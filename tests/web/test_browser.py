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
        b.wait_for(f"location.hash === {hash_of(typed)!r}")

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
        pages = len(re.findall(rb"/Type\s*/Page\b(?!s)", b.pdf()))
        self.assertEqual(pages, 1)
        b.media("print")
        shown = "((s) => [...document.querySelectorAll(s)].filter((e) => e.checkVisibility()).length)"
        for controls in ("button", "input", "select", "#sweep", ".help"):
            self.assertEqual(b.evaluate(shown + f"('{controls}')"), 0, controls)
        printed = b.evaluate("[...document.querySelectorAll('output.printed')].filter((e) => e.checkVisibility())"
                             ".map((e) => e.textContent)")
        self.assertEqual(printed, EXAMPLE + ["E12", "Given fc and Em1"])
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
