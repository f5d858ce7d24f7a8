#!/usr/bin/python3
"""The browser build on phones, tablets and small or zoomed desktop windows,
in headless Chromium with its phone emulation: taps through the DevTools
protocol's touch events, the result read back from the page's pixels and
from the controls' accessible elements.

At each phone size, portrait and landscape, and on a tablet in portrait the
warning is met as a person meets it (warning.py); then the program's phone
arrangement fills the screen with a canvas as sharp as the device, each
control's accessible element is a touch target of at least 44 x 44 on the
screen, and taps where they lie start the blind spot in the picture (the
screen kept awake meanwhile), grow it, type digits into the speed field from
the phone's keyboard, stop it, open the menu and enter and leave full
screen. Turned, the arrangement follows at once and the same taps
work where the elements now lie. The tablet turned holds the desktop window,
which taps drive and whose help text scrolls under a finger.
On the desktop size the device pixel ratio changes after load and back, the
keyboard reaches the program without a first click, a window dragged by its
title bar stays where it was put, the page shrunk to a phone's size shows the
phone arrangement and grown back the window, and after the main window is
closed while it runs the page starts it again and lets the ended program's
memory go.

Usage: test_mobile.py SITE_FOLDER [SCREENSHOT_FOLDER]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402  (first: it finds siteserver)
import siteserver  # noqa: E402
from devtools import Browser  # noqa: E402
import warning  # noqa: E402
from webtest import GROW, HELP_MENU, SPEED, START, STOP, Failure, main, wait_for  # noqa: E402,F401

# (what, CSS width, CSS height, device pixel ratio): phones and a tablet in
# portrait, where the program shows its phone arrangement, and a phone and
# the tablet turned. The tablet turned, 1024 x 768, holds the desktop window.
SCREENS = [
    ("phone", 390, 844, 3),
    ("small phone", 360, 640, 2),
    ("large phone", 412, 915, 2.625),
    ("phone sideways", 844, 390, 3),
    ("tablet", 768, 1024, 2),
]
# The controls a tap reaches in the phone arrangement, by their accessible
# names; each a touch target of at least 44 x 44 CSS pixels.
TOUCH_CONTROLS = ("Start Simulation", "Stop Simulation", "Increase Aura", "Decrease Aura",
                  "Duration(ms)", "Menu")
TARGET = 44
DESKTOP = (1280, 1024)

# Places in the main window's client area (webtest.py has the controls'),
# in its own 800 x 600 pixels: the Help menu's item, one pixel of the blind
# spot, and the part of the picture around it that the first aura stage
# covers.
HELP_ITEM = (100, 36)
SPOT = (410, webtest.BOX[1] + 142)
AURA_AREA = (380, webtest.BOX[1] + 110, 80, 110)
FRAME_COLOURS = {(255, 0, 0): "red", (0, 255, 0): "lime", (0, 0, 255): "blue"}

WINDOWS = """(() => {
    const host = document.querySelector('#qt-shadow-container');
    const root = host && host.shadowRoot;
    if (!root) return [];
    // getClientRects(): the page's own getBoundingClientRect() answers Qt
    // in untransformed pixels inside the program's container.
    const seen = e => { const r = e.getClientRects()[0]; return r && {x: r.x, y: r.y, w: r.width, h: r.height}; };
    return [...root.querySelectorAll('.qt-window')]
        .filter(w => w.style.display !== 'none' && w.offsetWidth > 0)
        .map(w => {
            const canvas = w.querySelector('canvas');
            return {title: w.querySelector('.window-name')?.textContent || '', frame: seen(w),
                    client: seen(canvas), pixels: [canvas.width, canvas.height]};
        });
})()"""


def step(text):
    print("--", text, flush=True)


class Page:
    def __init__(self, browser, shots):
        self.browser = browser
        self.shots = shots
        self.ratio = 1
        self.touch = False

    def emulate(self, width, height, ratio, mobile):
        self.ratio = ratio
        self.touch = mobile
        self.browser.send("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=ratio, mobile=mobile,
                          screenOrientation={"type": "portraitPrimary" if height >= width else "landscapePrimary",
                                             "angle": 0 if height >= width else 90})
        self.browser.send("Emulation.setTouchEmulationEnabled", enabled=mobile, maxTouchPoints=5)

    def open(self, url):
        """The page loaded, and its warning dismissed as a person does: a
        press on Start behind it first (warning.py)."""
        self.browser.send("Page.navigate", url=url)

        def start_control():
            main = self.main(wait=False)
            return main and self.at(main, START)
        warning.dismiss(self.browser, start_control, self.press)
        shown = wait_for("the main window", self.main, 90)
        # The phone arrangement has the blind spot elsewhere: check_phone()
        # finds Stop unavailable there instead.
        if shown["client"]["w"] == 800 and any(self.colour(SPOT) != "other" for _ in range(10)):
            raise Failure("the press on Start while the warning showed started the simulation")
        return shown

    def windows(self):
        return self.browser.evaluate(WINDOWS) or []

    def main(self, wait=True):
        shown = [w for w in self.windows() if w["title"] == "Vizmora Simulator"]
        if not shown or not wait:
            return shown[0] if shown else None
        return shown[0] if self.browser.evaluate("getComputedStyle(document.getElementById('loading')).display") == "none" else None

    def press(self, x, y):
        if self.touch:
            self.browser.send("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
            self.browser.send("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        else:
            self.browser.click(x, y)
            self.browser.mouse("mouseMoved", 1, 1)

    def at(self, main, point):
        scale = main["client"]["w"] / 800
        return main["client"]["x"] + point[0] * scale, main["client"]["y"] + point[1] * scale

    def press_control(self, point):
        self.press(*self.at(self.main(), point))

    def colour(self, point):
        x, y = self.at(self.main(), point)
        image = self.browser.screenshot(x - 1, y - 1, 2, 2)
        pixel = image.getpixel((image.width // 2, image.height // 2))
        return FRAME_COLOURS.get(pixel, "other")

    def area(self):
        main = self.main()
        x, y = self.at(main, AURA_AREA)
        scale = main["client"]["w"] / 800
        return self.browser.screenshot(x, y, AURA_AREA[2] * scale, AURA_AREA[3] * scale)

    def save(self, name):
        if self.shots:
            self.browser.screenshot().save(os.path.join(self.shots, name + ".png"))


TITLE_ICON_PIXELS = """[...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll('.qt-window')]
    .find(w => w.querySelector('.window-name')?.textContent === 'Vizmora Simulator')
    .querySelector('.title-bar .window-icon img').naturalWidth"""


def check_fit(page, what):
    """The whole main window on the page, at the largest scale that fits, and
    its canvas as sharp as the device: one canvas pixel per device pixel."""
    view_w, view_h = page.browser.evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
    main = page.main()
    frame, client = main["frame"], main["client"]
    scale = client["w"] / 800
    if abs(client["h"] / 600 - scale) > 0.01:
        raise Failure(f"{what}: the window is scaled unevenly: {client}")
    if frame["x"] < -0.5 or frame["y"] < -0.5 or frame["x"] + frame["w"] > view_w + 0.5 \
            or frame["y"] + frame["h"] > view_h + 0.5:
        raise Failure(f"{what}: the window {frame} is not whole on the page of {view_w} x {view_h}")
    largest = min(1, view_w / (frame["w"] / scale), view_h / (frame["h"] / scale))
    if abs(scale - largest) > 0.01:
        raise Failure(f"{what}: scale {scale:.3f}, the largest that fits is {largest:.3f}")
    want = (round(client["w"] * page.ratio), round(client["h"] * page.ratio))
    if abs(main["pixels"][0] - want[0]) > 1 or abs(main["pixels"][1] - want[1]) > 1:
        raise Failure(f"{what}: the canvas holds {main['pixels']} pixels and shows on {want} device pixels")
    return scale


def check_centred(page, what):
    """The main window's frame, title bar included, in the middle of the
    page, as the window comes back from a phone arrangement."""
    view_w, view_h = page.browser.evaluate("[document.documentElement.clientWidth, document.documentElement.clientHeight]")
    frame = page.main()["frame"]
    off = (frame["x"] + frame["w"] / 2 - view_w / 2, frame["y"] + frame["h"] / 2 - view_h / 2)
    if max(abs(off[0]), abs(off[1])) > 1:
        raise Failure(f"{what}: the window {frame} lies {off[0]:+.0f}, {off[1]:+.0f} px off the"
                      f" middle of the page of {view_w} x {view_h}")


def refitted(page, what, seconds=5.0):
    """check_fit() once the page has taken in a new size or ratio. Headless
    Chromium renders, and so tells the page of the change, only when
    something asks for a frame: a screenshot does."""
    return rendered(page, check_fit, what, seconds)


def rendered(page, check, what, seconds=5.0):
    """check(page, what) once the page has taken in a new size or ratio
    (refitted()): its last Failure if it never passes."""
    failed = []

    def passes():
        page.browser.screenshot(0, 0, 1, 1)
        try:
            return [check(page, what)]
        except Failure as failure:
            failed[:] = [failure]
            return None
    try:
        return wait_for(what, passes, seconds, every=0.2)[0]
    except Failure:
        raise failed[0] from None


def check_cycles(page, what):
    seen = set()
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline and len(seen) < 3:
        seen.add(page.colour(SPOT))
    if len(seen - {"other"}) < 2:
        raise Failure(f"{what}: the blind spot does not cycle its colours (seen {sorted(seen)})")


def changed_box(before, after):
    from PIL import ImageChops
    difference = ImageChops.difference(before, after).convert("L").point(lambda v: 255 if v > 40 else 0)
    box = difference.getbbox()
    return (box[2] - box[0], box[3] - box[1]) if box else (0, 0)


def check_drag(page):
    """Until a person moves the main window the page keeps it centred; once
    dragged by its title bar it stays there, also when the page changes size
    while it still fits, and it still answers there."""
    view_w, view_h = DESKTOP
    frame = page.main()["frame"]
    if abs(frame["x"] + frame["w"] / 2 - view_w / 2) > 1 or abs(frame["y"] + frame["h"] / 2 - view_h / 2) > 1:
        raise Failure(f"the main window {frame} is not centred on the page of {view_w} x {view_h}")
    x, y = frame["x"] + frame["w"] / 3, frame["y"] + 11
    dx, dy = -150, -100
    page.browser.mouse("mouseMoved", x, y)
    page.browser.mouse("mousePressed", x, y, buttons=1, button="left", count=1)
    for i in range(1, 11):
        page.browser.mouse("mouseMoved", x + dx * i / 10, y + dy * i / 10, buttons=1, button="left")
    page.browser.mouse("mouseReleased", x + dx, y + dy, button="left", count=1)
    page.browser.mouse("mouseMoved", 1, 1)
    placed = (frame["x"] + dx, frame["y"] + dy)
    wait_for("the main window where it was dragged", lambda: (lambda f: abs(f["x"] - placed[0]) <= 2
             and abs(f["y"] - placed[1]) <= 2)(page.main()["frame"]), 5)
    page.emulate(view_w - 80, view_h - 60, 1, mobile=False)
    refitted(page, "smaller page after the drag")
    frame = page.main()["frame"]
    if abs(frame["x"] - placed[0]) > 2 or abs(frame["y"] - placed[1]) > 2:
        raise Failure(f"the dragged window went back: at {frame['x']:.0f},{frame['y']:.0f},"
                      f" put at {placed[0]:.0f},{placed[1]:.0f}")
    page.press_control(START)
    check_cycles(page, "dragged: Start")
    page.press_control(STOP)
    page.emulate(*DESKTOP, 1, mobile=False)
    refitted(page, "desktop again after the drag")


def live_memories(browser):
    """The WebAssembly memories the page can still reach: one for each
    program instance it holds."""
    snapshot = browser.heap_snapshot()
    meta = snapshot["snapshot"]["meta"]
    fields, kinds = meta["node_fields"], meta["node_types"][0]
    kind, name = fields.index("type"), fields.index("name")
    nodes, strings = snapshot["nodes"], snapshot["strings"]
    return sum(1 for i in range(0, len(nodes), len(fields))
               if kinds[nodes[i + kind]] == "object" and strings[nodes[i + name]] == "Memory")


def check_touch(page, name):
    """Start, the speed field and + by taps."""
    photo = page.area()
    page.press_control(START)
    check_cycles(page, f"{name}: Start")
    spot = wait_for(f"{name}: the blind spot", lambda: changed_box(photo, page.area()) != (0, 0)
                    and changed_box(photo, page.area()))
    check_speed_field(page, name)
    page.press_control(GROW)
    grown = wait_for(f"{name}: + grows the disturbance",
                     lambda: (lambda box: box[0] > 2 * spot[0] and box[1] > 2 * spot[1] and box)(
                         changed_box(photo, page.area())), 3)
    page.save(f"mobile-{name.replace(' ', '-')}")
    print(f"{name}: blind spot {spot[0]} x {spot[1]} device pixels, after + {grown[0]} x {grown[1]}")


def check_speed_field(page, name, field=None, colour=None):
    """The speed field by a tap (at field, or where the desktop window has
    it) and the on-screen keyboard: digits typed as a phone's keyboard types
    them, into Qt's text input; colour() reads the blind spot."""
    colour = colour or (lambda: page.colour(SPOT))
    page.press(*(field or page.at(page.main(), SPEED)))
    focused = wait_for(f"{name}: the text input has the focus", lambda: page.browser.evaluate(
        "document.activeElement.tagName === 'INPUT' && document.activeElement.inputMode"), 3)
    if focused != "numeric":
        raise Failure(f"{name}: the speed field's keyboard is '{focused}', not digits")
    page.browser.key("Home", "Home", virtual=36)
    page.browser.key("End", "End", virtual=35, modifiers=8)
    page.browser.send("Input.insertText", text="999")
    time.sleep(1.2)
    # At 999 ms each colour holds about a second, in the cycle's order; at
    # the 50 ms before, nearly every sample differs from the one before it.
    samples, changes = 0, []
    deadline = time.monotonic() + 3.5
    while time.monotonic() < deadline:
        seen = colour()
        samples += 1
        # A sample between two frames may catch neither.
        if seen != "other" and (not changes or changes[-1] != seen):
            changes.append(seen)
    following = {"red": "lime", "lime": "blue", "blue": "red"}
    in_order = all(following.get(a) == b for a, b in zip(changes, changes[1:]))
    if not 2 <= len(changes) <= 5 or not in_order or samples < 8:
        raise Failure(f"{name}: after 999 typed into the speed field the colours in 3.5 s were "
                      f"{changes} in {samples} samples")
    page.browser.key("Home", "Home", virtual=36)
    page.browser.key("End", "End", virtual=35, modifiers=8)
    page.browser.send("Input.insertText", text="50")


