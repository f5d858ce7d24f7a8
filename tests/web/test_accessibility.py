#!/usr/bin/python3
"""The browser build as a screen reader meets it, in headless Chromium: after
Qt's "Enable Screen Reader" button, the page's accessibility tree
(Accessibility.getFullAXTree) must present every control of the main window
with its role, name and state, follow the states as the program changes them,
and reach the texts of the About and Help windows.

Usage: test_accessibility.py SITE_FOLDER
Prints the main window's controls as the tree presents them, then PASS or
FAIL with every difference found.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402,F401  (first: it finds siteserver)
import siteserver  # noqa: E402
import warning  # noqa: E402
from devtools import Browser  # noqa: E402
from webtest import ABOUT_MENU, HELP_MENU, RIGHT, SPEED, START, STOP, Failure, main, menu_window, wait_for  # noqa: E402

# Chromium's name for ARIA's "img" role, under either spelling.
PICTURE = ("image", "img")

# Qt keeps its windows in a shadow tree of the page's container.
WINDOW_ROOT = """
    function windowRoot() {
        const host = document.querySelector('#qt-shadow-container');
        return host && host.shadowRoot ? host.shadowRoot : document;
    }
"""


class Node:
    """One node of Chromium's accessibility tree, as a screen reader gets it."""

    def __init__(self, raw):
        self.role = raw.get("role", {}).get("value", "")
        self.name = raw.get("name", {}).get("value", "")
        self.value = str(raw.get("value", {}).get("value", ""))
        self.states = {p["name"]: p["value"].get("value") for p in raw.get("properties", [])}

    @property
    def disabled(self):
        return self.states.get("disabled") is True

    @property
    def checked(self):
        return self.states.get("checked") == "true"

    def describe(self):
        shown = [f"{self.role} '{self.name}'"]
        if self.value:
            shown.append(f"value '{self.value[:40]}'")
        for state in ("disabled", "checked", "readonly", "editable"):
            if state in self.states:
                shown.append(f"{state}={self.states[state]}")
        return " ".join(shown)


class Session:
    def __init__(self, browser):
        self.browser = browser
        self.wx = self.wy = 0
        self.problems = []

    def tree(self):
        nodes = self.browser.send("Accessibility.getFullAXTree")["nodes"]
        return [Node(n) for n in nodes if not n.get("ignored")]

    def find(self, role, name, nodes=None):
        roles = (role,) if isinstance(role, str) else role
        found = [n for n in (nodes or self.tree()) if n.role in roles and n.name == name]
        return found[0] if found else None

    def wait_for(self, what, probe, seconds=5.0):
        """Polls the tree until probe(tree) is true, and returns the tree;
        notes a problem if it never is."""
        nodes = []

        def holds():
            nodes[:] = self.tree()
            return probe(nodes)
        try:
            wait_for(what, holds, seconds)
        except Failure:
            self.problems.append(what)
        return nodes

    def click(self, point):
        self.browser.click(self.wx + point[0], self.wy + point[1])
        self.browser.mouse("mouseMoved", 2, 2)

    def expect(self, what, role, name, **wanted):
        """Waits for a node of the role and name whose attributes have the
        wanted values (disabled, checked, value)."""
        def matches(nodes):
            node = self.find(role, name, nodes)
            return node is not None and all(getattr(node, k) == v for k, v in wanted.items())
        nodes = self.wait_for(what, matches)
        node = self.find(role, name, nodes)
        if what in self.problems:
            self.problems[-1] += ": " + (node.describe() if node else f"no {role} '{name}'")


def main_window(browser):
    return browser.evaluate(WINDOW_ROOT + """
        (() => {
          const main = [...windowRoot().querySelectorAll('.qt-window')]
            .find(w => w.querySelector('.window-name')?.textContent === 'Vizmora Simulator'
                       && w.offsetWidth > 0);
          if (!main) return null;
          const canvas = main.querySelector('canvas');
          const r = (canvas || main).getBoundingClientRect();
          return [r.x, r.y];
        })()""")


