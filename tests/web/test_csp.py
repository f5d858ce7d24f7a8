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

import argparse
import os
import shutil
import sys
import tempfile
import time
import traceback

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts", "lib"))
import engines  # noqa: E402
import siteserver  # noqa: E402
from webtest import Failure  # noqa: E402

# Put before everything else in the page; a file of the site, so that the
# policy lets it run. Violations bubble to the document from shadow trees.
WATCH = """window.__violations = [];
document.addEventListener('securitypolicyviolation', event => {
    window.__violations.push(event.violatedDirective + ' ' + (event.blockedURI || 'inline')
        + ' ' + (event.sourceFile || '') + ':' + event.lineNumber);
}, true);
"""

MAIN_WINDOW = """(() => {
    const host = document.querySelector('#qt-shadow-container');
    const root = host && host.shadowRoot ? host.shadowRoot : document;
    const main = [...root.querySelectorAll('.qt-window')]
        .find(w => w.querySelector('.window-name')?.textContent === 'Vizmora Simulator'
                   && w.offsetWidth > 0);
    const canvas = main && main.querySelector('canvas');
    if (!canvas || document.documentElement.dataset.state !== 'running')
        return null;
    const r = canvas.getBoundingClientRect();
    return [Math.round(r.x), Math.round(r.y)];
})()"""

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

HELP_MENU = (73, 8)
START = (107, 84)


def wait_for(browser, what, probe, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = probe()
        if value:
            return value
        time.sleep(0.2)
    status = browser.evaluate("document.getElementById('status')?.textContent")
    raise Failure(f"{what}: not within {seconds} s; the page says '{status}'")


def watched_copy(site, into):
    """The site with the violation watch first in its page."""
    copy = os.path.join(into, "site")
    shutil.copytree(site, copy)
    with open(os.path.join(copy, "csp-watch.js"), "w", encoding="utf-8") as script:
        script.write(WATCH)
    page = os.path.join(copy, "index.html")
    with open(page, encoding="utf-8") as original:
        html = original.read()
    html = html.replace("<head>", '<head>\n  <script src="csp-watch.js"></script>', 1)
    with open(page, "w", encoding="utf-8") as changed:
        changed.write(html)
    for suffix in (".br", ".gz"):
        if os.path.exists(page + suffix):
            os.remove(page + suffix)
    return copy


def violations(browser):
    return browser.evaluate("window.__violations || ['the watch did not run']")


def check_runs(name, site, shots):
    print(f"-- {name}: the page runs whole under the policy", flush=True)
    server = siteserver.start(site)
    browser = engines.start(name, 1280, 1024)
    try:
        browser.navigate(server.url)
        x, y = wait_for(browser, "the main window", lambda: browser.evaluate(MAIN_WINDOW), 90)
        if not browser.evaluate(WARNING_SHOWN):
            raise Failure("the program's window is out before the warning was read")
        understood = browser.evaluate("""(() => {
            const r = document.getElementById('understood').getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2]; })()""")
        browser.click(*understood)
        wait_for(browser, "the warning read away", lambda: browser.evaluate(
            "getComputedStyle(document.getElementById('loading')).display === 'none'"), 10)
        # WebKit shows the window first some pixels off its place and moves
        # it there a moment later: it is taken once it holds still.
        deadline = time.monotonic() + 5
        while time.monotonic() < deadline:
            time.sleep(0.3)
            again = browser.evaluate(MAIN_WINDOW)
            if again == [x, y]:
                break
            x, y = again or (x, y)
        styles = browser.evaluate(STYLES)
        if (styles["page"] != "absolute" or styles["qt"] != "hidden"
                or "DejaVu Sans" not in (styles["titles"] or "") or styles["titleSize"] != "14px"
                or styles["icon"] != "data:image/png;base64,"):
            raise Failure(f"style sheets not in force: {styles}")
        browser.click(x + START[0], y + START[1])
        browser.click(x + HELP_MENU[0], y + HELP_MENU[1])
        time.sleep(0.3)
        browser.press("ArrowDown")
        browser.press("Enter")
        wait_for(browser, "the help window", lambda: browser.evaluate(
            MAIN_WINDOW.replace("'Vizmora Simulator'", "'Help'")), 10)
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
        wait_for(browser, "the failure", lambda: browser.evaluate(
            "document.documentElement.dataset.state === 'failed'"), 60)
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
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("site")
    parser.add_argument("shots", nargs="?")
    parser.add_argument("--engines", default=",".join(engines.NAMES))
    arguments = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="vizmora-csp-") as scratch:
        site = watched_copy(arguments.site, scratch)
        checks = [(name, lambda name=name: check_runs(name, site, arguments.shots))
                  for name in arguments.engines.split(",")]
        checks.append(("chromium, blocked", lambda: check_blocked(site, arguments.shots)))
        for name, check in checks:
            # A browser that breaks off (its driver's fault) gets one more
            # session; a failed check is never run again.
            for attempt in (1, 2):
                try:
                    check()
                except Failure as failure:
                    print(f"FAIL: {name}: {failure}", flush=True)
                    failures.append(name)
                except Exception:
                    traceback.print_exc()
                    if attempt == 1:
                        continue
                    failures.append(name)
                break
    if failures:
        sys.exit("FAIL: " + ", ".join(failures))
    print("PASS")


if __name__ == "__main__":
    main()
