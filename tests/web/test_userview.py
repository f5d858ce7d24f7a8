#!/usr/bin/python3
"""A person's own photo or the live camera under the aura (userview.js), as a
person uses them: the controls pressed where they are painted, the pictures
read back from the page's pixels.

In headless Chromium through its DevTools protocol, with its fake camera
(two devices) allowed, on the desktop-size page: the controls beside the
window and never over it, shown only once the warning is read, readable in
the light and the dark scheme, touch-sized; a table of files chosen through
the browser's own picker (intercepted) — an upright JPEG from its EXIF
orientation, PNG, WebP through the browser's decoder, and the bad ones, each
with its message while the picture before stays; the camera's moving
pictures with the aura cycling over them, switched to the other camera;
and every way out of the camera (a photo chosen, Photograph, the page
hidden, frozen, its program ended, the page left, a storm of presses, a
photo chosen while the camera starts) leaving no track running. Nothing the
person brought is fetched, cached, stored or logged. Then with the camera
denied, at a phone's size with touch: the phone arrangement's own menu
entries tapped where they are painted, the message a banner inside the safe
area, a photo from the picker; and with the camera allowed, the camera from
the menu, the program's own Switch camera, and the menu's photo and
Photograph ending it. Then in Firefox through WebDriver BiDi with
its fake media streams: the camera on and off, and one photo.

The tracks are watched by a test-only script that runs before the page's
own and notes every track getUserMedia() hands out (and can hold back the
answer, as a slow camera does); the page itself replaces no browser
function.

Usage: test_userview.py SITE_FOLDER [SCREENSHOT_FOLDER] [--engines chromium,firefox]
"""

import argparse
import json
import os
import shutil
import struct
import sys
import tempfile
import time
import traceback
import zlib

from PIL import Image, ImageChops, ImageStat

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts", "lib"))
import bidi  # noqa: E402
import devtools  # noqa: E402
import siteserver  # noqa: E402
import test_mobile  # noqa: E402
import warning  # noqa: E402
from webtest import Failure  # noqa: E402

DESKTOP = (1280, 1024)
# The picture area inside the desktop window's client area, at its first size.
PICTURE = (0, 145, 800, 410)
START, STOP = (107, 84), (288, 84)
TARGET = 44

CONTROLS = {"photo": "Your photo", "camera": "Camera", "switch": "Switch camera",
            "photograph": "Photograph"}
PRIVACY = ("Your photo and your camera's picture stay on this device: nothing is uploaded, "
           "stored or recorded.")
MESSAGES = {
    "empty": "That file is empty.",
    "not-a-picture": "That file is not a picture.",
    "unsupported": "This browser cannot show pictures of that kind. Try a JPEG or PNG photo.",
    "damaged": "That picture is damaged or incomplete.",
    "too-large": "That picture is too large to show.",
    "too-large 24000": "That picture is too large to show (24000 x 24000 pixels).",
    "camera-denied": "The camera is not allowed for this page. Allow it in the browser's site settings to use it.",
}

# Run first in every document: notes the tracks that getUserMedia() hands
# out and holds its answer back for window.__cameraDelay ms if asked. On
# pagehide, after the page's own listener (added long before the first
# track), it leaves the tracks' states in the tab's sessionStorage for the
# next page of the site to read: the console and the protocol's bindings
# are gone from a page that is being left.
RECORDER = """
window.__cameraTracks = [];
if (window.MediaDevices) {
    const original = MediaDevices.prototype.getUserMedia;
    let watching = false;
    MediaDevices.prototype.getUserMedia = async function (constraints) {
        const stream = await original.call(this, constraints);
        window.__cameraTracks.push(...stream.getTracks());
        if (!watching) {
            watching = true;
            EventTarget.prototype.addEventListener.call(window, 'pagehide', () => sessionStorage.setItem(
                'vizmora-test-tracks', JSON.stringify(window.__cameraTracks.map(track => track.readyState))));
        }
        if (window.__cameraDelay)
            await new Promise(resolve => setTimeout(resolve, window.__cameraDelay));
        return stream;
    };
}
"""
LIVE_TRACKS = "window.__cameraTracks.filter(track => track.readyState === 'live').length"
TRACKS = "window.__cameraTracks.length"

