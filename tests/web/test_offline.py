#!/usr/bin/python3
"""The page as an installable, offline web app, in headless Chromium: its
manifest parses without complaint, names icons of the sizes it declares (one
maskable, the picture inside the circle every launcher keeps), and the page
is installable; after one visit the host is stopped and the page reloaded:
the main window shows, from the service worker's cache, and Start works.
Both times the page gets the whole DejaVu Sans after the window, and with
it a character beyond Latin-1 typed into the help text is drawn, not boxed;
on the first visit the font is held back until such characters have been
typed, and once it comes they are drawn without being typed again.

Usage: test_offline.py SITE_FOLDER [SCREENSHOT_FOLDER]
"""

import json
import math
import os
import sys
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402  (first: it finds siteserver)
import siteserver  # noqa: E402
from devtools import Browser  # noqa: E402
from warning import press_understood  # noqa: E402
from webtest import BOX, HELP_MENU, START, Failure, held_still, main, menu_window, says, wait_for  # noqa: E402

MAIN_WINDOW = webtest.window_at()
CTRL = 2
WHOLE_FONTS = "document.documentElement.dataset.fonts === 'whole'"
CJK, CYRILLIC = "\u4e2d\u4e2d\u4e2d", "\u0416\u0416\u0416"

# A slow connection, for the whole font alone: the page's fetch of it waits
# until the test calls releaseFont().
HOLD_FONT = """(() => {
    const fetchNow = window.fetch;
    let release;
    const released = new Promise(resolve => { release = resolve; });
    window.releaseFont = release;
    window.fetch = function (input, ...rest) {
        const held = String(input && input.url || input).endsWith('/DejaVuSans.ttf');
        return held ? released.then(() => fetchNow.call(this, input, ...rest))
                    : fetchNow.call(this, input, ...rest);
    };
})();"""


def check_manifest(site, browser):
    print("-- the manifest parses and its icons are what it says", flush=True)
    answer = browser.send("Page.getAppManifest")
    if answer.get("errors"):
        raise Failure(f"the browser finds faults in the manifest: {answer['errors']}")
    manifest = json.loads(answer["data"])
    for key, expected in (("name", "Vizmora Simulator"), ("display", "standalone")):
        if manifest.get(key) != expected:
            raise Failure(f"manifest {key} is {manifest.get(key)!r}, expected {expected!r}")
    background = manifest["background_color"]
    page_colour = browser.evaluate("getComputedStyle(document.body).backgroundColor")
    if page_colour != "rgb(%d, %d, %d)" % tuple(bytes.fromhex(background[1:])):
        raise Failure(f"manifest background {background}, page {page_colour}")

    sizes = set()
    for icon in manifest["icons"]:
        width, height = (int(n) for n in icon["sizes"].split("x"))
        with Image.open(os.path.join(site, icon["src"])) as image:
            if image.format != "PNG" or image.size != (width, height):
                raise Failure(f"{icon['src']}: {image.format} {image.size}, declared {icon['sizes']} PNG")
            if "maskable" in icon.get("purpose", "").split():
                check_maskable(icon["src"], image.convert("RGB"), background)
        sizes.add((width, icon.get("purpose", "any")))
    if not {(192, "any"), (512, "any"), (512, "maskable")} <= sizes:
        raise Failure(f"icons declared: {sorted(sizes)}")

    # Headless Chromium lists what keeps a page from being installed.
    errors = browser.send("Page.getInstallabilityErrors")["installabilityErrors"]
    if errors:
        raise Failure(f"not installable: {errors}")


def check_maskable(name, image, background):
    """Outside the middle circle of 80% of the width, which a launcher may
    cut away, only the background colour."""
    colour = tuple(bytes.fromhex(background[1:]))
    size = image.width
    radius = 0.4 * size
    centre = size / 2
    mask = Image.new("L", image.size, 0)
    mask.putdata([255 if math.hypot(x + 0.5 - centre, y + 0.5 - centre) > radius else 0
                  for y in range(size) for x in range(size)])
    outside = ImageChops.difference(image, Image.new("RGB", image.size, colour))
    outside = ImageChops.multiply(outside.convert("L"), mask)
    if outside.getbbox():
        raise Failure(f"{name}: the picture reaches outside the safe circle")
    inside = image.crop((int(centre - radius), int(centre - radius), int(centre + radius), int(centre + radius)))
    if len(inside.getcolors(1 << 20) or []) < 100:
        raise Failure(f"{name}: no picture inside the safe circle")


