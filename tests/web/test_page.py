#!/usr/bin/python3
"""The browser build in headless Chromium, driven from outside as a person
drives it: clicks and keys through the DevTools protocol, the result read
back from the page's pixels and its windows. One session: the page loads and
shows the main window at its own size, centred; Start, the colour cycle, grow
and shrink, Stop, the side, the period typed into the speed field, the two
information windows, and the close of the main window.

Usage: test_page.py SITE_FOLDER [SCREENSHOT_FOLDER]
"""

import functools
import http.server
import os
import sys
import threading
import time

from PIL import ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser  # noqa: E402

VIEW_W, VIEW_H = 1280, 1024
# The paint box lies below the 25-pixel menu bar and the 120-pixel control
# bar, and is 800 x 410 at the window's first size.
BOX_X, BOX_Y, BOX_W, BOX_H = 0, 145, 800, 410
FRAME_COLOURS = {(255, 0, 0): "red", (0, 255, 0): "lime", (0, 0, 255): "blue"}
NEXT_COLOUR = {"red": "lime", "lime": "blue", "blue": "red"}


# Qt keeps its windows in a shadow tree of the page's container.
WINDOW_ROOT = """
    function windowRoot() {
        const host = document.querySelector('#qt-shadow-container');
        return host && host.shadowRoot ? host.shadowRoot : document;
    }
"""


class Failure(Exception):
    pass


def step(text):
    print("--", text, flush=True)


def serve(folder):
    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class Page:
    def __init__(self, browser, shots):
        self.browser = browser
        self.shots = shots
        self.wx = self.wy = 0
        self.photo = None

    def windows(self):
        """The shown top-level windows: title and client rectangle."""
        return self.browser.evaluate(WINDOW_ROOT + """
            [...windowRoot().querySelectorAll('.qt-window')]
              .filter(w => getComputedStyle(w).display !== 'none' && w.offsetWidth > 0)
              .map(w => {
                const name = w.querySelector('.window-name');
                const canvas = w.querySelector('canvas.qt-window-content, canvas');
                const frame = w.getBoundingClientRect();
                const r = canvas ? canvas.getBoundingClientRect() : frame;
                return {title: name ? name.textContent : '', x: r.x, y: r.y, w: r.width, h: r.height,
                        fx: frame.x, fy: frame.y, fw: frame.width, fh: frame.height};
              })""") or []

    def save(self, name):
        if self.shots:
            self.browser.screenshot().save(os.path.join(self.shots, name + ".png"))

    def click(self, x, y):
        self.browser.click(self.wx + x, self.wy + y)
        # The pointer leaves the window, so no tooltip lies over what is read.
        self.browser.mouse("mouseMoved", 2, 2)

    def box(self):
        return self.browser.screenshot(self.wx + BOX_X, self.wy + BOX_Y, BOX_W, BOX_H)

    def overlay(self):
        """Where the paint box differs from the photograph alone."""
        difference = ImageChops.difference(self.box(), self.photo).convert("L")
        bounds = difference.point(lambda v: 255 if v > 24 else 0).getbbox()
        if bounds is None:
            return "none"
        return "%d %d %d %d" % (bounds[0], bounds[1], bounds[2] - 1, bounds[3] - 1)

    def expect_overlay(self, expected, what, seconds=3.0):
        got = ""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            got = self.overlay()
            if got == expected:
                return
            time.sleep(0.05)
        raise Failure(f"{what}: overlay at '{got}', expected '{expected}'")

    def colour_at(self, x, y):
        pixel = self.browser.screenshot(self.wx + BOX_X + x, self.wy + BOX_Y + y, 1, 1).getpixel((0, 0))
        return FRAME_COLOURS.get(pixel, "%02x%02x%02x" % pixel)

    def colour_changes(self, seconds, x=410, y=142):
        """The colours one pixel of the blind spot takes, with the times it
        changes to them."""
        changes = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            colour = self.colour_at(x, y)
            if not changes or changes[-1][1] != colour:
                changes.append((time.monotonic(), colour))
        return changes


def check_cycle(changes, what):
    colours = [c for _, c in changes]
    for colour in colours:
        if colour not in NEXT_COLOUR:
            raise Failure(f"{what}: colour {colour} is not a frame colour ({colours})")
    return colours


