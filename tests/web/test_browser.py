"""The page in Debian's headless chromium, from file:// and from the local server."""
import csv
import io
import json
import os
import pathlib
import subprocess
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

    def test_no_console_errors(self):
        b = self.browser
        b.open(self.base_url + hash_of(EXAMPLE))
        b.evaluate("new Promise((done) => setTimeout(done, 100))")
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
