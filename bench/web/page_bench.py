#!/usr/bin/env python3
"""The page's figures in headless chromium: load to first result from
file://, a keystroke to updated results and chart, the same on a phone's
viewport with the CPU slowed four times, and the bytes a visit transfers.
Printed, never asserted."""
import os
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from browser import Browser  # noqa: E402

SITE = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/web")
PAGE_FILES = ["index.html", "quembrel.css", "quembrel-core.js", "address.js", "view.js", "app.js",
              "quembrel.webmanifest", "icon.svg", "service-worker.js"]

# One keystroke as the page sees it: the field changes, its input event runs
# the C++ and places results and chart, the page is styled and laid out (as
# the next frame would do it; forced here to time it), then the next frame is
# drawn, which also waits for the display's next refresh.
KEYSTROKE = """new Promise((done) => {
  const field = document.getElementById('in-q');
  field.value = field.value === '20' ? '21' : '20';
  const start = performance.now();
  field.dispatchEvent(new Event('input', {bubbles: true}));
  const placed = performance.now();
  document.body.offsetHeight;
  const laidOut = performance.now();
  requestAnimationFrame(() => setTimeout(() => done([placed - start, laidOut - start, performance.now() - start]), 0));
})"""


def main():
    size = sum(os.path.getsize(os.path.join(SITE, name)) for name in PAGE_FILES)
    url = "file://" + os.path.join(SITE, "index.html") + "#m=2&fc=100&em1=8&eo=12&q=20&in=2"
    browser = Browser()
    try:
        loads = []
        for _ in range(7):
            browser.open(url)
            loads.append(browser.evaluate(
                "performance.getEntriesByName('quembrel-first-result')[0].startTime"))
        sync, laid_out, framed = [], [], []
        for _ in range(60):
            a, b, c = browser.evaluate(KEYSTROKE)
            sync.append(a)
            laid_out.append(b)
            framed.append(c)
        # Behind a real bridge every point of the chart is the source's design.
        browser.open(url + "&rectifier=bridge&mains=50&winding_resistance=0.12"
                     "&leakage_inductance=0.3m&diode_drop=0.8&diode_resistance=0&choke_resistance=0")
        source = [browser.evaluate(KEYSTROKE)[0] for _ in range(15)]
        # The gain chart: its points are closed forms, no design each.
        browser.open(url + "&chart=gain")
        gain = [browser.evaluate(KEYSTROKE)[0] for _ in range(30)]
        # A phone: 390 by 844 at device scale 3, the CPU slowed four times.
        browser.viewport(390, 844, scale=3, mobile=True)
        browser.call("Emulation.setCPUThrottlingRate", rate=4)
        phone_loads = []
        for _ in range(5):
            browser.open(url)
            phone_loads.append(browser.evaluate(
                "performance.getEntriesByName('quembrel-first-result')[0].startTime"))
        phone_keys = [browser.evaluate(KEYSTROKE) for _ in range(20)]
        browser.call("Emulation.setCPUThrottlingRate", rate=1)
    finally:
        browser.close()
    load = statistics.median(loads)
    key = statistics.median(sync)
    print(f"page load to first result (file://, median of 7)  {load:8.1f} ms   goal 300 ms   ratio {load / 300:5.2f}")
    print(f"keystroke to updated results and chart (median)    {key:8.2f} ms   goal 16 ms    ratio {key / 16:5.2f}")
    print(f"  ... and laid out (median)                         {statistics.median(laid_out):8.2f} ms")
    print(f"  ... and to the next frame drawn (median)          {statistics.median(framed):8.2f} ms")
    behind = statistics.median(source)
    print(f"  ... behind a real bridge (median of 15)           {behind:8.2f} ms   goal 16 ms    ratio {behind / 16:5.2f}")
    on_gain = statistics.median(gain)
    print(f"  ... with the gain chart (median of 30)            {on_gain:8.2f} ms   goal 16 ms    ratio {on_gain / 16:5.2f}")
    phone_load = statistics.median(phone_loads)
    phone_key = statistics.median(k[0] for k in phone_keys)
    phone_frame = statistics.median(k[2] for k in phone_keys)
    print(f"on a phone (390 px, CPU slowed 4x): first result     {phone_load:8.1f} ms   goal 300 ms   ratio {phone_load / 300:5.2f}")
    print(f"  ... keystroke to updated results and chart        {phone_key:8.2f} ms   goal 16 ms    ratio {phone_key / 16:5.2f}")
    print(f"  ... and to the next frame drawn                   {phone_frame:8.2f} ms")
    print(f"transferred size (the site, WebAssembly inside)     {size / 1000:8.1f} KB   goal 500 KB   ratio {size / 500000:5.2f}")


if __name__ == "__main__":
    main()
