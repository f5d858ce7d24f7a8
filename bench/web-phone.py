#!/usr/bin/python3
"""The phone arrangement's pace: the time from a press on Start to the first
frame the browser paints with the blind spot, and over 10 s at the 50 ms
period each colour change the page painted, whether one step of the cycle
(none skipped) and how long each colour was shown. In headless Chromium's
phone emulation with touch (390 x 844 at 3 device pixels a CSS pixel, taps);
in Firefox at 390 x 844 and in WebKitGTK at 844 x 390 (its window is never
narrower than about 450 px), both with a mouse, at one device pixel a CSS
pixel.

The press's time is taken inside the page (its pointerdown event), the
frames' by requestAnimationFrame, the colour of one pixel of the blind spot
from the pictures Qt puts into the canvas as it puts them.

Usage: web-phone.py SITE_FOLDER [--runs N] [--engines chromium,firefox,webkit]
WebKitGTK needs an X display: run it under scripts/with-display.
This is a measurement, not a test: it judges nothing.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts", "lib"))
import engines  # noqa: E402
import siteserver  # noqa: E402
import test_mobile  # noqa: E402
import test_page  # noqa: E402
import warning  # noqa: E402

# (width, height, device pixel ratio) of each engine's page.
SIZES = {"chromium": (390, 844, 3), "firefox": (390, 844, 1), "webkit": (844, 390, 1)}
SECONDS = 10
CYCLE = ("red", "lime", "blue")
COLOURS = {"255,0,0": "red", "0,255,0": "lime", "0,0,255": "blue"}

SAMPLER = """
    (() => {
      const host = document.querySelector('#qt-shadow-container');
      const canvas = [...host.shadowRoot.querySelectorAll('.qt-window')]
        .find(w => w.offsetWidth > 0).querySelector('canvas');
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width;
      const x = Math.floor((%(x)f - box.x) * scale), y = Math.floor((%(y)f - box.y) * scale);
      const context = canvas.getContext('2d');
      let colour = 'none';
      const put = context.putImageData;
      context.putImageData = function (image, dx, dy, ...dirty) {
        const [left, top, width, height] = dirty.length ? dirty : [0, 0, image.width, image.height];
        const px = x - dx, py = y - dy;
        if (px >= left && py >= top && px < left + width && py < top + height
            && px < image.width && py < image.height) {
          const i = 4 * (py * image.width + px);
          colour = [image.data[i], image.data[i + 1], image.data[i + 2]].join(',');
        }
        return put.call(this, image, dx, dy, ...dirty);
      };
      const run = window.vizmoraRun = { tap: null, frames: [], done: false };
      document.addEventListener('pointerdown', () => { run.tap ??= performance.now(); },
                                { capture: true, once: true });
      let end = null;
      const sample = now => {
        if (run.tap !== null) {
          end ??= now + %(ms)d;
          run.frames.push([now, colour]);
        }
        if (end === null || now < end)
          requestAnimationFrame(sample);
        else
          run.done = true;
      };
      requestAnimationFrame(sample);
      return true;
    })()"""


class Presser:
    """A mouse click, with the pointer moved off the window after it."""

    def __init__(self, browser):
        self.browser = browser

    def __call__(self, x, y):
        self.browser.click(x, y)
        self.browser.move(1, 1)


def measure(name, site):
    width, height, ratio = SIZES[name]
    scratch = tempfile.mkdtemp(prefix="vizmora-phone-")
    browser = engines.start(name, width, height)
    server = siteserver.start(test_page.site_for(browser, site, scratch))
    page = test_mobile.Page(browser, None)
    try:
        if name == "chromium":
            page.emulate(width, height, ratio, mobile=True)
            press = page.press
        else:
            press = page.press = Presser(browser)
        browser.navigate(server.url)
        warning.dismiss(browser, lambda: (lambda m: m and test_mobile.middle(m["client"]))(
            page.main(wait=False)), press)
        test_mobile.enable_screen_reader(page)
        found = test_mobile.controls(page, "phone")
        area = test_mobile.picture_area(found, width, height)
        start = test_mobile.middle(found["Start Simulation"])
        stop = test_mobile.middle(found["Stop Simulation"])
        # Where the blind spot shows, from a first Start.
        page.press(*start)
        spot = test_mobile.wait_for("the blind spot", lambda: test_mobile.frame_coloured(
            browser.screenshot(*area)), 10)
        page.press(*stop)
        time.sleep(1.0)
        point = (area[0] + spot[0] / ratio, area[1] + spot[1] / ratio)
        browser.evaluate(SAMPLER % {"x": point[0], "y": point[1], "ms": SECONDS * 1000})
        time.sleep(0.5)
        page.press(*start)
        test_mobile.wait_for("the frames", lambda: browser.evaluate("window.vizmoraRun.done"), SECONDS + 10)
        run = browser.evaluate("window.vizmoraRun")
        page.press(*stop)
    finally:
        browser.close()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    frames = [(when, COLOURS.get(colour, "other")) for when, colour in run["frames"]]
    first = next((when for when, colour in frames if colour in CYCLE), None)
    shown = [(when, colour) for when, colour in frames if colour in CYCLE]
    changes = [f for i, f in enumerate(shown) if i == 0 or f[1] != shown[i - 1][1]]
    steps = [(CYCLE.index(b[1]) - CYCLE.index(a[1])) % 3 for a, b in zip(changes, changes[1:])]
    held = [b[0] - a[0] for a, b in zip(changes, changes[1:])]
    return {"tap to first frame": None if first is None else first - run["tap"],
            "changes": len(steps), "skipped": sum(1 for s in steps if s != 1),
            "held median": statistics.median(held) if held else float("nan"),
            "held shortest": min(held, default=float("nan")), "held longest": max(held, default=float("nan")),
            "frames a second": 1000 * (len(frames) - 1) / (frames[-1][0] - frames[0][0])}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--engines", default="chromium")
    options = parser.parse_args()
    runs = [(name, run) for name in options.engines.split(",") for run in range(options.runs)]
    for name, _ in runs:
        m = measure(name, options.site)
        tap = "never" if m["tap to first frame"] is None else f"{m['tap to first frame']:.0f} ms"
        print(f"{name}: press to the first frame of the blind spot {tap}; over {SECONDS} s at 50 ms:"
              f" {m['changes']} colour changes, {m['skipped']} skipping a colour; each colour shown"
              f" {m['held median']:.0f} ms in the median ({m['held shortest']:.0f}-{m['held longest']:.0f} ms);"
              f" {m['frames a second']:.0f} frames a second", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