RECT = """((id) => {
    const e = document.getElementById(id);
    if (!e || e.hidden || e.offsetWidth === 0) return null;
    const r = e.getBoundingClientRect();
    return {x: r.x, y: r.y, w: r.width, h: r.height, background: getComputedStyle(e).backgroundColor,
            colour: getComputedStyle(e).color, text: e.textContent.trim()};
})(%s)"""


def step(text):
    print("--", text, flush=True)


wait_for = test_mobile.wait_for


def rgb(css):
    """(r, g, b) of a computed CSS colour."""
    inside = css[css.index("(") + 1:css.index(")")]
    return tuple(round(float(v)) for v in inside.replace(",", " ").split()[:3])


def contrast(a, b):
    def luminance(colour):
        def channel(v):
            v /= 255
            return v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4
        r, g, b_ = (channel(v) for v in colour)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b_
    light, dark = sorted((luminance(a), luminance(b)), reverse=True)
    return (light + 0.05) / (dark + 0.05)


def close(colour, wanted, tolerance=48):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def intersects(a, b):
    return a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"] and a["y"] < b["y"] + b["h"] \
        and b["y"] < a["y"] + a["h"]


# --- The files --------------------------------------------------------------

RED, BLUE, YELLOW, MAGENTA = (220, 30, 30), (30, 30, 220), (230, 200, 40), (200, 40, 200)


