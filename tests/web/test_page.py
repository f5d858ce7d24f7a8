#!/usr/bin/python3
"""The browser build driven from outside as a person drives it, in Chromium,
Firefox and WebKitGTK through the same small interface (engines.py): clicks
and keys as real input events, the result read back from the page's pixels
and its windows. One session in each engine: the photosensitivity warning
over the program as it loads, a click on Start behind it lost and a click
where its button is painted taking it away (warning.py); the page shows the
main window at its own size, centred; Start, the colour cycle, grow and
shrink, Stop, the side, the period typed into the speed field, the two
information windows, and the close of the main window. Then at a phone's
size, upright and turned, and a tablet's: the warning met the same way, and
the program's phone arrangement driven by clicks where its controls'
accessible elements lie (Start, +, Stop). Each session prints
the time from navigation to the first window and the colour period measured
at 50 ms.

Usage: test_page.py SITE_FOLDER [SCREENSHOT_FOLDER] [--engines chromium,firefox,webkit]
WebKitGTK needs an X display: run it under scripts/with-display.
"""

import math
import os
import shutil
import statistics
import sys
import tempfile
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402  (first: it finds siteserver)
import engines  # noqa: E402
import siteserver  # noqa: E402
import test_mobile  # noqa: E402
import warning  # noqa: E402
from webtest import (ABOUT_MENU, GROW, HELP_MENU, LEFT, MAIN_TITLE, PHOTO, RIGHT, SHRINK,  # noqa: E402
                     SPEED, START, STOP, TITLE_BAR, Failure, each_engine, engine_arguments, finish,
                     held_still, menu_window, steady, wait_for)

VIEW_W, VIEW_H = 1280, 1024
BOX_X, BOX_Y, BOX_W, BOX_H = webtest.BOX
# Where the pointer rests while the window must hold still: the controls,
# the photograph and the menus.
RESTING_PLACES = (START, STOP, GROW, SHRINK, LEFT, RIGHT, SPEED, PHOTO, ABOUT_MENU, HELP_MENU)
# The other sizes of page the warning is met at. WebKitGTK's MiniBrowser
# keeps room for its toolbar: its page is never narrower than about 450 px.
OTHER_SIZES = (("phone", 390, 844), ("phone sideways", 844, 390), ("tablet", 768, 1024))
NARROWEST = {"webkit": 450}
FRAME_COLOURS = {(255, 0, 0): "red", (0, 255, 0): "lime", (0, 0, 255): "blue"}

# WebKitGTK on a virtual display composites in software: on a busy machine
# it paints this page at 5-15 frames a second (a plain canvas page at 30-60),
# too few to time a 50 ms cycle. There the fast cycle's colours are checked
# but its period, when it cannot be measured, is not.
UNTIMED_IF_SLOW = {"webkit"}

CYCLE = ("red", "lime", "blue")
NEXT_COLOUR = {colour: CYCLE[(i + 1) % 3] for i, colour in enumerate(CYCLE)}

# Qt keeps its windows in a shadow tree of the page's container. A prefix of
# an expression, as every engine evaluates one (WebKit's driver takes no
# statements under the page's Content-Security-Policy): it defines the two
# helpers and yields to the expression after it.
WINDOW_ROOT = """(
    window.windowRoot = () => {
        const host = document.querySelector('#qt-shadow-container');
        return host && host.shadowRoot ? host.shadowRoot : document;
    },
    window.mainWindow = () => [...windowRoot().querySelectorAll('.qt-window')]
          .find(w => w.querySelector('.window-name')?.textContent === %s),
    0) || """ % repr(MAIN_TITLE)

