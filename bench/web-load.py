#!/usr/bin/python3
"""The time from navigation to the first window of the browser page, in
headless Chromium under its network throttling, with the site served as a
compressing host serves it (scripts/lib/siteserver.py).

For each speed: a first visit with an empty cache, then repeat visits with
what the browser kept, then visits with the network gone (Chromium told it
is offline, the server stopped and the browser's HTTP cache emptied), which
only the service worker can answer.
A repeat visit also comes with a new release on the host ("update": the
service worker's check for it happens while the page opens), to show that
the check costs the window nothing. For repeat visits the requests that
reached the host before the window showed are listed with their bytes.
Each kind runs --runs times in fresh browsers; the median is printed with
every run.

The time is taken inside the page: a script that runs before the page's own
looks for the main window at every animation frame and keeps
performance.now() (milliseconds since navigation started) when it first
shows in Qt's shadow tree.

Usage: web-load.py SITE_FOLDER [--runs N] [--speeds fast,slow]
This is a measurement, not a test: it judges nothing.
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
sys.path.insert(0, os.path.join(HERE, "..", "scripts", "lib"))
import siteserver  # noqa: E402
from devtools import Browser  # noqa: E402
from releases import make_release, program_files  # noqa: E402

# Throughput in bytes per second, latency in milliseconds.
SPEEDS = {
    "fast": {"label": "9 Mbit/s, 60 ms", "down": 9e6 / 8, "up": 9e6 / 8, "latency": 60},
    "slow": {"label": "1.6 Mbit/s, 150 ms", "down": 1.6e6 / 8, "up": 0.75e6 / 8, "latency": 150},
}

WATCH = """
    (() => {
        const shown = () => {
            const host = document.querySelector('#qt-shadow-container');
            const root = host && host.shadowRoot ? host.shadowRoot : document;
            return [...root.querySelectorAll('.qt-window')].some(w => w.offsetWidth > 0
                && (w.querySelector('.window-name') || {}).textContent === 'Vizmora Simulator');
        };
        const look = () => {
            if (shown()) { window.__firstWindow = performance.now(); return; }
            requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    })();"""

# Long enough for the slow speed's first visit, whatever the page weighs.
TIMEOUT = 300


def throttle(browser, speed, offline=False):
    browser.send("Network.emulateNetworkConditions", offline=offline, latency=speed["latency"],
                 downloadThroughput=speed["down"], uploadThroughput=speed["up"])


def visit(browser, url, timeout=TIMEOUT):
    """Milliseconds to the first window, or None when it never showed; and
    the time.monotonic() of the navigation's start."""
    browser.send("Page.navigate", url="about:blank")
    visit.began = time.monotonic()
    if "errorText" in browser.send("Page.navigate", url=url):
        return None  # nothing answered: offline without a service worker
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = browser.evaluate("window.__firstWindow")
        if value is not None:
            return value
        time.sleep(0.2)
    return None


def run_kind(site, speed, kind, scratch, next_release):
    """The time to the window, and for a repeat visit the requests that
    reached the host before it showed."""
    served = os.path.join(scratch, "served")
    shutil.rmtree(served, ignore_errors=True)
    shutil.copytree(site, served)
    server = siteserver.start(served)
    browser = Browser()
    try:
        browser.send("Network.enable")
        browser.send("Network.setCacheDisabled", cacheDisabled=False)
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        throttle(browser, speed)
        first = visit(browser, server.url)
        if kind == "first" or first is None:
            return first, None
        # A moment for a service worker to finish keeping the site after
        # the first visit, as between two visits of a person.
        time.sleep(5)
        if kind == "offline":
            server.stop()
            throttle(browser, speed, offline=True)
            # The browser's HTTP cache emptied (the service worker's cache
            # is storage of the site's, and stays): whatever shows now came
            # from the service worker.
            browser.send("Network.clearBrowserCache")
        if kind == "update":
            shutil.rmtree(served)
            shutil.copytree(next_release, served)
        marker = len(server.requests)
        # Offline, everything is at hand or nothing comes: no need to wait
        # as long as for the network.
        shown = visit(browser, server.url, 60 if kind == "offline" else TIMEOUT)
        if shown is None:
            return None, None
        window_at = visit.began + shown / 1000
        # What comes after the window (the worker's check, a new release's
        # files) is given too, once the page has had a moment for it.
        time.sleep(3)
        return shown, [dict(r, before=r["time"] <= window_at) for r in server.requests[marker:]]
    finally:
        browser.close()
        server.stop()


def main():
    parser = argparse.ArgumentParser(description="Time to the first window of the browser page.")
    parser.add_argument("site")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--speeds", default="fast,slow")
    parser.add_argument("--kinds", default="first,repeat,update,offline")
    options = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="vizmora-load-")
    next_release = make_release(options.site, os.path.join(scratch, "next"), "99.0.0.0-bench")
    sizes = {}
    for name in program_files(options.site):
        path = os.path.join(options.site, name)
        sizes[name] = [os.path.getsize(p) if os.path.exists(p) else None
                       for p in (path, path + ".br", path + ".gz")]
    print(f"site: {os.path.abspath(options.site)}; sizes (raw, br, gz): {sizes}")
    for speed_name in options.speeds.split(","):
        speed = SPEEDS[speed_name]
        for kind in options.kinds.split(","):
            outcomes = [run_kind(options.site, speed, kind, scratch, next_release)
                        for _ in range(options.runs)]
            times = [t for t, _ in outcomes]
            shown = [t for t in times if t is not None]
            runs = ", ".join("never" if t is None else f"{t / 1000:.2f}" for t in times)
            median = f"{statistics.median(shown) / 1000:.2f} s" if len(shown) == len(times) else "no window"
            print(f"{speed['label']:20} {kind:8} median {median:10} runs: {runs}", flush=True)
            for number, (_, sent) in enumerate(outcomes, 1):
                if sent is not None:
                    before = [r for r in sent if r["before"]]
                    listed = ", ".join(f"{r['path']} {r['status']} {r['bytes']} B" for r in before) or "none"
                    after = [r for r in sent if not r["before"]]
                    print(f"{'':29} run {number}: before the window {sum(r['bytes'] for r in before)} bytes"
                          f" of content ({listed}); within 3 s after it {len(after)} requests,"
                          f" {sum(r['bytes'] for r in after)} bytes"
                          f" ({', '.join(sorted({r['path'] for r in after})[:4])}...)", flush=True)
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
