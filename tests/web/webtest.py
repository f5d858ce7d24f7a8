"""What the browser tests share: their one failure, one way to wait for a
condition, where the controls are in the main window, the page's windows
as scripts read them, the site copied with a script first in its page, and
the way each test is run from the command line.

    Failure                         a check that failed (not the browser's fault)
    wait_for(what, condition, seconds, detail=None)
                                    condition()'s first true value; else a Failure
                                    "what: not within N s", with detail()'s text
    says(browser)                   a detail: the page's status line
    steady(read, seconds)           read()'s value once it holds still
    held_still(shoot, what)         a screenshot once the next one is the same
    START, STOP, ...                places in the main window's client area
    window_at(title)                a script: the client area's top left of a shown window
    close_button(title)             a script: [x, y] of the close button of a window's title bar
    menu_window(browser, open_menu, title)
                                    a window opened by the first item of a menu
    site_with(site, into, html)     a copy of the site with html first in its page's head
    each_engine(checks)             runs (name, check) in turn, once more if the browser broke off
    engine_arguments(doc, names)    `test_NAME.py SITE [SHOTS] [--engines a,b]`, parsed
    finish(failures)                PASS, or FAIL and exit code 1
    main(run, usage)                `test_NAME.py SITE [SHOTS]`: run(SITE [, SHOTS]), then PASS
"""

import argparse
import os
import re
import shutil
import sys
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
# The tests' host: scripts/lib/siteserver.py, with the strict policy's headers.
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts", "lib"))

MAIN_TITLE = "Vizmora Simulator"

# Places in the main window's client area, in its own 800 x 600 pixels: the
# controls below the 25-pixel menu bar, the menus, the photograph just right
# of its centre, and the title bar above the client area.
START, STOP, GROW, SHRINK = (107, 84), (288, 84), (431, 84), (495, 84)
LEFT, RIGHT, SPEED = (545, 91), (625, 91), (717, 89)
ABOUT_MENU, HELP_MENU = (27, 8), (73, 8)
PHOTO = (420, 350)
TITLE_BAR = (20, -13)
# The paint box below the menu bar and the 120-pixel control bar, at the
# window's first size: left, top, width, height.
BOX = (0, 145, 800, 410)


class Failure(Exception):
    pass


def wait_for(what, condition, seconds=10.0, detail=None, every=0.1):
    """Polls condition() until it gives a true value, and returns that; after
    `seconds` a Failure that says what was waited for, and detail()'s text
    where given (what the page said meanwhile)."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            said = f"; {detail()}" if detail else ""
            raise Failure(f"{what}: not within {seconds:g} s{said}")
        time.sleep(every)


def says(browser):
    """A detail for wait_for(): what the page's status line says."""
    def status():
        try:
            said = browser.evaluate("document.getElementById('status')?.textContent")
        except RuntimeError as error:  # between two documents
            return f"the page does not answer: {error}"
        return f"the page says '{said}'"
    return status


def steady(read, seconds=5.0, every=0.3):
    """read()'s value once two reads in a row agree, or the last one after
    `seconds`: WebKit shows a window first some pixels off its place and
    moves it there a moment later."""
    value = read()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        time.sleep(every)
        again = read()
        if again == value:
            break
        value = again if again else value
    return value


def held_still(shoot, what, seconds=10.0):
    """shoot()'s picture once the next one is the same to the pixel: a
    part of the page painted whole, not while it fades in."""
    from PIL import ImageChops
    shots = [shoot()]

    def same():
        shots.append(shoot())
        return ImageChops.difference(shots[-2], shots[-1]).getbbox() is None and shots[-1]
    return wait_for(f"{what} holding still", same, seconds, every=0.2)


def window_at(title=MAIN_TITLE, running=False):
    """A script: [x, y] of the shown window's client area (its canvas) with
    that title, rounded, or null; with `running`, only once the page says
    the program runs."""
    state = " || document.documentElement.dataset.state !== 'running'" if running else ""
    return """(() => {
    const host = document.querySelector('#qt-shadow-container');
    const root = host && host.shadowRoot ? host.shadowRoot : document;
    const main = [...root.querySelectorAll('.qt-window')]
        .find(w => w.querySelector('.window-name')?.textContent === %s
                   && w.offsetWidth > 0);
    const canvas = main && main.querySelector('canvas');
    if (!canvas%s)
        return null;
    const r = canvas.getBoundingClientRect();
    return [Math.round(r.x), Math.round(r.y)];
})()""" % (repr(title), state)