def check_help_scrolls(page, name):
    """The help window opened by taps on its menu, and its text scrolled by
    one finger: the text moves up by the drag, not selected."""
    page.press_control(HELP_MENU)
    time.sleep(0.5)
    page.press_control(HELP_ITEM)
    shown = wait_for(f"{name}: the help window", lambda: [w for w in page.windows() if w["title"] == "Help"], 5)
    check_fit(page, f"{name} with the help window")
    text = shown[0]["client"]
    x, top, height = text["x"] + text["w"] / 2, text["y"] + text["h"] * 0.75, text["h"] * 0.4
    area = (text["x"] + 8, text["y"] + 8, text["w"] * 0.8, text["h"] - 16)
    before = page.browser.screenshot(*area).convert("L")
    touch = lambda kind, points: page.browser.send("Input.dispatchTouchEvent", type=kind,
                                                    touchPoints=[{"x": x, "y": y} for y in points])
    touch("touchStart", [top])
    for i in range(1, 11):
        touch("touchMove", [top - height * i / 10])
    touch("touchEnd", [])
    time.sleep(0.8)
    after = page.browser.screenshot(*area).convert("L")
    from PIL import ImageChops, ImageStat

    def mismatch(shift):
        moved = ImageChops.difference(after.crop((0, 0, after.width, after.height - shift)),
                                      before.crop((0, shift, before.width, before.height)))
        return ImageStat.Stat(moved).mean[0]
    # The text moves by whole logical pixels, which are not whole device
    # pixels here: the best match is close, not exact.
    shift = min(range(0, before.height // 2), key=mismatch)
    if shift < 10 or mismatch(shift) > mismatch(0) / 3:
        raise Failure(f"{name}: a finger's drag did not scroll the help text "
                      f"(best match {shift} pixels up, mean difference {mismatch(shift):.1f}, "
                      f"{mismatch(0):.1f} unmoved)")
    print(f"{name}: the help text scrolled {shift} device pixels under the finger "
          f"(mean difference {mismatch(shift):.1f} there, {mismatch(0):.1f} unmoved)")
    close = page.browser.evaluate(webtest.close_button("Help"))
    page.press(*close)
    wait_for(f"{name}: the help window closed by a tap on its title bar",
             lambda: not [w for w in page.windows() if w["title"] == "Help"], 5)



# --- The phone arrangement ---------------------------------------------------

ACCESSIBLE_CONTROLS = """(() => {
    const root = document.querySelector('#qt-shadow-container').shadowRoot;
    const found = {};
    for (const e of root.querySelectorAll('button, input')) {
        const name = e.getAttribute('aria-label') || e.textContent;
        const r = e.getBoundingClientRect();
        if (name && r.width > 0 && !(name in found))
            found[name] = {x: r.x, y: r.y, w: r.width, h: r.height,
                           disabled: e.disabled || e.getAttribute('aria-disabled') === 'true'};
    }
    return found;
})()"""


def enable_screen_reader(page):
    """Qt's own button that puts the controls' accessible elements into the
    page, as a screen reader's user presses it."""
    pressed = page.browser.evaluate("""(() => {
        const root = document.querySelector('#qt-shadow-container').shadowRoot;
        const button = [...root.querySelectorAll('button')].find(b => b.textContent === 'Enable Screen Reader');
        if (button) button.click();
        return !!button;
    })()""")
    if not pressed:
        raise Failure("no 'Enable Screen Reader' button on the page")


def controls(page, what):
    return wait_for(f"{what}: the controls' accessible elements", lambda: (lambda found: all(
        n in found for n in TOUCH_CONTROLS) and found)(page.browser.evaluate(ACCESSIBLE_CONTROLS)), 5)


def middle(rect):
    return rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2


def check_fills(page, what):
    """The main window is the whole screen, without a frame, and its canvas
    as sharp as the device: one canvas pixel per device pixel."""
    view_w, view_h = page.browser.evaluate(
        "[document.documentElement.clientWidth, document.documentElement.clientHeight]")
    main = page.main()
    client = main["client"]
    if (round(client["x"]), round(client["y"]), round(client["w"]), round(client["h"])) != (0, 0, view_w, view_h):
        raise Failure(f"{what}: the main window is {client}, the screen 0, 0 {view_w} x {view_h}")
    want = (round(view_w * page.ratio), round(view_h * page.ratio))
    if abs(main["pixels"][0] - want[0]) > 1 or abs(main["pixels"][1] - want[1]) > 1:
        raise Failure(f"{what}: the canvas holds {main['pixels']} pixels and shows on {want} device pixels")
    return view_w, view_h


def filled(page, what, seconds=5.0):
    """check_fills() once the page has taken in a new size."""
    return rendered(page, check_fills, what, seconds)


def picture_area(found, view_w, view_h):
    """The part of the screen beside the controls (a side bar on a wide
    screen, a top bar on a tall one) and the stage label (as high as the
    control beside it): the photograph."""
    rects = [found[n] for n in TOUCH_CONTROLS]
    right = max(r["x"] + r["w"] for r in rects)
    bottom = max(r["y"] + r["h"] for r in rects) + TARGET
    if view_w > view_h:
        return (right + 8, 0, view_w - right - 8, view_h)
    return (0, bottom + 8, view_w, view_h - bottom - 8)


def check_phone(page, name):
    """Every control of the phone arrangement by a tap at its place: the
    accessible element lies over it as a touch target; Start shows the
    blind spot in the picture and makes Stop available, + grows it, the
    speed field takes digits from the phone's keyboard, Stop clears it."""
    view_w, view_h = filled(page, name)
    found = controls(page, name)
    for control in TOUCH_CONTROLS:
        r = found[control]
        if r["w"] < TARGET or r["h"] < TARGET:
            raise Failure(f"{name}: '{control}' is {r['w']:.0f} x {r['h']:.0f}, below {TARGET} x {TARGET}")
        if r["x"] < 0 or r["y"] < 0 or r["x"] + r["w"] > view_w or r["y"] + r["h"] > view_h:
            raise Failure(f"{name}: '{control}' at {r} is not whole on the screen")
    if not found["Stop Simulation"]["disabled"] or found["Start Simulation"]["disabled"]:
        raise Failure(f"{name}: the simulation runs before Start was tapped")
    area = picture_area(found, view_w, view_h)
    # The picture once it holds still.
    shots = [page.browser.screenshot(*area)]
    wait_for(f"{name}: the picture holds still", lambda: shots.append(page.browser.screenshot(*area))
             or changed_box(shots[-2], shots[-1]) == (0, 0), 5)
    photo = shots[-1]
    page.press(*middle(found["Start Simulation"]))
    try:
        spot = wait_for(f"{name}: Start shows the blind spot", lambda: frame_coloured(page.browser.screenshot(*area)), 10)
    except Failure:
        page.save(f"mobile-{name.replace(' ', '-')}-failed")
        raise
    wait_for(f"{name}: Stop available while running",
             lambda: not page.browser.evaluate(ACCESSIBLE_CONTROLS)["Stop Simulation"]["disabled"], 3)
    wait_for(f"{name}: the screen kept awake while the simulation runs",
             lambda: page.browser.evaluate("document.documentElement.dataset.awake") == "held", 3)
    point = (area[0] + spot[0] / page.ratio, area[1] + spot[1] / page.ratio)
    around = (point[0] - 30, point[1] - 40, 60, 80)

    def shown_colour():
        """The blind spot's colour: the frame colour most of the part around
        it shows."""
        counts = [(n, frame_colour(c)) for n, c in page.browser.screenshot(*around).getcolors(1 << 20)
                  if frame_colour(c)]
        return max(counts)[1] if counts else "other"
    seen = set()
    deadline = time.monotonic() + 3
    while time.monotonic() < deadline and len(seen) < 3:
        seen.add(shown_colour())
    if len(seen - {"other"}) < 2:
        page.save(f"mobile-{name.replace(' ', '-')}-failed")
        raise Failure(f"{name}: the blind spot at {point[0]:.0f},{point[1]:.0f} does not cycle its colours"
                      f" (seen {sorted(seen)}; the picture changed around it by {changed_box(photo, page.browser.screenshot(*area))})")
    small = changed_box(photo, page.browser.screenshot(*area))
    page.press(*middle(found["Increase Aura"]))
    grown = wait_for(f"{name}: + grows the disturbance", lambda: (lambda box: box[0] > 2 * small[0]
                     and box[1] > 2 * small[1] and box)(changed_box(photo, page.browser.screenshot(*area))), 3)
    page.save(f"mobile-{name.replace(' ', '-')}")
    # The speed field by a tap and the phone's digit keyboard; the value
    # typed is read back from its accessible element.
    page.press(*middle(found["Duration(ms)"]))
    focused = wait_for(f"{name}: the text input has the focus", lambda: page.browser.evaluate(
        "document.activeElement.tagName === 'INPUT' && document.activeElement.inputMode"), 3)
    if focused != "numeric":
        raise Failure(f"{name}: the speed field's keyboard is '{focused}', not digits")
    for typed in ("999", "50"):
        page.browser.key("Home", "Home", virtual=36)
        page.browser.key("End", "End", virtual=35, modifiers=8)
        page.browser.send("Input.insertText", text=typed)
        wait_for(f"{name}: the speed field holds {typed}", lambda: page.browser.evaluate(
            "[...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll('input')]"
            ".find(e => e.getAttribute('aria-label') === 'Duration(ms)')?.value") == typed, 3)
    page.press(*middle(found["Stop Simulation"]))
    wait_for(f"{name}: Stop clears the picture", lambda: changed_box(photo, page.browser.screenshot(*area)) == (0, 0), 3)
    wait_for(f"{name}: the screen let sleep after Stop",
             lambda: page.browser.evaluate("document.documentElement.dataset.awake") is None, 3)
    if name == SCREENS[0][0]:
        # The menu's commands from the menu control.
        shown = len(page.windows())
        page.press(*middle(found["Menu"]))
        wait_for(f"{name}: the menu from its control", lambda: len(page.windows()) > shown, 3)
        time.sleep(0.3)
        page.save(f"mobile-{name.replace(' ', '-')}-menu")
        page.browser.key("Escape", "Escape", virtual=27)
        wait_for(f"{name}: the menu closed by Escape", lambda: len(page.windows()) == shown, 3)
        # Full screen from the program's control, and left by it again.
        for wanted in (True, False):
            page.press(*middle(found["Full screen"]))
            wait_for(f"{name}: full screen {'entered' if wanted else 'left'} by its control",
                     lambda: page.browser.evaluate("!!document.fullscreenElement") == wanted, 3)
            filled(page, f"{name}, full screen {'entered' if wanted else 'left'}")
    print(f"{name}: blind spot {small[0]} x {small[1]} device pixels, after + {grown[0]} x {grown[1]}")


def frame_colour(colour):
    """The frame colour a pixel shows: the aura drawn scaled blends its
    edges, and a small blind spot may be all edge."""
    for pure, name in FRAME_COLOURS.items():
        if all(abs(a - b) <= 48 for a, b in zip(colour, pure)):
            return name
    return None


def frame_coloured(image):
    """The middle of the pixels in one of the blind spot's colours."""
    found = [(x, y) for (x, y), colour in zip(((x, y) for y in range(image.height) for x in range(image.width)),
                                              image.getdata()) if frame_colour(colour)]
    if len(found) < 4:
        return None
    xs, ys = sorted(x for x, _ in found), sorted(y for _, y in found)
    return xs[len(xs) // 2], ys[len(ys) // 2]

def run(site, shots=None):
    server = siteserver.start(site)
    browser = Browser(*DESKTOP)
    # As a person's browser grants a page's wake lock while it is seen.
    browser.send("Browser.grantPermissions", permissions=["wakeLockScreen"])
    page = Page(browser, shots)
    try:
        for name, width, height, ratio in SCREENS:
            step(f"{name}: {width} x {height} at {ratio}, the phone arrangement")
            page.emulate(width, height, ratio, mobile=True)
            page.open(server.url)
            enable_screen_reader(page)
            check_phone(page, name)

            step(f"{name}: turned, the arrangement follows at once and answers")
            page.emulate(height, width, ratio, mobile=True)
            if min(width, height) >= 768:
                # The tablet turned holds the desktop window.
                refitted(page, f"{name} turned")
                check_touch(page, f"{name} turned")
                page.press_control(STOP)
                check_help_scrolls(page, f"{name} turned")
            else:
                check_phone(page, f"{name} turned")

        step("desktop: 1:1, the keyboard in the program without a click")
        page.emulate(*DESKTOP, 1, mobile=False)
        page.open(server.url)
        if check_fit(page, "desktop") != 1:
            raise Failure("the desktop page is not at 1:1")
        active = browser.evaluate(
            "document.activeElement.id === 'qt-shadow-container'"
            " && document.activeElement.shadowRoot.activeElement?.tagName")
        if active != "CANVAS":
            raise Failure(f"the program does not have the keyboard focus after the warning ({active})")

        # A fractional ratio as a zoom of 110 % gives it (1.100000023841858
        # in the browser), and on from it to 2 and back to 1.
        for ratio in (1.1, 2, 1):
            step(f"desktop: device pixel ratio {ratio} after load")
            page.emulate(*DESKTOP, ratio, mobile=False)
            refitted(page, f"ratio {ratio}")
            # The title bar's icon, 14 CSS pixels, as sharp as the canvas.
            wait_for(f"ratio {ratio}: the title bar's icon drawn for the ratio",
                     lambda: abs(page.browser.evaluate(TITLE_ICON_PIXELS) - 14 * ratio) <= 1, 5)
            page.press_control(START)
            check_cycles(page, f"ratio {ratio}: Start")
            page.save(f"mobile-desktop-ratio-{ratio}")
            page.press_control(STOP)

        step("desktop: a window dragged by its title bar stays where it was put")
        check_drag(page)

        step("desktop: the page shrunk to 500 x 400, the phone arrangement; back, the window")
        enable_screen_reader(page)
        page.emulate(500, 400, 1, mobile=False)
        check_phone(page, "500 x 400")
        page.emulate(*DESKTOP, 1, mobile=False)
        refitted(page, "desktop again")
        check_centred(page, "desktop again")
        page.press_control(START)
        check_cycles(page, "desktop again: Start")
        page.press_control(STOP)

        step("desktop: the main window closed while it runs, the page starts the program again")
        page.press_control(START)
        x, y = browser.evaluate(webtest.close_button())
        browser.click(x, y)
        wait_for("the page says the program has ended", lambda: browser.evaluate(
            "document.documentElement.dataset.state === 'ended' && document.activeElement.id === 'restart'"), 10)
        browser.evaluate("document.getElementById('restart').click()")
        wait_for("the main window again", page.main, 60)
        check_fit(page, "started again")
        page.press_control(START)
        check_cycles(page, "started again: Start")
        step("desktop: the ended program is let go")
        started = time.monotonic()
        wait_for("one program's memory in the page", lambda: live_memories(browser) == 1, 60)
        print(f"the ended program's memory let go after {time.monotonic() - started:.1f} s")
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main(run, __doc__)