def png_claiming(width, height):
    """A PNG whose header says width x height, with a few bytes of data."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\0" * 64)) + chunk(b"IEND", b""))


def make_files(folder):
    """The table's files, made here: name -> path."""
    paths = {}

    def path(name):
        paths[name] = os.path.join(folder, name)
        return paths[name]
    # Stored sideways, 320 x 200, red left and blue right; EXIF orientation
    # 6 turns it a quarter clockwise: upright, red above blue.
    sideways = Image.new("RGB", (320, 200), BLUE)
    sideways.paste(RED, (0, 0, 160, 200))
    exif = Image.Exif()
    exif[0x0112] = 6
    sideways.save(path("upright.jpg"), "JPEG", quality=95, exif=exif.tobytes())
    Image.new("RGB", (640, 480), YELLOW).save(path("photo.png"))
    Image.new("RGB", (640, 480), MAGENTA).save(path("photo.webp"), "WEBP", lossless=True)
    Image.new("RGB", (64, 48), MAGENTA).save(path("picture.tif"), "TIFF")
    open(path("empty.jpg"), "wb").close()
    with open(path("notes.txt"), "w") as text:
        text.write("Shopping: bread, milk.\n")
    noise = Image.effect_noise((800, 600), 60).convert("RGB")
    noise.save(path("whole.jpg"), "JPEG", quality=90)
    with open(paths.pop("whole.jpg"), "rb") as whole:
        data = whole.read()
    with open(path("cut.jpg"), "wb") as cut:
        cut.write(data[:len(data) * 2 // 5])
    with open(path("huge.png"), "wb") as huge:
        huge.write(png_claiming(24000, 24000))
    # 60 MB, a JPEG's first bytes and then nothing (sparse): refused unread.
    with open(path("big.jpg"), "wb") as big:
        big.write(data[:4096])
        big.truncate(60 * 1024 * 1024)
    return paths


# (file, the message it gives or None, the picture shown after it)
TABLE = [
    ("upright.jpg", None, "upright"),
    ("empty.jpg", "empty", "upright"),
    ("notes.txt", "not-a-picture", "upright"),
    ("cut.jpg", "damaged", "upright"),
    ("huge.png", "too-large 24000", "upright"),
    ("big.jpg", "too-large", "upright"),
    ("photo.png", None, YELLOW),
    ("photo.webp", None, MAGENTA),
    ("picture.tif", "unsupported", MAGENTA),
]


# --- The page as a person sees it -----------------------------------------------

class View:
    """The page, its program's window and the controls, in one browser."""

    def __init__(self, browser, shots, touch=False):
        self.browser = browser
        self.shots = shots
        self.page = test_mobile.Page(browser, shots)
        self.page.touch = touch

    def rect(self, id):
        return self.browser.evaluate(RECT % json.dumps(id))

    def main(self):
        return self.page.main(wait=False)

    def picture(self):
        """The picture area of the desktop window, in page coordinates."""
        client = self.main()["client"]
        return (client["x"] + PICTURE[0], client["y"] + PICTURE[1], PICTURE[2], PICTURE[3])

    def picture_image(self, area=None):
        return self.browser.screenshot(*(area or self.picture()))

    def colour_at(self, image, fx, fy):
        """The mean colour of a small patch at a fraction of the picture."""
        x, y = int(fx * image.width), int(fy * image.height)
        patch = image.crop((x - 4, y - 4, x + 4, y + 4))
        return tuple(round(v) for v in ImageStat.Stat(patch).mean)

    def shows(self, expected, area=None):
        image = self.picture_image(area)
        if expected == "upright":
            return all(close(self.colour_at(image, fx, 0.12), RED) for fx in (0.25, 0.75)) \
                and all(close(self.colour_at(image, fx, 0.88), BLUE) for fx in (0.25, 0.75))
        if isinstance(expected, Image.Image):
            difference = ImageStat.Stat(ImageChops.difference(image, expected)).mean
            return sum(difference) / 3 < 6
        return all(close(self.colour_at(image, fx, fy), expected)
                   for fx in (0.2, 0.8) for fy in (0.2, 0.8))

    def press(self, id):
        """A real press where the control is painted: its face, in its own
        colour, where the page lays it out."""
        rect = wait_for(f"'{id}' on the page", lambda: self.rect(id), 5)
        inner = self.browser.screenshot(rect["x"] + 3, rect["y"] + 3, 8, rect["h"] - 6)
        face = max(inner.getcolors(4096))[1]
        if not close(face, rgb(rect["background"]), 6):
            raise Failure(f"'{id}' is laid out at {rect} but its face is not painted there ({face})")
        self.page.press(rect["x"] + rect["w"] / 2, rect["y"] + rect["h"] / 2)

    def message(self):
        return self.browser.evaluate("document.getElementById('view-message').textContent")

    def save(self, name):
        if self.shots:
            self.browser.screenshot().save(os.path.join(self.shots, f"userview-{name}.png"))


def choose(view, path, press=None):
    """The picker opened by a press (intercepted by the protocol) and the
    file given to it."""
    browser = view.browser
    browser.events.clear()
    (press or (lambda: view.press("view-photo")))()
    opened = wait_for("the browser's picker", lambda: browser.messages() is not None and next(
        (e for e in browser.events if e["method"] == "Page.fileChooserOpened"), None), 5)
    if opened["params"].get("mode") != "selectSingle":
        raise Failure(f"the picker opened for {opened['params'].get('mode')}")
    browser.send("DOM.setFileInputFiles", files=[path], backendNodeId=opened["params"]["backendNodeId"])


def open_desktop(view, url):
    """The page opened, the controls hidden while the warning is unread, the
    warning dismissed as a person does, the controls then shown."""
    browser = view.browser
    browser.navigate(url)
    wait_for("the program running behind the warning", lambda: browser.evaluate(
        "document.documentElement.dataset.state === 'running' && !!window.vizmoraProgram"), 90)
    if view.rect("view"):
        raise Failure("the controls show while the warning is unread")
    warning.dismiss(browser, lambda: (lambda m: m and view.page.at(m, START))(view.main()), view.page.press)
    wait_for("the controls once the warning is read", lambda: view.rect("view-camera"), 10)


def check_controls(view, what):
    """Beside the window, never over it, whole on the page, touch-sized, with
    the privacy sentence."""
    frame = view.main()["frame"]
    dock = view.rect("view")
    view_w, view_h = DESKTOP
    if intersects(dock, frame):
        raise Failure(f"{what}: the controls {dock} lie over the window {frame}")
    if dock["x"] < 0 or dock["y"] < 0 or dock["x"] + dock["w"] > view_w or dock["y"] + dock["h"] > view_h:
        raise Failure(f"{what}: the controls {dock} are not whole on the page")
    if dock["y"] < frame["y"] + frame["h"]:
        raise Failure(f"{what}: the controls {dock} are not below the window {frame}")
    for id in ("view-photo", "view-camera", "view-switch", "view-photograph"):
        rect = view.rect(id)
        if rect and (rect["w"] < TARGET or rect["h"] < TARGET):
            raise Failure(f"{what}: '{rect['text']}' is {rect['w']:.0f} x {rect['h']:.0f}")
    privacy = view.rect("view-privacy")
    if not privacy or privacy["text"].split() != PRIVACY.split():
        raise Failure(f"{what}: the privacy sentence reads {privacy and privacy['text']!r}")


def check_schemes(view):
    """The controls and a message readable in the light and the dark scheme."""
    browser = view.browser
    browser.evaluate("document.getElementById('view-message').textContent = 'x'")
    try:
        for scheme in ("light", "dark"):
            browser.send("Emulation.setEmulatedMedia", features=[{"name": "prefers-color-scheme", "value": scheme}])
            for id in ("view", "view-photo", "view-camera", "view-message"):
                rect = view.rect(id)
                ratio = contrast(rgb(rect["colour"]), rgb(rect["background"]))
                if ratio < 4.5:
                    raise Failure(f"{scheme} scheme: #{id} has a contrast of {ratio:.1f}: 1")
            message = view.rect("view-message")
            if message["h"] < TARGET:
                raise Failure(f"{scheme} scheme: the message is {message['h']:.0f} high, below {TARGET}")
            view.save(f"{scheme}-scheme")
    finally:
        browser.send("Emulation.setEmulatedMedia", features=[])
        browser.evaluate("document.getElementById('view-message').textContent = ''")


def check_table(view, files):
    for name, problem, shown in TABLE:
        choose(view, files[name])
        if problem:
            expected = MESSAGES[problem]
            wait_for(f"{name}: the message '{expected}'", lambda: view.message() == expected, 5)
            rect = view.rect("view-message")
            if intersects(rect, view.main()["frame"]):
                raise Failure(f"{name}: the message lies over the window")
        wait_for(f"{name}: the picture {'after it' if problem else 'it holds'}", lambda: view.shows(shown), 5)
        if not problem and view.message():
            raise Failure(f"{name}: shown, with the message '{view.message()}'")
        print(f"{name}: {'said ' + repr(MESSAGES[problem]) if problem else 'shown'}", flush=True)
    view.save("photo-table")


def moving(view, still):
    """The camera's pictures: unlike the still, and moving."""
    first = view.picture_image()
    if view.shows(still):
        return False
    time.sleep(0.3)
    return bool(ImageChops.difference(first, view.picture_image()).getbbox())


def camera_on(view, still, what):
    view.press("view-camera")
    wait_for(f"{what}: the camera's moving pictures", lambda: moving(view, still), 10)
    live = view.browser.evaluate(LIVE_TRACKS)
    if live != 1:
        raise Failure(f"{what}: {live} live tracks while the camera shows")


def all_ended(view, what, seconds=3):
    wait_for(f"{what}: every track ended", lambda: view.browser.evaluate(
        f"{TRACKS} > 0 && {LIVE_TRACKS} === 0"), seconds)


def controls_say(view, what, camera):
    pressed = view.browser.evaluate("document.getElementById('view-camera').getAttribute('aria-pressed')")
    if pressed != ("true" if camera else "false"):
        raise Failure(f"{what}: Camera is {'not ' if camera else ''}marked as shown ({pressed})")


def check_camera(view, files, url, server):
    browser = view.browser
    photograph = view.photograph
    step("chromium: the camera, the aura over it, the other camera")
    camera_on(view, MAGENTA, "Camera")
    wait_for("Switch camera, with two cameras", lambda: view.rect("view-switch"), 3)
    controls_say(view, "the camera on", True)
    view.page.press_control(START)
    test_mobile.check_cycles(view.page, "the aura over the camera")
    view.save("camera-aura")
    view.page.press_control(STOP)
    first = browser.evaluate("window.__cameraTracks[0].getSettings().deviceId")
    view.press("view-switch")
    wait_for("the other camera", lambda: browser.evaluate(
        f"{TRACKS} === 2 && window.__cameraTracks[0].readyState === 'ended'"
        " && window.__cameraTracks[1].readyState === 'live'"), 5)
    second = browser.evaluate("window.__cameraTracks[1].getSettings().deviceId")
    if second == first:
        raise Failure(f"Switch camera opened the same device {first}")
    wait_for("the other camera's moving pictures", lambda: moving(view, MAGENTA), 5)

    step("chromium: every way out of the camera ends every track")
    choose(view, files["photo.png"])
    all_ended(view, "a photo chosen")
    wait_for("the photo chosen instead of the camera", lambda: view.shows(YELLOW), 5)
    controls_say(view, "a photo chosen", False)

    camera_on(view, YELLOW, "Camera again")
    view.press("view-photograph")
    all_ended(view, "Photograph")
    wait_for("the photograph back", lambda: view.shows(photograph), 5)
    if view.rect("view-photograph") or view.rect("view-switch"):
        raise Failure("Photograph and Switch camera still offered over the photograph")

    camera_on(view, photograph, "Camera, then the page hidden")
    tab = browser.send("Target.createTarget", url="about:blank")["targetId"]
    try:
        all_ended(view, "the page hidden")
    finally:
        browser.send("Target.closeTarget", targetId=tab)
    wait_for("the page shown again", lambda: browser.evaluate("document.visibilityState") == "visible", 5)
    time.sleep(1)
    if browser.evaluate(LIVE_TRACKS) or not view.shows(photograph):
        raise Failure("the camera came back by itself when the page showed again")

    camera_on(view, photograph, "Camera, then the page frozen")
    # Chromium hides a page before it freezes it, as it does with a page
    # in the background: the camera stops at the first of the two.
    browser.send("Page.setWebLifecycleState", state="frozen")
    browser.send("Page.setWebLifecycleState", state="active")
    # Made active again, headless Chromium answers each mouse move only
    # after 5 s until the page has the focus again.
    browser.send("Emulation.setFocusEmulationEnabled", enabled=True)
    all_ended(view, "the page frozen")
    time.sleep(1)
    if browser.evaluate(LIVE_TRACKS):
        raise Failure("the camera came back by itself after the page was frozen")

    step("chromium: a storm of presses, and a photo chosen while the camera starts")
    browser.evaluate("window.__cameraDelay = 300")
    for ending in ("view-photograph", "view-camera"):
        # Camera and Photograph in turn as fast as a person can press,
        # Camera's stream held back so that most presses come while it starts.
        presses = ["view-camera", "view-photograph"] * 5 + (["view-camera"] if ending == "view-camera" else [])
        for id in presses:
            view.press(id)
        wanted = 1 if ending == "view-camera" else 0
        wait_for(f"a storm ending with {ending}: {wanted} track live", lambda: browser.evaluate(LIVE_TRACKS) == wanted, 5)
        # Longer than any held-back answer: a stream granted late is stopped too.
        time.sleep(1.0)
        live = browser.evaluate(LIVE_TRACKS)
        if live != wanted:
            raise Failure(f"a storm ending with {ending}: {live} tracks live")
        if ending == "view-camera":
            wait_for("the storm's camera showing", lambda: moving(view, photograph), 5)
            controls_say(view, "after the storm", True)
        else:
            wait_for("the storm's photograph", lambda: view.shows(photograph), 5)
    view.press("view-photograph")
    all_ended(view, "Photograph after the storm")
    browser.evaluate("window.__cameraDelay = 1500")
    view.press("view-camera")
    choose(view, files["photo.png"])
    wait_for("the photo chosen while the camera starts", lambda: view.shows(YELLOW), 5)
    time.sleep(2)
    if browser.evaluate(LIVE_TRACKS) or not view.shows(YELLOW):
        raise Failure("the camera asked for before a photo was chosen runs, or shows, after it")
    browser.evaluate("window.__cameraDelay = 0")

    step("chromium: the program ended while the camera runs")
    camera_on(view, YELLOW, "Camera, then the window closed")
    close = browser.evaluate("""(() => {
        const main = [...document.querySelector('#qt-shadow-container').shadowRoot.querySelectorAll('.qt-window')]
            .find(w => w.querySelector('.window-name')?.textContent === 'Vizmora Simulator');
        const buttons = main.querySelectorAll('.title-bar .image-button');
        const r = buttons[buttons.length - 1].getClientRects()[0];
        return [r.x + r.width / 2, r.y + r.height / 2];
    })()""")
    browser.click(*close)
    wait_for("the program ended", lambda: browser.evaluate("document.documentElement.dataset.state") == "ended", 10)
    all_ended(view, "the program ended")
    if view.rect("view"):
        raise Failure("the controls still show after the program ended")
    view.press("restart")
    wait_for("the program again, with its controls", lambda: view.main() and view.rect("view-camera"), 60)

    # A photo into the program started again: what the page then holds of
    # it is looked for next.
    choose(view, files["upright.jpg"])
    wait_for("a photo after the start again", lambda: view.shows("upright"), 5)
    check_private(view, server, files)
    check_phone_camera(view, url, files)

    step("chromium: the page left while the camera runs")
    camera_on(view, photograph, "Camera, then the page left")
    browser.navigate(url + "licenses/LICENSE.txt")
    report = wait_for("the tracks' states at pagehide", lambda: browser.evaluate(
        "location.pathname.endsWith('LICENSE.txt') && sessionStorage.getItem('vizmora-test-tracks')"), 10)
    states = json.loads(report)
    if not states or "live" in states:
        raise Failure(f"tracks when the page was left: {states}")


def check_private(view, server, files):
    """Nothing the person brought left the page or stayed in the browser."""
    step("chromium: nothing fetched, cached, stored or logged")
    browser = view.browser
    site = server.site
    for request in server.requests:
        path = request["path"]
        name = path.split("?")[0].lstrip("/") or "index.html"
        if not os.path.isfile(os.path.join(site, name)):
            raise Failure(f"the page asked the host for {path}")
    cached = await_value(browser, """(async () => {
        const urls = [];
        for (const name of await caches.keys())
            for (const request of await (await caches.open(name)).keys())
                urls.push(new URL(request.url).pathname);
        return urls;
    })()""")
    stored = await_value(browser, """(async () => [localStorage.length, sessionStorage.length,
        (await indexedDB.databases()).length])()""")
    if stored != [0, 0, 0]:
        raise Failure(f"the page stored something: localStorage, sessionStorage, IndexedDB hold {stored}")
    for url in cached or []:
        if not os.path.isfile(os.path.join(site, url.lstrip("/") or "index.html")):
            raise Failure(f"the cache holds {url}")
    for line in browser.messages():
        if "blob:" in line or any(name in line for name in files):
            raise Failure(f"the console says: {line}")
    # The bytes of the files read are let go: no buffer of their size left
    # once the garbage is collected.
    browser.send("HeapProfiler.collectGarbage")
    sizes = {os.path.getsize(files[name]) for name in ("upright.jpg", "cut.jpg", "photo.png", "photo.webp")}
    snapshot = browser.heap_snapshot()
    meta = snapshot["snapshot"]["meta"]
    fields, nodes, strings = meta["node_fields"], snapshot["nodes"], snapshot["strings"]
    size, name = fields.index("self_size"), fields.index("name")
    kept = [nodes[i + size] for i in range(0, len(nodes), len(fields))
            if nodes[i + size] in sizes and strings[nodes[i + name]].endswith("JSArrayBufferData")]
    if kept:
        raise Failure(f"the page still holds buffers of a chosen file's size: {kept}")


def await_value(browser, expression):
    """The value of a promise in the page (Runtime.evaluate awaits it)."""
    result = browser.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
    if "exceptionDetails" in result:
        raise Failure(f"{expression}: {result['exceptionDetails']}")
    return result["result"].get("value")


def chromium(site, shots, files, denied=False, width=DESKTOP[0], height=DESKTOP[1]):
    arguments = ["--use-fake-device-for-media-stream=device-count=2"]
    if not denied:
        arguments.append("--use-fake-ui-for-media-stream")
    browser = devtools.Browser(width, height, arguments)
    browser.watched.add("Page.fileChooserOpened")
    browser.send("Page.setInterceptFileChooserDialog", enabled=True)
    browser.send("Page.addScriptToEvaluateOnNewDocument", source=RECORDER)
    return browser


def run_desktop(site, shots, files):
    server = siteserver.start(site)
    browser = chromium(site, shots, files)
    try:
        browser.send("Emulation.setDeviceMetricsOverride", width=DESKTOP[0], height=DESKTOP[1],
                     deviceScaleFactor=1, mobile=False)
        view = View(browser, shots)
        step("chromium: the controls beside the window once the warning is read")
        open_desktop(view, server.url)
        check_controls(view, "at 1280 x 1024")
        view.photograph = view.picture_image()
        for id in ("view-switch", "view-photograph"):
            if view.rect(id):
                raise Failure(f"#{id} is offered over the photograph")
        check_schemes(view)
        view.save("desktop")

        step("chromium: the table of files from the picker")
        # Its own program: the screenshots' page must not count.
        browser.send("Runtime.evaluate", expression="0")
        browser.console.clear()
        check_table(view, files)
        check_camera(view, files, server.url, server)
    except Failure:
        view.save("desktop-failed")
        raise
    finally:
        browser.close()
        server.stop()


def open_phone(view, url, width, height, ratio):
    """The page opened at a phone's size with touch, the warning dismissed:
    the program's phone arrangement, without the page's own controls.
    Answers the program's controls (their accessible elements) and its
    picture area."""
    view.page.touch = True
    view.page.emulate(width, height, ratio, mobile=True)
    view.page.open(url)
    if view.rect("view"):
        raise Failure("the page's own controls show in the phone arrangement")
    test_mobile.enable_screen_reader(view.page)
    found = test_mobile.controls(view.page, "phone")
    return found, test_mobile.picture_area(found, width, height)


class PhoneMenu:
    """The program's menu opened by a tap on its control, and an entry
    tapped where it is painted: where its accessible element lay when the
    menu first opened (Qt does not make the elements of these entries again
    when the menu opens again; Photograph, shown only over something else,
    comes next below Camera), and the menu painted there."""

    def __init__(self, view, found, width):
        self.view, self.found, self.width = view, found, width
        self.places = {}

    def __call__(self, name):
        view, browser = self.view, self.view.browser
        shown = len(view.page.windows())
        closed = browser.screenshot()
        view.page.press(*test_mobile.middle(self.found["Menu"]))
        wait_for("the menu", lambda: len(view.page.windows()) > shown, 5)
        if not self.places:
            for label in ("Your photo", "Camera"):
                self.places[label] = wait_for(f"the menu's entry '{label}'",
                                              lambda: menu_entry(browser, label), 5)
            (x, photo), (_, camera) = self.places["Your photo"], self.places["Camera"]
            self.places["Photograph"] = (x, camera + camera - photo)
        x, y = self.places[name]
        painted = browser.screenshot(x - 40, y - 8, 80, 16)
        r = closed.width / self.width
        closed = closed.crop((round((x - 40) * r), round((y - 8) * r), round((x + 40) * r), round((y + 8) * r)))
        if not ImageChops.difference(painted.resize(closed.size), closed).getbbox():
            raise Failure(f"the menu's entry '{name}' is not painted at {x:.0f},{y:.0f}")
        view.page.press(x, y)


def check_phone_camera(view, url, files):
    """At a phone's size with touch, the camera from the program's menu, the
    program's own Switch camera, and a photo from the menu ending it; then
    the camera again and the menu's Photograph."""
    step("chromium: at a phone's size, the camera from the program's menu")
    browser = view.browser
    width, height = 390, 844
    found, area = open_phone(view, url, width, height, 2)
    entry = PhoneMenu(view, found, width)
    photograph = view.picture_image(area)
    entry("Camera")
    wait_for("the camera in the phone's picture area", lambda: not view.shows(photograph, area)
             and browser.evaluate(LIVE_TRACKS) == 1, 10)
    switch = wait_for("the program's Switch camera", lambda: browser.evaluate(
        test_mobile.ACCESSIBLE_CONTROLS).get("Switch camera"), 5)
    if switch["w"] < TARGET or switch["h"] < TARGET:
        raise Failure(f"the program's Switch camera is {switch['w']:.0f} x {switch['h']:.0f}")
    tracks = browser.evaluate(TRACKS)
    view.page.press(*test_mobile.middle(switch))
    wait_for("the other camera, from the program's Switch camera", lambda: browser.evaluate(
        f"{TRACKS} === {tracks + 1} && {LIVE_TRACKS} === 1"), 5)
    view.save("phone-camera")
    choose(view, files["photo.png"], press=lambda: entry("Your photo"))
    all_ended(view, "the phone: a photo from the menu")
    wait_for("the phone: the photo", lambda: view.shows(YELLOW, area), 5)
    entry("Camera")
    wait_for("the phone: the camera again", lambda: browser.evaluate(LIVE_TRACKS) == 1
             and not view.shows(YELLOW, area), 10)
    entry("Photograph")
    all_ended(view, "the phone: the menu's Photograph")
    wait_for("the phone: the photograph", lambda: view.shows(photograph, area), 5)
    view.page.touch = False
    view.page.emulate(*DESKTOP, 1, mobile=False)


def run_phone(site, shots, files):
    """The camera denied, at a phone's size with touch: the program's menu
    entries tapped where they are painted."""
    server = siteserver.start(site)
    width, height, ratio = 390, 844, 2
    browser = chromium(site, shots, files, denied=True, width=width, height=height)
    try:
        origin = server.url.rstrip("/")
        browser.send("Browser.setPermission", permission={"name": "camera"}, setting="denied", origin=origin)
        view = View(browser, shots, touch=True)
        step("chromium, camera denied: the phone arrangement, with a notch and a home indicator")
        inset = {"top": 47, "bottom": 34}
        browser.send("Emulation.setSafeAreaInsetsOverride", insets=inset)
        found, area = open_phone(view, server.url, width, height, ratio)
        before = browser.screenshot(*area)

        entry = PhoneMenu(view, found, width)

        entry("Camera")
        expected = MESSAGES["camera-denied"]
        wait_for("the message that the camera is not allowed", lambda: view.message() == expected, 5)
        banner = view.rect("view-message")
        if banner["y"] < inset["top"] or banner["x"] < 0 or banner["x"] + banner["w"] > width \
                or banner["y"] + banner["h"] > height - inset["bottom"] or banner["h"] < TARGET:
            raise Failure(f"the banner {banner} is not whole on the phone's screen inside its safe area {inset}")
        if banner["y"] > found["Menu"]["y"] + found["Menu"]["h"]:
            raise Failure(f"the banner {banner} is not over the top of the screen")
        if browser.evaluate(LIVE_TRACKS):
            raise Failure("a track runs with the camera denied")
        view.save("phone-denied")
        view.page.press(banner["x"] + banner["w"] / 2, banner["y"] + banner["h"] / 2)
        wait_for("the banner tapped away", lambda: not view.rect("view-message"), 3)
        wait_for("the photograph stays", lambda: not ImageChops.difference(
            before, browser.screenshot(*area)).getbbox(), 3)

        choose(view, files["photo.png"], press=lambda: entry("Your photo"))
        wait_for("the photo in the phone's picture area", lambda: view.shows(YELLOW, area), 5)
        view.save("phone-photo")
    except Failure:
        view.save("phone-failed")
        raise
    finally:
        browser.close()
        server.stop()


MENU_ENTRY = """((name) => {
    const host = document.querySelector('#qt-shadow-container');
    const root = host && host.shadowRoot;
    if (!root) return null;
    for (const e of root.querySelectorAll('[role="menuitem"], button')) {
        const label = e.getAttribute('aria-label') || e.textContent;
        const r = e.getBoundingClientRect();
        if (label === name && r.width > 0)
            return [r.x + r.width / 2, r.y + r.height / 2];
    }
    return null;
})(%s)"""


def menu_entry(browser, name):
    return browser.evaluate(MENU_ENTRY % json.dumps(name))


# --- Firefox ---------------------------------------------------------------------

def run_firefox(site, shots, files):
    server = siteserver.start(site)
    browser = bidi.Browser(*DESKTOP, preferences={"media.navigator.streams.fake": True,
                                            "media.navigator.permission.disabled": True})
    try:
        browser.send("script.addPreloadScript", functionDeclaration=f"() => {{ {RECORDER} }}")
        view = View(browser, shots)
        view.page.press = lambda x, y: (browser.click(x, y), browser.move(1, 1))
        step("firefox: the camera on and off, and one photo")
        open_desktop(view, server.url)
        check_controls(view, "firefox at 1280 x 1024")
        photograph = view.picture_image()
        camera_on(view, photograph, "firefox: Camera")
        view.save("firefox-camera")
        view.press("view-photograph")
        all_ended(view, "firefox: Photograph")
        wait_for("firefox: the photograph back", lambda: view.shows(photograph), 5)
        file_input = browser.send("script.evaluate", expression="document.getElementById('view-file')",
                                  awaitPromise=False, target={"context": browser.context},
                                  resultOwnership="root")["result"]
        browser.send("input.setFiles", context=browser.context,
                     element={"sharedId": file_input["sharedId"]}, files=[files["upright.jpg"]])
        wait_for("firefox: the photo, upright", lambda: view.shows("upright"), 5)
        view.save("firefox-photo")
    except Failure:
        view.save("firefox-failed")
        raise
    finally:
        browser.close()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("shots", nargs="?")
    parser.add_argument("--engines", default="chromium,firefox")
    options = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="vizmora-userview-")
    failed = False
    try:
        files = make_files(scratch)
        runs = []
        if "chromium" in options.engines:
            runs += [run_desktop, run_phone]
        if "firefox" in options.engines:
            runs.append(run_firefox)
        for run in runs:
            try:
                run(options.site, options.shots, files)
            except Failure as failure:
                print(f"FAIL ({run.__name__}): {failure}", flush=True)
                failed = True
            except Exception:
                traceback.print_exc()
                failed = True
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    if failed:
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