# Records, at every frame the browser paints, the colour one pixel of the main
# window's canvas holds, with the frame's time. Screenshots through a driver
# come too slowly to time a 50 ms cycle in every engine, and reading the
# canvas back at each frame stalls WebKit's accelerated canvas (8 frames a
# second instead of 50): the pixel is read instead from the pictures Qt puts
# into the canvas, as it puts them.
SAMPLE_COLOURS = WINDOW_ROOT + """
    (() => {
      const canvas = mainWindow().querySelector('canvas');
      const scale = canvas.width / canvas.getBoundingClientRect().width;
      const x = Math.floor(%(x)d * scale), y = Math.floor(%(y)d * scale);
      const context = canvas.getContext('2d');
      const at = (data, width, px, py) => [...data.slice(4 * (py * width + px), 4 * (py * width + px) + 3)].join(',');
      let colour = at(context.getImageData(x, y, 1, 1).data, 1, 0, 0);
      const put = context.putImageData;
      context.putImageData = function (image, dx, dy, ...dirty) {
        const [left, top, width, height] = dirty.length ? dirty : [0, 0, image.width, image.height];
        const px = x - dx, py = y - dy;
        if (px >= left && py >= top && px < left + width && py < top + height
            && px < image.width && py < image.height)
          colour = at(image.data, image.width, px, py);
        return put.call(this, image, dx, dy, ...dirty);
      };
      const frames = window.vizmoraFrames = [];
      window.vizmoraColourSamplingDone = false;
      let end = null;
      const sample = now => {
        end ??= now + %(ms)d;
        frames.push([now, colour]);
        if (now < end) {
          requestAnimationFrame(sample);
        } else {
          delete context.putImageData;
          window.vizmoraColourSamplingDone = true;
        }
      };
      requestAnimationFrame(sample);
      return true;
    })()
"""


def step(text):
    print("--", text, flush=True)


def site_for(browser, site, scratch):
    """The site as the engine needs it: as it is, or with the console
    collector first in its page."""
    if not browser.console_script:
        return site
    return webtest.site_with(site, scratch, browser.console_script)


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
                // getClientRects(): the page's own getBoundingClientRect()
                // answers Qt in its untransformed pixels, not where the
                // window shows.
                const frame = w.getClientRects()[0];
                const r = canvas ? canvas.getClientRects()[0] : frame;
                return {title: name ? name.textContent : '', x: r.x, y: r.y, w: r.width, h: r.height,
                        fx: frame.x, fy: frame.y, fw: frame.width, fh: frame.height};
              })""") or []

    def main(self):
        """The main window, or None while it is not shown."""
        shown = [w for w in self.windows() if w["title"] == MAIN_TITLE]
        return shown[0] if shown else None

    def titles(self):
        return sorted(w["title"] for w in self.windows())

    def save(self, name):
        if self.shots:
            self.browser.screenshot().save(
                os.path.join(self.shots, f"{self.browser.engine}-{name}.png"))

    def click(self, x, y):
        self.browser.click(self.wx + x, self.wy + y)
        # The pointer leaves the window, so no tooltip lies over what is read.
        self.browser.move(2, 2)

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
        got = [""]

        def there():
            got[0] = self.overlay()
            return got[0] == expected
        wait_for(what, there, seconds, detail=lambda: f"overlay at '{got[0]}', expected '{expected}'",
                 every=0.05)

    def colour_frames(self, seconds, x=410, y=142):
        """The colour one pixel of the blind spot shows in each frame the
        browser paints, with the frame's time in milliseconds."""
        self.browser.evaluate(SAMPLE_COLOURS % {"ms": seconds * 1000, "x": BOX_X + x, "y": BOX_Y + y})
        # The frames are timed for that long: the driver keeps off the page
        # meanwhile, as a script it runs could delay a frame.
        time.sleep(seconds)
        wait_for("the sampled frames' end: the page stopped painting frames",
                 lambda: self.browser.evaluate("window.vizmoraColourSamplingDone"), 5)
        frames = self.browser.evaluate("window.vizmoraFrames")
        return [(when, FRAME_COLOURS.get(tuple(map(int, colour.split(","))), colour))
                for when, colour in frames]


def changes(frames):
    """The frames where the colour changed; the first is the colour at the
    start."""
    return [f for i, f in enumerate(frames) if i == 0 or f[1] != frames[i - 1][1]]


