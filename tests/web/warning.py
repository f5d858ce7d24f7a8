"""The photosensitivity warning as a person meets it, in any engine behind
the interface of engines.py: by what is painted on the page and where a
click or a tap lands, not through the page's elements.

    dismiss(browser, control, press)

waits until the program has loaded behind the warning, then checks that the
warning's pixels are on top (its button painted where the page lays it out,
the program's window not seen through), that a press where the program puts
a control (control(): page coordinates, or None while no window shows) does
nothing, and that a press where the button is painted dismisses the warning.
press(x, y) is the engine's mouse click or a tap.

    press_understood(browser)

reads the warning away at once, by a click on its button.
"""

import time

from webtest import Failure, says, wait_for

# The page's colours: its background, and the light face of its buttons.
BACKGROUND = (0x3b, 0x42, 0x52)
BUTTON_FACE = (0xec, 0xef, 0xf4)
# Text of the button's colour is in strokes a few pixels wide; a button's
# face holds runs of this many CSS pixels of one colour.
FACE_RUN = 40
# The height of the button's label, in CSS pixels.
LABEL = 24

BUTTON_RECT = """(() => {
    const b = document.getElementById('understood');
    if (!b || b.hidden || b.offsetWidth === 0) return null;
    const r = b.getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
})()"""


def close_to(colour, wanted, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def painted_faces(image, run_length, gap):
    """The boxes (left, top, right, bottom) of the screenshot's bands of
    rows that hold a run of button face."""
    pixels = image.load()
    boxes = []
    for y in range(image.height):
        run = 0
        for x in range(image.width):
            run = run + 1 if close_to(pixels[x, y], BUTTON_FACE) else 0
            if run == run_length:
                left = x - run_length + 1
                while left > 0 and close_to(pixels[left - 1, y], BUTTON_FACE):
                    left -= 1
                right = x
                while right + 1 < image.width and close_to(pixels[right + 1, y], BUTTON_FACE):
                    right += 1
                # The button's label interrupts the runs for a few rows.
                if boxes and boxes[-1][3] >= y - gap and left <= boxes[-1][2] and right >= boxes[-1][0]:
                    last = boxes[-1]
                    boxes[-1] = (min(last[0], left), last[1], max(last[2], right), y)
                else:
                    boxes.append((left, y, right, y))
                break
    return boxes


def painted_button(browser, what):
    """Where the button is painted, checked against where the page lays it
    out: (x, y) of its middle."""
    laid = browser.evaluate(BUTTON_RECT)
    if not laid:
        raise Failure(f"{what}: the warning's button is not on the page")
    image = browser.screenshot()
    x, y, w, h = laid
    # A screenshot may hold device pixels, several to a CSS pixel.
    ratio = image.width / browser.evaluate("document.documentElement.clientWidth")
    faces = [(left / ratio, top / ratio, (right + 1) / ratio, (bottom + 1) / ratio)
             for left, top, right, bottom in painted_faces(image, round(FACE_RUN * ratio), round(LABEL * ratio))]
    face = next((f for f in faces if abs(f[0] - x) <= 3 and abs(f[1] - y) <= 3
                 and abs(f[2] - x - w) <= 3 and abs(f[3] - y - h) <= 3), None)
    if face is None:
        painted = ", ".join(f"{f[0]:.0f},{f[1]:.0f} {f[2] - f[0]:.0f} x {f[3] - f[1]:.0f}" for f in faces)
        raise Failure(f"{what}: the warning's button, laid out at {x:.0f},{y:.0f} {w:.0f} x {h:.0f},"
                      f" is not painted there (faces of its colour at: {painted or 'none'}):"
                      " something lies over the warning")
    return ((face[0] + face[2]) / 2, (face[1] + face[3]) / 2)


def dismiss(browser, control, press, what="the warning"):
    # The page's script listens to the button once it has given it the
    # keyboard focus; the program loads behind the warning meanwhile.
    wait_for(f"{what}: the button with the keyboard focus",
             lambda: browser.evaluate("document.activeElement?.id") == "understood", 30)
    place = wait_for(f"{what}: the program's window behind the warning", control, 90)
    time.sleep(1.0)
    painted_button(browser, what)
    # The program's window is not seen through the warning: at the
    # control's place and around it the page shows its own background.
    x, y = place
    around = browser.screenshot(max(0, x - 20), max(0, y - 10), 40, 20)
    colours = list(around.getdata())
    if sum(close_to(c, BACKGROUND) or close_to(c, BUTTON_FACE, 60) for c in colours) < len(colours) / 2:
        raise Failure(f"{what}: the program's control at {x:.0f},{y:.0f} shows through the warning")
    press(x, y)
    time.sleep(0.5)
    button = painted_button(browser, f"{what}, after a press on the program's control")
    if browser.evaluate("document.documentElement.dataset.warning") != "unread":
        raise Failure(f"{what}: a press on the program's control behind it dismissed it")
    press(*button)
    wait_for(f"{what}: dismissed by a press where its button is painted",
             lambda: browser.evaluate("getComputedStyle(document.getElementById('loading')).display")
             == "none", 5)


def press_understood(browser):
    """Reads the photosensitivity warning away, as a person does: a click on
    its button, after which the window is no longer covered."""
    button = browser.evaluate("""(() => {
        const b = document.getElementById('understood');
        if (!b || b.hidden) return null;
        const r = b.getBoundingClientRect();
        return [r.x + r.width / 2, r.y + r.height / 2];
    })()""")
    if button:
        browser.click(*button)
    wait_for("the warning read away", lambda: browser.evaluate(
        "getComputedStyle(document.getElementById('loading')).display === 'none'"), 10, says(browser))
