#!/usr/bin/python3
"""The camera and a person's own photo under the aura, in headless Chromium
with its fake camera (30 frames a second) on the desktop-size page:

- the camera at 640 x 480 and at 1280 x 720 with the aura at 50 ms over it,
  for 10 s each: the frames the page hands the program a second, the
  pictures the program paints a second, the camera's own frames a second
  (the video element's frame callbacks), and the aura's colour changes as
  web-phone.py counts them (one step of the cycle each, none skipped, and
  how long each colour was shown);
- a 12-megapixel photo (4000 x 3000 JPEG, made here) from choosing it in the
  browser's picker to the first picture the program paints with it;
- memory: the program's heap in use (vizmoraHeapInUse) and the page's
  JavaScript heap, before the camera, while it runs and after it has
  stopped (the JavaScript heap after a garbage collection).

The times are taken inside the page: the file input's change event, the
calls into the program, and the pictures Qt puts into the window's canvas
as it puts them (a wrapper around putImageData that this benchmark adds).

Usage: web-camera.py SITE_FOLDER [--runs N]
This is a measurement, not a test: it judges nothing.
"""

import argparse
import os
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts", "lib"))
import devtools  # noqa: E402
import siteserver  # noqa: E402
import test_userview  # noqa: E402

from PIL import Image, ImageDraw  # noqa: E402

SECONDS = 10
RESOLUTIONS = ((640, 480), (1280, 720))
CYCLE = ("red", "lime", "blue")
COLOURS = {"255,0,0": "red", "0,255,0": "lime", "0,0,255": "blue"}
# The blind spot of the first stage, in the desktop window's client area.
SPOT = (410, 145 + 142)

# Counts what reaches the program and what it paints: the calls that hand
# it camera frames, the camera's own frames, and each picture Qt puts into
# the main window's canvas, with the blind spot's colour in it.
SAMPLER = """
    (() => {
      const host = document.querySelector('#qt-shadow-container');
      const main = [...host.shadowRoot.querySelectorAll('.qt-window')]
        .find(w => w.querySelector('.window-name')?.textContent === 'Vizmora Simulator');
      const canvas = main.querySelector('canvas');
      const box = canvas.getBoundingClientRect();
      const scale = canvas.width / box.width;
      const x = Math.floor((%(x)f - box.x) * scale), y = Math.floor((%(y)f - box.y) * scale);
      const run = window.vizmoraBench = { counting: false, handed: 0, painted: 0, camera: 0,
                                          colours: [], changed: null, shownAt: null };
      const context = canvas.getContext('2d');
      const put = context.putImageData;
      context.putImageData = function (image, dx, dy, ...dirty) {
        const now = performance.now();
        if (run.changed !== null && run.shownAt === null
            && document.documentElement.dataset.viewSource === 'photo')
          run.shownAt = now;
        if (run.counting) {
          run.painted++;
          const [left, top, width, height] = dirty.length ? dirty : [0, 0, image.width, image.height];
          const px = x - dx, py = y - dy;
          if (px >= left && py >= top && px < left + width && py < top + height
              && px < image.width && py < image.height) {
            const i = 4 * (py * image.width + px);
            run.colours.push([now, [image.data[i], image.data[i + 1], image.data[i + 2]].join(',')]);
          }
        }
        return put.call(this, image, dx, dy, ...dirty);
      };
      const program = window.vizmoraProgram;
      const ready = program.vizmoraCameraFrameReady;
      program.vizmoraCameraFrameReady = function () {
        if (run.counting) run.handed++;
        return ready.call(this);
      };
      const video = document.querySelector('video');
      const frame = () => { if (run.counting) run.camera++; video.requestVideoFrameCallback(frame); };
      video.requestVideoFrameCallback(frame);
      document.getElementById('view-file').addEventListener('change', () => {
        run.changed = performance.now();
        run.shownAt = null;
      }, { capture: true });
      return true;
    })()"""

HEAP = """[window.vizmoraProgram.vizmoraHeapInUse(), performance.memory ? performance.memory.usedJSHeapSize : 0]"""


def photo(path):
    """A 12-megapixel JPEG about as large as a phone's (4.3 MB): shapes and
    a gradient under grain, which is what makes a photo's file large."""
    image = Image.radial_gradient("L").resize((4000, 3000)).convert("RGB")
    draw = ImageDraw.Draw(image)
    for i in range(40):
        draw.ellipse((i * 97 % 3600, i * 61 % 2600, i * 97 % 3600 + 400, i * 61 % 2600 + 400),
                     fill=(i * 37 % 256, i * 71 % 256, i * 13 % 256))
    grain = Image.effect_noise((4000, 3000), 40).convert("RGB")
    Image.blend(image, grain, 0.3).save(path, "JPEG", quality=88)
    return os.path.getsize(path)


def heap(browser):
    browser.send("HeapProfiler.collectGarbage")
    program, script = browser.evaluate(HEAP)
    return program, script