def check_cycle(frames, what):
    """The colours in turn, each followed by the next of the cycle."""
    colours = [c for _, c in changes(frames)]
    for colour in colours:
        if colour not in NEXT_COLOUR:
            raise Failure(f"{what}: colour {colour} is not a frame colour ({colours})")
    for before, after in zip(colours, colours[1:]):
        if after != NEXT_COLOUR[before]:
            raise Failure(f"{what}: colour {before} followed by {after} ({colours})")


def check_fast_cycle(frames, what, untimed_if_slow=False):
    """Only frame colours, all three, at a 50 ms pace. At that pace a colour
    lasts three frames of a 60 Hz browser; a frame that comes late (on a busy
    machine, or in an engine that paints more slowly) leaves a colour out,
    and after a long enough one the count of steps is lost. So the period is
    timed over the frames that follow their predecessor within 40 ms, in
    which the colour can only stay or move one step on; a cycle the wrong way
    round would move two steps each time and halve it. Returns that period,
    the times between the changes seen (median, shortest, longest), the share
    of changes that went one step and the frames a second."""
    colours = [c for _, c in frames]
    for colour in colours:
        if colour not in NEXT_COLOUR:
            raise Failure(f"{what}: colour {colour} is not a frame colour ({colours})")
    steps = [(CYCLE.index(after) - CYCLE.index(before)) % 3 for before, after in zip(colours, colours[1:])]
    gaps = [after - before for (before, _), (after, _) in zip(frames, frames[1:])]
    timed = [(gap, moved) for gap, moved in zip(gaps, steps) if gap <= 40]
    ticks = sum(moved for _, moved in timed)
    frame_rate = 1000 * (len(frames) - 1) / (frames[-1][0] - frames[0][0])
    if ticks < 10 and untimed_if_slow:
        # So few frames may each fall on the same colour's turn: that it
        # changes is all they can show.
        if len(set(colours)) < 2:
            raise Failure(f"{what}: the colour stays {colours[0]}")
        print(f"{what}: {frame_rate:.0f} frames a second, too few to time the cycle: its colours"
              " alone checked")
        return {"period": float("nan"), "median": float("nan"), "shortest": float("nan"),
                "longest": float("nan"), "in turn": float("nan"), "frame rate": frame_rate}
    if set(colours) != set(CYCLE):
        raise Failure(f"{what}: only {sorted(set(colours))} seen")
    if ticks < 10:
        raise Failure(f"{what}: only {ticks} colour changes in frames that came within 40 ms"
                      f" of the one before, of {len(frames)} frames: too few to time the cycle")
    period = sum(gap for gap, _ in timed) / ticks
    times = [when for when, _ in changes(frames)[1:]]
    seen = [after - before for before, after in zip(times, times[1:])]
    moves = [moved for moved in steps if moved]
    if not 40 <= period <= 60:
        raise Failure(f"{what}: a period of {period:.0f} ms ({[c for _, c in changes(frames)]})")
    return {"period": period, "median": statistics.median(seen), "shortest": min(seen),
            "longest": max(seen), "in turn": moves.count(1) / len(moves),
            "frame rate": frame_rate}


def meet_warning(page):
    """The warning dismissed as a person does (warning.py), a click on the
    program's Start behind it first; returns when the main window first
    showed behind it."""
    browser = page.browser
    first_shown = None

    def start_control():
        nonlocal first_shown
        try:
            shown = [w for w in page.windows() if w["title"] == MAIN_TITLE]
        except RuntimeError:
            # A script sent while the blank page gives way to ours is lost
            # with it (WebKit says so); the next one reaches the new page.
            return None
        if not shown:
            return None
        first_shown = first_shown or time.monotonic()
        scale = shown[0]["w"] / 800
        return (shown[0]["x"] + START[0] * scale, shown[0]["y"] + START[1] * scale)

    def click_away(x, y):
        browser.click(x, y)
        # Off the window, so that no tooltip opens where the pointer was.
        browser.move(2, 2)

    warning.dismiss(browser, start_control, click_away)
    return first_shown