def close_button(title=MAIN_TITLE):
    """A script: [x, y] of the middle of the close button (the last in the
    title bar) of the window with that title."""
    return """(() => {
    const host = document.querySelector('#qt-shadow-container');
    const root = host && host.shadowRoot ? host.shadowRoot : document;
    const shown = [...root.querySelectorAll('.qt-window')]
        .find(w => w.querySelector('.window-name')?.textContent === %s);
    const buttons = shown.querySelectorAll('.title-bar .image-button');
    const r = buttons[buttons.length - 1].getClientRects()[0];
    return [r.x + r.width / 2, r.y + r.height / 2];
})()""" % repr(title)


# How many top-level windows show: the program's, its menus' and hints'.
SHOWN_WINDOWS = """(() => {
    const host = document.querySelector('#qt-shadow-container');
    const root = host && host.shadowRoot ? host.shadowRoot : document;
    return [...root.querySelectorAll('.qt-window')]
        .filter(w => getComputedStyle(w).display !== 'none' && w.offsetWidth > 0).length;
})()"""


def menu_window(browser, open_menu, title, seconds=10):
    """open_menu() presses a menu of the main window; once its popup shows,
    the keyboard takes the menu's first item, which opens the window of
    that title (or brings it to the front): [x, y] of its client area."""
    shown = browser.evaluate(SHOWN_WINDOWS)
    open_menu()
    wait_for(f"the menu of the {title} window open", lambda: browser.evaluate(SHOWN_WINDOWS) > shown, 5)
    browser.press("ArrowDown")
    browser.press("Enter")
    return wait_for(f"the {title} window", lambda: browser.evaluate(window_at(title)), seconds, says(browser))


def site_with(site, into, html, files=None):
    """A copy of the site in into/site with html first in its page's head
    (after the charset), and the files {name: text} beside it."""
    copy = os.path.join(into, "site")
    shutil.copytree(site, copy)
    for name, text in (files or {}).items():
        with open(os.path.join(copy, name), "w", encoding="utf-8") as written:
            written.write(text)
    page = os.path.join(copy, "index.html")
    with open(page, encoding="utf-8") as original:
        text = original.read()
    head = re.search(r"<meta charset[^>]*>|<head[^>]*>", text, re.IGNORECASE)
    if head is None:
        raise Failure("the page has no head to put a script in")
    with open(page, "w", encoding="utf-8") as changed:
        changed.write(text[:head.end()] + html + text[head.end():])
    # Precompressed copies of the page would be served instead of the changed one.
    for suffix in (".br", ".gz"):
        if os.path.exists(page + suffix):
            os.remove(page + suffix)
    return copy


def each_engine(checks):
    """Runs each (name, check) in turn. A browser that would not start or
    answer (its driver's fault, not the page's) gets one more session; a
    second one that breaks off fails that check only. A failed check is
    never run again. Returns check()'s results by name, and the names that
    failed."""
    results, failures = {}, []
    for name, check in checks:
        for attempt in (1, 2):
            try:
                results[name] = check()
            except Failure as failure:
                print(f"FAIL: {name}: {failure}", flush=True)
                failures.append(name)
            except Exception:
                traceback.print_exc()
                if attempt == 1:
                    print(f"{name}: the session broke off; one more", flush=True)
                    continue
                print(f"FAIL: {name}: the session broke off", flush=True)
                failures.append(name)
            break
    return results, failures


def engine_arguments(doc, names, shots=True):
    """The command line of a test in several engines: the site, where
    screenshots go (with `shots`), and --engines (by default `names`)."""
    parser = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    parser.add_argument("site")
    if shots:
        parser.add_argument("shots", nargs="?")
    parser.add_argument("--engines", default=",".join(names))
    return parser.parse_args()


def finish(failures):
    if failures:
        sys.exit("FAIL: " + ", ".join(failures))
    print("PASS")


def main(run, usage):
    """Runs run(SITE [, SHOTS]) from the command line and says PASS; a
    Failure is printed and ends the program with exit code 1."""
    if len(sys.argv) < 2:
        sys.exit(usage)
    try:
        run(*sys.argv[1:])
    except Failure as failure:
        print("FAIL:", failure)
        sys.exit(1)
    print("PASS")