def run(site, shots):
    server = serve(site)
    url = f"http://127.0.0.1:{server.server_address[1]}/"
    browser = Browser(VIEW_W, VIEW_H)
    page = Page(browser, shots)
    try:
        step("the page shows the main window alone, at its own size, centred")
        started = time.monotonic()
        browser.send("Page.navigate", url=url)
        main = None
        while time.monotonic() - started < 90:
            browser.evaluate("document.getElementById('understood')?.click()")
            shown = [w for w in page.windows() if w["title"] == "Vizmora Simulator"]
            if shown:
                main = shown[0]
                break
            time.sleep(0.2)
        if main is None:
            raise Failure("no main window within 90 s; console: " + " | ".join(browser.console[-10:]))
        view_w, view_h = browser.evaluate("[window.innerWidth, window.innerHeight]")
        print(f"main window after {time.monotonic() - started:.1f} s: client {main['w']:.0f} x {main['h']:.0f}"
              f" at {main['x']:.0f},{main['y']:.0f}; frame {main['fw']:.0f} x {main['fh']:.0f}"
              f" at {main['fx']:.0f},{main['fy']:.0f} in a page of {view_w} x {view_h}")
        if (round(main["w"]), round(main["h"])) != (800, 600):
            raise Failure(f"main window is {main['w']} x {main['h']}")
        if abs(main["fx"] + main["fw"] / 2 - view_w / 2) > 1 or abs(main["fy"] + main["fh"] / 2 - view_h / 2) > 1:
            raise Failure("main window not centred")
        page.wx, page.wy = round(main["x"]), round(main["y"])
        if len(page.windows()) != 1:
            raise Failure(f"more than the main window is shown at start: {page.windows()}")
        title = browser.evaluate("document.title")
        if title != "Vizmora Simulator":
            raise Failure(f"page title '{title}'")
        time.sleep(1.0)
        page.photo = page.box()
        colours = len(page.photo.getcolors(1 << 20) or [])
        if colours < 1000:
            raise Failure(f"the photograph area has {colours} colours: no photograph")
        page.save("1-start")
        time.sleep(1.2)
        if page.overlay() != "none":
            raise Failure("the photograph changed before Start")

        step("Start shows the blind spot at its place, cycling its colours")
        page.click(107, 84)
        page.expect_overlay("402 130 415 152", "blind spot")
        page.save("2-blind-spot")
        seen = set(check_cycle(page.colour_changes(1.5), "at 50 ms"))
        if seen != set(NEXT_COLOUR):
            raise Failure(f"at 50 ms only {sorted(seen)} seen")

        step("+ grows the disturbance to the first aura stage, - shrinks it back")
        page.click(431, 84)
        page.expect_overlay("400 125 438 196", "aura stage 1 (39 x 72)")
        page.save("3-aura-1")
        page.click(495, 84)
        page.expect_overlay("402 130 415 152", "blind spot after -")

        step("Stop clears the overlay at the next tick")
        page.click(288, 84)
        page.expect_overlay("none", "after Stop")

        step("the right side shows the mirrored blind spot")
        page.click(625, 91)
        page.click(107, 84)
        page.expect_overlay("403 130 416 152", "right blind spot")

        step("a period typed into the speed field: 999 ms, red, lime, blue in turn")
        page.click(717, 89)
        browser.key("Home", "Home", virtual=36)
        browser.key("End", "End", virtual=35, modifiers=8)
        browser.type_text("999")
        time.sleep(1.2)
        changes = page.colour_changes(4.5, x=411)
        colours = check_cycle(changes, "at 999 ms")
        for before, after in zip(colours, colours[1:]):
            if NEXT_COLOUR[before] != after:
                raise Failure(f"colour {before} followed by {after}")
        if len(changes) < 4:
            raise Failure(f"only {len(changes)} colours in 4.5 s at 999 ms")
        period = (changes[-1][0] - changes[1][0]) / (len(changes) - 2) * 1000
        print(f"colour period {period:.0f} ms")
        if not 850 <= period <= 1200:
            raise Failure(f"colour period {period:.0f} ms at 999 ms")
        browser.key("End", "End", virtual=35)
        browser.type_text("0")
        time.sleep(1.2)
        seen = set(check_cycle(page.colour_changes(1.5, x=411), "back at 50 ms"))
        if len(seen) < 3:
            raise Failure(f"a fourth digit did not give 50 ms: only {sorted(seen)} in 1.5 s")

        step("the about and help windows open from the menus, once each")
        for menu_x in (27, 27, 73, 73):
            page.click(menu_x, 8)
            time.sleep(0.3)
            browser.key("ArrowDown", "ArrowDown", virtual=40)
            browser.key("Enter", "Enter", "\r", virtual=13)
            time.sleep(0.5)
        titles = sorted(w["title"] for w in page.windows())
        page.save("4-information-windows")
        if titles != sorted(["Vizmora Simulator", "About Vizmora simulator", "Help"]):
            raise Failure(f"windows shown: {titles}")

        step("closing the main window ends the program with 0, the others with it")
        x, y = browser.evaluate(WINDOW_ROOT + """(() => {
            const main = [...windowRoot().querySelectorAll('.qt-window')]
              .find(w => w.querySelector('.window-name')?.textContent === 'Vizmora Simulator');
            const buttons = main.querySelectorAll('.title-bar .image-button');
            const r = buttons[buttons.length - 1].getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2];
          })()""")
        browser.click(x, y)
        deadline = time.monotonic() + 10
        status = ""
        while time.monotonic() < deadline:
            status = browser.evaluate("document.getElementById('status').textContent")
            if "ended" in status or "stopped" in status:
                break
            time.sleep(0.1)
        page.save("5-ended")
        if "has ended" not in status:
            raise Failure(f"after closing the main window the page says '{status}'")
        if page.windows():
            raise Failure("windows still shown after the main window closed")
        print("PASS")
    finally:
        browser.close()
        server.shutdown()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    try:
        run(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else None)
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)
