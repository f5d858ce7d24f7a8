#!/usr/bin/python3
"""The page under the strict Content-Security-Policy that the host sends
(scripts/lib/siteserver.py, as docs/web-hosting.md asks), in Chromium,
Firefox and WebKitGTK: the warning, the main window styled by Qt's own style
sheet and the page's, Start, and the Help window, with not one
securitypolicyviolation event, from the page's first line on. Then, in
Chromium, a host whose policy forbids compiling WebAssembly: the page says
that the site's security settings stop it (no reload can help), and the
warning stays on, with nothing of the program shown.

Usage: test_csp.py SITE_FOLDER [SCREENSHOT_FOLDER] [--engines chromium,firefox,webkit]
WebKitGTK needs an X display: run it under scripts/with-display.
"""

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402  (first: it finds siteserver)
import engines  # noqa: E402
import siteserver  # noqa: E402
from warning import press_understood  # noqa: E402
from webtest import (HELP_MENU, START, Failure, each_engine, engine_arguments, finish,  # noqa: E402
                     menu_window, says, steady, wait_for)

# Put before everything else in the page; a file of the site, so that the
# policy lets it run. Violations bubble to the document from shadow trees.
WATCH = """window.__violations = [];
document.addEventListener('securitypolicyviolation', event => {
    window.__violations.push(event.violatedDirective + ' ' + (event.blockedURI || 'inline')
        + ' ' + (event.sourceFile || '') + ':' + event.lineNumber);
}, true);
"""

MAIN_WINDOW = webtest.window_at(running=True)

# What the style sheets and the styles Qt sets do, read back: the page's own
# (page.css) puts the panel over the screen, Qt's (in its shadow tree) clips
# its screen and sizes the titles, and Qt gives each title the program's
# font and the title bar the window's icon.
STYLES = """(() => {
    const host = document.querySelector('#qt-shadow-container');
    const tree = host && host.shadowRoot;
    const screen = tree && tree.querySelector('.qt-screen');
    const title = tree && tree.querySelector('.title-bar .window-name');
    return {
        page: getComputedStyle(document.getElementById('loading')).position,
        qt: screen ? getComputedStyle(screen).overflow : null,
        titles: title ? getComputedStyle(title).fontFamily : null,
        titleSize: title ? getComputedStyle(title).fontSize : null,
        icon: tree ? tree.querySelector('.title-bar .window-icon img')?.getAttribute('src')?.slice(0, 22) : null,
        elements: tree ? tree.querySelectorAll('style').length : null,
    };
})()"""

WARNING_SHOWN = """(() => {
    const panel = document.getElementById('loading');
    const button = document.getElementById('understood');
    return getComputedStyle(panel).display !== 'none' && !button.hidden && button.offsetWidth > 0
        && getComputedStyle(document.getElementById('screen')).opacity === '0';
})()"""



def watched_copy(site, into):
    """The site with the violation watch first in its page."""
    return webtest.site_with(site, into, '\n  <script src="csp-watch.js"></script>', {"csp-watch.js": WATCH})


def violations(browser):
    return browser.evaluate("window.__violations || ['the watch did not run']")


def check_runs(name, site, shots):
    print(f"-- {name}: the page runs whole under the policy", flush=True)
    server = siteserver.start(site)
    browser = engines.start(name, 1280, 1024)
    try:
        browser.navigate(server.url)
        wait_for("the main window", lambda: browser.evaluate(MAIN_WINDOW), 90, says(browser))
        if not browser.evaluate(WARNING_SHOWN):
            raise Failure("the program's window is out before the warning was read")
        press_understood(browser)
        # Taken once it holds still (webtest.steady()).
        x, y = steady(lambda: browser.evaluate(MAIN_WINDOW))
        styles = browser.evaluate(STYLES)
        if (styles["page"] != "absolute" or styles["qt"] != "hidden"
                or "DejaVu Sans" not in (styles["titles"] or "") or styles["titleSize"] != "14px"
                or styles["icon"] != "data:image/png;base64,"):
            raise Failure(f"style sheets not in force: {styles}")
        browser.click(x + START[0], y + START[1])
        menu_window(browser, lambda: browser.click(x + HELP_MENU[0], y + HELP_MENU[1]), "Help")
        if shots:
            browser.screenshot().save(os.path.join(shots, f"csp-{name}.png"))
        blocked = violations(browser)
        if blocked:
            raise Failure(f"the policy blocked: {blocked}")
        if not any(r["path"] == "/csp-watch.js" for r in server.requests):
            raise Failure("the violation watch was not loaded")
    finally:
        browser.close()
        server.stop()


def check_blocked(site, shots):
    print("-- chromium: a policy that forbids WebAssembly is said as such", flush=True)
    server = siteserver.start(site)
    server.policy = siteserver.POLICY.replace(" 'wasm-unsafe-eval'", "")
    browser = engines.start("chromium", 1280, 1024)
    try:
        browser.navigate(server.url)
        wait_for("the failure", lambda: browser.evaluate(
            "document.documentElement.dataset.state === 'failed'"), 60, says(browser))
        status = browser.evaluate("document.getElementById('status').textContent")
        if "security settings" not in status or "Reload" in status:
            raise Failure(f"a blocked program is said as: '{status}'")
        if not browser.evaluate(WARNING_SHOWN):
            raise Failure("the warning is not shown while the page cannot start")
        if shots:
            browser.screenshot().save(os.path.join(shots, "csp-blocked.png"))
    finally:
        browser.close()
        server.stop()


def main():
    arguments = engine_arguments(__doc__, engines.NAMES)
    with tempfile.TemporaryDirectory(prefix="vizmora-csp-") as scratch:
        site = watched_copy(arguments.site, scratch)
        checks = [(name, lambda name=name: check_runs(name, site, arguments.shots))
                  for name in arguments.engines.split(",")]
        checks.append(("chromium, blocked", lambda: check_blocked(site, arguments.shots)))
        _, failures = each_engine(checks)
    finish(failures)


if __name__ == "__main__":
    main()