def run(site):
    server = siteserver.start(site)
    browser = Browser(1280, 1024)
    session = Session(browser)
    try:
        browser.send("Accessibility.enable")
        browser.send("Page.navigate", url=server.url)
        origin = wait_for("the main window", lambda: main_window(browser), 90, every=0.2,
                          detail=lambda: "console: " + " | ".join(browser.console[-10:]))
        session.wx, session.wy = round(origin[0]), round(origin[1])
        # The program is out of every reader's reach until the
        # photosensitivity warning is dismissed, as a person does first.
        def start_control():
            origin = main_window(browser)
            return origin and (origin[0] + START[0], origin[1] + START[1])

        def click_away(x, y):
            browser.click(x, y)
            browser.mouse("mouseMoved", 2, 2)
        warning.dismiss(browser, start_control, click_away)

        wait_for("Qt's 'Enable Screen Reader' button on the page, pressed", lambda: browser.evaluate(
            WINDOW_ROOT + """
            (() => {
              const button = [...windowRoot().querySelectorAll('button')]
                .find(b => b.textContent === 'Enable Screen Reader');
              if (!button) return false;
              button.click();
              return true;
            })()"""), 5)
        nodes = session.wait_for("the tree after enabling the screen reader",
                                 lambda t: session.find("button", "Start Simulation", t))

        # Each control's element lies over the control as it is drawn, so
        # that touch exploration finds it under the finger.
        placed = browser.evaluate(WINDOW_ROOT + """
            (() => {
              const found = {};
              for (const e of windowRoot().querySelectorAll('button, input')) {
                const r = e.getBoundingClientRect();
                found[e.getAttribute('aria-label') || e.textContent] = [r.x, r.y, r.width, r.height];
              }
              return found;
            })()""")
        for name, point in (("Start Simulation", START), ("Stop Simulation", STOP), ("Right", RIGHT),
                            ("Duration(ms)", SPEED), ("About", ABOUT_MENU), ("Help", HELP_MENU)):
            x, y = session.wx + point[0], session.wy + point[1]
            r = placed.get(name)
            if not r or not (r[0] <= x < r[0] + r[2] and r[1] <= y < r[1] + r[3]):
                session.problems.append(f"the element of '{name}' at {r} does not lie over the control"
                                        f" drawn at {x},{y}")

        # What a screen reader finds in the idle main window.
        controls = [("button", "Start Simulation"), ("button", "Stop Simulation"),
                    ("button", "Increase Aura"), ("button", "Decrease Aura"),
                    ("radio", "Left"), ("radio", "Right"), ("spinbutton", "Duration(ms)"),
                    ("StaticText", "Vizmora Time=0 minutes."),
                    ("menuitem", "About"), ("menuitem", "Help"),
                    (PICTURE, "Photograph of the beach"), (PICTURE, "Aura animation")]
        print("main window, idle:")
        for role, name in controls:
            node = session.find(role, name, nodes)
            print("  " + (node.describe() if node else f"(missing) {role} '{name}'"))

        session.expect("Start is available while idle", "button", "Start Simulation", disabled=False)
        session.expect("Stop is unavailable while idle", "button", "Stop Simulation", disabled=True)
        session.expect("+ is unavailable while idle", "button", "Increase Aura", disabled=True)
        session.expect("- is unavailable while idle", "button", "Decrease Aura", disabled=True)
        session.expect("Left is checked", "radio", "Left", checked=True, disabled=False)
        session.expect("Right is not checked", "radio", "Right", checked=False, disabled=False)
        session.expect("the speed field holds 50", "spinbutton", "Duration(ms)", value="50")
        session.expect("the stage label is read as text", "StaticText", "Vizmora Time=0 minutes.")
        editable = [n for n in nodes if "Vizmora Time=" in n.value]
        if editable:
            session.problems.append("the stage label is a field: " + editable[0].describe())
        for name in ("About", "Help"):
            session.expect(f"the {name} menu", "menuitem", name)
        for name in ("Photograph of the beach", "Aura animation"):
            session.expect(f"the picture '{name}'", PICTURE, name)

        print("-- Start: Stop and + become available, Start and the sides do not")
        session.click(START)
        session.expect("Stop is available while running", "button", "Stop Simulation", disabled=False)
        session.expect("Start is unavailable while running", "button", "Start Simulation", disabled=True)
        session.expect("+ is available while running", "button", "Increase Aura", disabled=False)
        session.expect("Left is unavailable while running", "radio", "Left", disabled=True)

        print("-- Stop: back to idle")
        session.click(STOP)
        session.expect("Stop is unavailable after Stop", "button", "Stop Simulation", disabled=True)
        session.expect("Left is available after Stop", "radio", "Left", disabled=False)

        print("-- Right: the check moves")
        session.click(RIGHT)
        session.expect("Right is checked after a click", "radio", "Right", checked=True)
        session.expect("Left is not checked after Right", "radio", "Left", checked=False)

        print("-- a period typed into the speed field")
        session.click(SPEED)
        browser.key("Home", "Home", virtual=36)
        browser.key("End", "End", virtual=35, modifiers=8)
        browser.type_text("120")
        session.expect("the speed field follows typing", "spinbutton", "Duration(ms)", value="120")

        print("-- the About and Help texts")
        for menu, title in ((ABOUT_MENU, "About Vizmora simulator"), (HELP_MENU, "Help")):
            menu_window(browser, lambda: session.click(menu), title)

        def text_field(nodes, start):
            return next((n for n in nodes if n.role == "textbox" and n.value.startswith(start)), None)

        nodes = session.wait_for("the About and Help texts",
                                 lambda t: text_field(t, "Caution:") and text_field(t, "About my own migraine"))
        about = text_field(nodes, "Caution:")
        help_text = text_field(nodes, "About my own migraine")
        for node in (about, help_text):
            if node:
                print("  " + node.describe())
        if about and about.states.get("readonly") is not True:
            session.problems.append("the About text is not read-only: " + about.describe())
        if help_text and help_text.states.get("readonly") is True:
            session.problems.append("the Help text is read-only: " + help_text.describe())

        if session.problems:
            raise Failure("; ".join(session.problems))
    finally:
        browser.close()
        server.stop()


if __name__ == "__main__":
    main(run, __doc__)
