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