def session(browser, url, shots):
    """One session of a person with the page; returns what was measured."""
    page = Page(browser, shots)
    measured = {}

    step("the warning over the program as it loads; a click on it passes to nothing behind")
    started = time.monotonic()
    browser.navigate(url)
    first_shown = meet_warning(page)
    step("the page shows the main window alone, at its own size, centred")
    measured["first window"] = first_shown - started
    # The checks take the window once it holds still (webtest.steady()).
    main = steady(page.main)
    view_w, view_h = browser.evaluate("[window.innerWidth, window.innerHeight]")
    print(f"main window after {measured['first window']:.1f} s: client {main['w']:.0f} x {main['h']:.0f}"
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
    if title != MAIN_TITLE:
        raise Failure(f"page title '{title}'")
    wait_for("the whole DejaVu Sans in its Latin-1 copy's place", lambda: browser.evaluate(
        "document.documentElement.dataset.fonts === 'whole'"), 30)
    # A move that must not come is given the time it would take to show.
    time.sleep(0.3)
    now = page.main()
    if now != main:
        raise Failure(f"the main window moved once the whole font came: from {main} to {now}")
    centre = (main["x"] + main["w"] / 2, main["y"] + main["h"] / 2)
    wait_for("nothing of the page over the main window", lambda: browser.evaluate(
        "document.getElementById('screen').contains(document.elementFromPoint(%f, %f))" % centre), 10)
    whole = browser.screenshot()
    if whole.size != (view_w, view_h):
        raise Failure(f"a screenshot is {whole.size[0]} x {whole.size[1]} pixels for a page of"
                      f" {view_w} x {view_h}: not the viewport at one pixel a CSS pixel")
    page.photo = held_still(page.box, "the photograph area")
    colours = len(page.photo.getcolors(1 << 20) or [])
    if colours < 1000:
        raise Failure(f"the photograph area has {colours} colours: no photograph")
    page.save("1-start")
    # Nothing may change before Start: the time for some ticks of the
    # program's timer passes first.
    time.sleep(1.2)
    if page.overlay() != "none":
        raise Failure("the photograph changed before Start")

    step("the pointer resting on each control and on the photograph: the window holds still")
    for x, y in RESTING_PLACES:
        browser.move(page.wx + x, page.wy + y)
        # Qt shows a control's hint after some 700 ms.
        time.sleep(1.2)
        now = [w for w in page.windows() if w["title"] == MAIN_TITLE]
        if not now or (now[0]["x"], now[0]["y"], now[0]["w"], now[0]["h"]) != \
                (main["x"], main["y"], main["w"], main["h"]):
            raise Failure(f"with the pointer resting at {x},{y} in the window it moved: from {main} to {now}")
    browser.move(2, 2)
    wait_for("the last control's hint gone", lambda: page.titles() == [MAIN_TITLE], 5,
             detail=lambda: f"windows shown: {page.titles()}")

    step("Start shows the blind spot at its place, cycling its colours")
    page.click(*START)
    page.expect_overlay("402 130 415 152", "blind spot")
    page.save("2-blind-spot")
    fast = measured["at 50 ms"] = check_fast_cycle(page.colour_frames(2.0), "at 50 ms",
                                                          browser.engine in UNTIMED_IF_SLOW)
    if not math.isnan(fast["period"]):
        print(f"colour period at 50 ms: {fast['period']:.1f} ms; between the changes seen"
              f" {fast['median']:.0f} ms in the median, {fast['shortest']:.0f}-{fast['longest']:.0f} ms;"
              f" {fast['in turn']:.0%} one step on; {fast['frame rate']:.0f} frames a second")

    step("+ grows the disturbance to the first aura stage, - shrinks it back")
    page.click(*GROW)
    page.expect_overlay("400 125 438 196", "aura stage 1 (39 x 72)")
    page.save("3-aura-1")
    page.click(*SHRINK)
    page.expect_overlay("402 130 415 152", "blind spot after -")

    step("Stop clears the overlay at the next tick")
    page.click(*STOP)
    page.expect_overlay("none", "after Stop")

    step("the right side shows the mirrored blind spot")
    page.click(*RIGHT)
    page.click(*START)
    page.expect_overlay("403 130 416 152", "right blind spot")

    step("a period typed into the speed field: 999 ms, red, lime, blue in turn")
    page.click(*SPEED)
    browser.press("Home")
    browser.press("End", shift=True)
    browser.type_text("999")
    # The new period is seen only in the colours' timing, which the check
    # itself measures: the keys' way into the program and a tick of the
    # old period pass first.
    time.sleep(1.2)
    frames = page.colour_frames(4.5, x=411)
    check_cycle(frames, "at 999 ms")
    seen = changes(frames)
    if len(seen) < 4:
        raise Failure(f"only {len(seen)} colours in 4.5 s at 999 ms")
    period = (seen[-1][0] - seen[1][0]) / (len(seen) - 2)
    measured["period at 999 ms"] = period
    print(f"colour period at 999 ms: {period:.0f} ms")
    if not 850 <= period <= 1200:
        raise Failure(f"colour period {period:.0f} ms at 999 ms")
    browser.press("End")
    browser.type_text("0")
    # Two changes within 0.9 s cannot come at 999 ms.
    wait_for("a fourth digit: the fast cycle back", lambda: len(changes(page.colour_frames(0.9, x=411))) >= 3,
             10, every=0)
    check_fast_cycle(page.colour_frames(2.0, x=411), "a fourth digit, back at 50 ms",
                     browser.engine in UNTIMED_IF_SLOW)

    step("the about and help windows open from the menus, once each")
    for menu, opened in ((ABOUT_MENU, "About Vizmora simulator"), (HELP_MENU, "Help")):
        for _ in range(2):
            # The window opened the first time may lie over the menu, as on
            # a desktop: the main window's title bar, which no other window
            # covers, brings it to the front. Each press waits out the
            # double-click time, so that no two presses at one place make a
            # double click on a title bar, which maximises its window.
            time.sleep(0.6)
            page.click(*TITLE_BAR)
            time.sleep(0.6)
            menu_window(browser, lambda: page.click(*menu), opened, 5)
    expected = sorted([MAIN_TITLE, "About Vizmora simulator", "Help"])
    # The menu closed, and a second window from it would show by then.
    wait_for("the two information windows beside the main window, once each",
             lambda: page.titles() == expected, 5, detail=lambda: f"windows shown: {page.titles()}")
    page.save("4-information-windows")

    step("closing the main window ends the program with 0, the others with it")
    x, y = browser.evaluate(webtest.close_button())
    browser.click(x, y)
    status = wait_for("the page's word on the program's end", lambda: (
        lambda status: ("ended" in status or "stopped" in status) and status)(
        browser.evaluate("document.getElementById('status').textContent")), 10, webtest.says(browser))
    page.save("5-ended")
    if "has ended" not in status:
        raise Failure(f"after closing the main window the page says '{status}'")
    if page.windows():
        raise Failure("windows still shown after the main window closed")
    return measured


def warning_session(browser, url, shots, size):
    """At another size of the page: the warning met as on the desktop, and
    the program shown once it is dismissed."""
    page = Page(browser, shots)
    browser.navigate(url)
    meet_warning(page)
    main = [w for w in page.windows() if w["title"] == MAIN_TITLE][0]
    seen = browser.screenshot(round(main["x"]), round(main["y"]), round(main["w"]), round(main["h"]))
    if len(seen.getcolors(1 << 20) or []) < 1000:
        raise Failure(f"{size}: the main window does not show once the warning is dismissed")
    page.save(f"0-{size}")

    # The phone arrangement by the mouse: its controls where their accessible
    # elements lie, Start showing the blind spot in the picture, + growing
    # it, Stop clearing it.
    phone = test_mobile.Page(browser, None)
    phone.press = lambda x, y: (browser.click(x, y), browser.move(1, 1))
    test_mobile.enable_screen_reader(phone)
    found = test_mobile.controls(phone, size)
    view_w, view_h = browser.evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
    area = test_mobile.picture_area(found, view_w, view_h)
    if not found["Stop Simulation"]["disabled"]:
        raise Failure(f"{size}: the simulation runs before Start")
    phone.press(*test_mobile.middle(found["Start Simulation"]))
    test_mobile.wait_for(f"{size}: Start shows the blind spot",
                         lambda: test_mobile.frame_coloured(browser.screenshot(*area)), 10)
    def extent():
        """The area of the box around the picture's pixels in a colour of the
        cycle (as test_mobile.frame_colour() tells one): the first stage's
        arc spans far more than the blind spot, though its thin line holds
        not many more pixels."""
        image = browser.screenshot(*area).convert("RGB")
        near = lambda v: 255 if v <= 48 else 0  # noqa: E731
        boxes = []
        for pure in test_mobile.FRAME_COLOURS:
            channels = ImageChops.difference(image, Image.new("RGB", image.size, pure)).split()
            red, green, blue = (channel.point(near) for channel in channels)
            box = ImageChops.multiply(ImageChops.multiply(red, green), blue).getbbox()
            if box:
                boxes.append(box)
        if not boxes:
            return 0
        return ((max(b[2] for b in boxes) - min(b[0] for b in boxes))
                * (max(b[3] for b in boxes) - min(b[1] for b in boxes)))
    spot = extent()
    phone.press(*test_mobile.middle(found["Increase Aura"]))
    test_mobile.wait_for(f"{size}: + grows the disturbance from a box of {spot} pixels",
                         lambda: extent() > 2 * spot, 5)
    phone.press(*test_mobile.middle(found["Stop Simulation"]))
    test_mobile.wait_for(f"{size}: Stop clears the picture",
                         lambda: test_mobile.frame_coloured(browser.screenshot(*area)) is None, 5)


def run(name, site, shots):
    print(f"== {name}", flush=True)
    scratch = tempfile.mkdtemp(prefix="vizmora-page-")
    began = time.monotonic()
    browser = engines.start(name, VIEW_W, VIEW_H)
    server = None
    try:
        server = siteserver.start(site_for(browser, site, scratch))
        measured = session(browser, server.url, shots)
        # The page's head asks for the .wasm and loader.js takes that
        # download over: one request until the program runs and registers
        # its service worker, which keeps the site in a request of its own.
        paths = [r["path"] for r in server.requests]
        before_worker = paths[:paths.index("/sw.js")] if "/sw.js" in paths else paths
        asked = sum(path.endswith(".wasm") for path in before_worker)
        if asked != 1:
            raise Failure(f"the page asked for the .wasm {asked} times")
        messages = browser.messages()
        print(f"{len(messages)} console messages" + "".join("\n   " + m[:200] for m in messages[-5:]))
        for size, width, height in OTHER_SIZES:
            if width < NARROWEST.get(name, 0):
                continue
            step(f"the warning on a page of {width} x {height} ({size})")
            browser.close()
            browser = engines.start(name, width, height)
            warning_session(browser, server.url, shots, size)
    except Failure as failure:
        if shots:
            try:
                browser.screenshot().save(os.path.join(shots, f"{name}-failed.png"))
            except Exception as error:  # the browser may be what failed
                print(f"no screenshot of the failure: {error}")
        messages = browser.messages()
        raise Failure(f"{failure}" + "".join("\n   console: " + m[:300] for m in messages[-8:]))
    finally:
        browser.close()
        if server:
            server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    measured["session"] = time.monotonic() - began
    print(f"{name} PASS in {measured['session']:.0f} s", flush=True)
    return measured


def main():
    arguments = engine_arguments(__doc__, engines.NAMES)
    results, failures = each_engine([(name, lambda name=name: run(name, arguments.site, arguments.shots))
                                     for name in arguments.engines.split(",")])
    print("\nengine    first window  at 50 ms: period  changes seen: median (range)  in turn"
          "  frames/s  at 999 ms  session")
    for name, m in results.items():
        fast = m["at 50 ms"]
        print(f"{name:9} {m['first window']:9.1f} s {fast['period']:14.1f} ms {fast['median']:15.0f} ms"
              f" ({fast['shortest']:.0f}-{fast['longest']:.0f} ms) {fast['in turn']:7.0%}"
              f" {fast['frame rate']:8.0f} {m['period at 999 ms']:8.0f} ms {m['session']:6.0f} s")
    finish(failures)


if __name__ == "__main__":
    main()