class HelpText:
    """The help window opened by its menu, its text replaced by typing and
    its first characters read back. The caret waits before the first
    character, left of what is read."""

    def __init__(self, browser, x, y):
        self.browser = browser
        self.x, self.y = menu_window(browser, lambda: browser.click(x + HELP_MENU[0], y + HELP_MENU[1]), "Help", 5)
        browser.click(self.x + 200, self.y + 100)

    def first_characters(self):
        return self.browser.screenshot(self.x + 8, self.y, 120, 40)

    def replace(self, text):
        self.browser.key("a", "KeyA", virtual=65, modifiers=CTRL)
        self.browser.type_text(text)
        self.browser.press("Home")
        time.sleep(0.5)
        return self.first_characters()


def check_typed_beyond_latin1(browser, x, y, shots):
    """The help text replaced by three characters no font has, then by three
    Cyrillic ones: with the whole DejaVu Sans the second are letters, without
    it both are the same boxes."""
    print("-- a character beyond Latin-1 typed into the help text is drawn", flush=True)
    help_text = HelpText(browser, x, y)
    boxes = help_text.replace(CJK)
    letters = help_text.replace(CYRILLIC)
    if shots:
        browser.screenshot().save(os.path.join(shots, "offline-help-cyrillic.png"))
    if ImageChops.difference(boxes, letters).getbbox() is None:
        raise Failure("Cyrillic letters typed into the help text look like characters no font has")


def check_typed_before_whole_font(browser, x, y):
    """Cyrillic letters typed while the whole font is held back are boxes,
    and become letters when it comes, untouched."""
    print("-- characters typed before the whole font came are drawn once it has", flush=True)
    if browser.evaluate("document.documentElement.dataset.fonts") != "loading":
        raise Failure("the whole font was not held back")
    help_text = HelpText(browser, x, y)
    boxes = help_text.replace(CJK)
    if ImageChops.difference(boxes, help_text.replace(CYRILLIC)).getbbox() is not None:
        raise Failure("Cyrillic letters are drawn before the whole font has come")
    browser.evaluate("window.releaseFont()")
    wait_for("the whole font after the window", lambda: browser.evaluate(WHOLE_FONTS), 30, says(browser))
    time.sleep(0.5)
    if ImageChops.difference(boxes, help_text.first_characters()).getbbox() is None:
        raise Failure("Cyrillic letters typed before the whole font came stay boxes after it came")


def run(site, shots=None):
    server = siteserver.start(site)
    browser = Browser()
    try:
        print("-- first visit: the program runs and the service worker takes the site", flush=True)
        hold = browser.send("Page.addScriptToEvaluateOnNewDocument", source=HOLD_FONT)["identifier"]
        browser.send("Page.navigate", url=server.url)
        x, y = wait_for("main window on the first visit", lambda: browser.evaluate(MAIN_WINDOW), 90, says(browser))
        browser.send("Page.removeScriptToEvaluateOnNewDocument", identifier=hold)
        check_manifest(site, browser)
        press_understood(browser)
        check_typed_before_whole_font(browser, x, y)
        browser.evaluate("navigator.serviceWorker.ready.then(r => { window.workerReady = true; })")
        wait_for("an active service worker", lambda: browser.evaluate("window.workerReady === true"), 60, says(browser))

        print("-- the host stopped, the page reloaded: the program runs, Start works", flush=True)
        server.stop()
        browser.send("Page.reload")
        x, y = wait_for("main window offline", lambda: browser.evaluate(MAIN_WINDOW), 60, says(browser))
        if not browser.evaluate("!!navigator.serviceWorker.controller"):
            raise Failure("the reloaded page is not served by the service worker")
        press_understood(browser)
        box = (x + BOX[0], y + BOX[1], BOX[2], BOX[3])
        photo = held_still(lambda: browser.screenshot(*box), "the offline window's photograph")
        if len(photo.getcolors(1 << 20) or []) < 1000:
            raise Failure("no photograph in the offline window")
        browser.click(x + START[0], y + START[1])
        browser.mouse("mouseMoved", 2, 2)
        wait_for("the disturbance after Start, offline",
                 lambda: ImageChops.difference(browser.screenshot(*box), photo).convert("L")
                 .point(lambda v: 255 if v > 24 else 0).getbbox(), 5, says(browser))
        if shots:
            browser.screenshot().save(os.path.join(shots, "offline-started.png"))
        wait_for("the whole font offline", lambda: browser.evaluate(WHOLE_FONTS), 30, says(browser))
        check_typed_beyond_latin1(browser, x, y, shots)
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main(run, __doc__)