def cycle(colours):
    shown = [(when, COLOURS[colour]) for when, colour in colours if colour in COLOURS]
    changes = [f for i, f in enumerate(shown) if i == 0 or f[1] != shown[i - 1][1]]
    steps = [(CYCLE.index(b[1]) - CYCLE.index(a[1])) % 3 for a, b in zip(changes, changes[1:])]
    held = [b[0] - a[0] for a, b in zip(changes, changes[1:])]
    return len(steps), sum(1 for s in steps if s != 1), held


def measure(site, scratch, jpeg):
    server = siteserver.start(site)
    browser = devtools.Browser(*test_userview.DESKTOP, ["--use-fake-device-for-media-stream=fps=30",
                                                        "--use-fake-ui-for-media-stream"])
    browser.watched.add("Page.fileChooserOpened")
    browser.send("Page.setInterceptFileChooserDialog", enabled=True)
    browser.send("Page.addScriptToEvaluateOnNewDocument", source=test_userview.RECORDER)
    browser.send("Emulation.setDeviceMetricsOverride", width=test_userview.DESKTOP[0],
                 height=test_userview.DESKTOP[1], deviceScaleFactor=1, mobile=False)
    result = {}
    try:
        view = test_userview.View(browser, None)
        test_userview.open_desktop(view, server.url)
        time.sleep(1)
        result["heap before"] = heap(browser)
        view.press("view-camera")
        test_userview.wait_for("the camera", lambda: browser.evaluate(
            "document.documentElement.dataset.viewSource === 'camera'"), 10)
        main = view.main()
        browser.evaluate(SAMPLER % {"x": main["client"]["x"] + SPOT[0], "y": main["client"]["y"] + SPOT[1]})
        view.page.press_control(test_userview.START)
        for width, height in RESOLUTIONS:
            browser.evaluate(f"window.__cameraTracks.at(-1).applyConstraints("
                             f"{{width: {{exact: {width}}}, height: {{exact: {height}}}}})")
            test_userview.wait_for(f"the camera at {width} x {height}", lambda: browser.evaluate(
                "[document.querySelector('video').videoWidth, document.querySelector('video').videoHeight]")
                == [width, height], 5)
            time.sleep(1)
            browser.evaluate("Object.assign(window.vizmoraBench, {counting: true, handed: 0, painted: 0,"
                             " camera: 0, colours: []})")
            time.sleep(SECONDS)
            run = browser.evaluate("(() => { const run = window.vizmoraBench; run.counting = false;"
                                   " return run; })()")
            changes, skipped, held = cycle(run["colours"])
            result[f"{width} x {height}"] = {
                "handed": run["handed"] / SECONDS, "painted": run["painted"] / SECONDS,
                "camera": run["camera"] / SECONDS, "changes": changes, "skipped": skipped,
                "held": statistics.median(held) if held else float("nan"),
                "held range": (min(held, default=float("nan")), max(held, default=float("nan")))}
        result["heap running"] = heap(browser)
        view.page.press_control(test_userview.STOP)
        view.press("view-photograph")
        test_userview.wait_for("the photograph", lambda: browser.evaluate(
            "window.__cameraTracks.every(track => track.readyState === 'ended')"), 5)
        time.sleep(1)
        result["heap after"] = heap(browser)
        test_userview.choose(view, jpeg)
        shown = test_userview.wait_for("the 12-megapixel photo", lambda: browser.evaluate(
            "window.vizmoraBench.shownAt !== null && window.vizmoraBench.shownAt - window.vizmoraBench.changed"), 20)
        result["photo"] = shown
        time.sleep(1)
        result["heap photo"] = heap(browser)
    finally:
        browser.close()
        server.stop()
    return result


def megabytes(value):
    return f"{value / 1e6:.1f} MB"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("--runs", type=int, default=3)
    options = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="vizmora-camera-")
    jpeg = os.path.join(scratch, "12mp.jpg")
    size = photo(jpeg)
    photos = []
    for _ in range(options.runs):
        m = measure(options.site, scratch, jpeg)
        for width, height in RESOLUTIONS:
            r = m[f"{width} x {height}"]
            print(f"camera {width} x {height}, aura at 50 ms: {r['handed']:.1f} frames a second handed to the"
                  f" program, {r['painted']:.1f} pictures painted a second, the camera's own {r['camera']:.1f};"
                  f" {r['changes']} colour changes in {SECONDS} s, {r['skipped']} skipping a colour, each colour"
                  f" shown {r['held']:.0f} ms in the median ({r['held range'][0]:.0f}-{r['held range'][1]:.0f} ms)",
                  flush=True)
        print(f"12-megapixel JPEG ({megabytes(size)}): chosen to shown in {m['photo']:.0f} ms", flush=True)
        photos.append(m["photo"])
        print("memory (program heap in use, JavaScript heap): " + "; ".join(
            f"{name[5:]} {megabytes(m[name][0])}, {megabytes(m[name][1])}"
            for name in ("heap before", "heap running", "heap after", "heap photo")), flush=True)
    print(f"12-megapixel JPEG, median of {len(photos)}: {statistics.median(photos):.0f} ms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
