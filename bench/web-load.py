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

By default as a phone is measured: Chromium's phone emulation (390 x 844 at
3 device pixels a CSS pixel, mobile, touch), the site over https (a
certificate made for the run, which Chromium is told to accept by its public
key's hash) so that Chromium asks for brotli as from a real host, and each
speed with the processor slowed 4 times (Emulation.setCPUThrottlingRate, as
page-speed tools emulate a mid-range phone) and not slowed. Besides the time
it gives the bytes the page received before the window (the transfer sizes
of what had finished arriving, headers included, from the page's Resource
Timing) and the time those take at the speed's rate, the floor no cleverness
in the page gets under.

--waterfall prints, for every first visit, what arrived when, when the
WebAssembly's compiling and instantiating ended (the page's calls of
WebAssembly.compileStreaming, compile and instantiate, watched) and when
Qt's first window element appeared and when the main window showed.
--profile FOLDER keeps a CPU profile of every first visit there (DevTools'
Profiler, 200 us sampling; open the .cpuprofile files in DevTools' Performance
panel); a build linked with --profiling-funcs names the WebAssembly's
functions in it.

Usage: web-load.py SITE_FOLDER [--runs N] [--speeds fast,slow] [--cpu 4,1]
                   [--kinds first,repeat,offline,update] [--no-phone] [--no-https]
                   [--waterfall] [--profile FOLDER]
--no-phone --no-https --cpu 1 --kinds first,repeat,update,offline measures as
this script did before the phone's terms: a desktop page over http.
This is a measurement, not a test: it judges nothing.
"""

import argparse
import json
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
            const windows = [...root.querySelectorAll('.qt-window')];
            if (windows.length && window.__marks && !('first qt window' in window.__marks))
                window.__marks['first qt window'] = performance.now();
            return windows.some(w => w.offsetWidth > 0
                && (w.querySelector('.window-name') || {}).textContent === 'Vizmora Simulator');
        };
        // When the page's WebAssembly calls start and end.
        const marks = window.__marks = {};
        const mark = (name, promise) => {
            marks[name + ' called'] ??= performance.now();
            promise.then(() => { marks[name + ' done'] ??= performance.now(); }, () => {});
            return promise;
        };
        for (const name of ['compileStreaming', 'compile', 'instantiateStreaming', 'instantiate']) {
            const original = WebAssembly[name];
            if (typeof original === 'function')
                WebAssembly[name] = function (...args) { return mark(name, original.apply(this, args)); };
        }
        const look = () => {
            if (shown()) {
                const now = performance.now();
                const entries = [...performance.getEntriesByType('navigation'),
                                 ...performance.getEntriesByType('resource')];
                window.__arrived = entries.map(e => ({
                    name: new URL(e.name).pathname, start: e.startTime, first: e.responseStart,
                    end: e.responseEnd, bytes: e.transferSize, body: e.encodedBodySize,
                    done: e.responseEnd > 0 && e.responseEnd <= now }));
                window.__firstWindow = now;
                return;
            }
            requestAnimationFrame(look);
        };
        requestAnimationFrame(look);
    })();"""

# Chromium's phone emulation, as in bench/web-phone.py and the phone tests.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "portraitPrimary", "angle": 0}}

# Long enough for the slow speed's first visit, whatever the page weighs.
TIMEOUT = 300


def throttle(browser, speed, offline=False):
    browser.send("Network.emulateNetworkConditions", offline=offline, latency=speed["latency"],
                 downloadThroughput=speed["down"], uploadThroughput=speed["up"])


def emulate(browser, setup):
    if setup.phone:
        browser.send("Emulation.setDeviceMetricsOverride", **PHONE)
        browser.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    browser.send("Emulation.setCPUThrottlingRate", rate=setup.cpu)


def visit(browser, url, timeout=TIMEOUT):
    """Milliseconds to the first window, or None when it never showed; and
    the time.monotonic() of the navigation's start (visit.began), what had
    arrived by then (visit.arrived) and the page's marks (visit.marks)."""
    visit.arrived, visit.marks = [], {}
    browser.send("Page.navigate", url="about:blank")
    visit.began = time.monotonic()
    if "errorText" in browser.send("Page.navigate", url=url):
        return None  # nothing answered: offline without a service worker
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = browser.evaluate("window.__firstWindow")
        if value is not None:
            visit.arrived = browser.evaluate("window.__arrived") or []
            visit.marks = browser.evaluate("window.__marks") or {}
            return value
        time.sleep(0.2)
    return None


class Setup:
    """How a set of visits is made: speed, processor, phone, https."""

    def __init__(self, speed, cpu, phone, tls, profile=None):
        self.speed, self.cpu, self.phone, self.tls = speed, cpu, phone, tls
        self.profile = profile  # a file to keep the first visit's CPU profile in

    def label(self):
        cpu = f"cpu /{self.cpu:g}" if self.cpu != 1 else "cpu as is"
        return f"{self.speed['label']}, {cpu}"


def run_kind(site, setup, kind, scratch, next_release):
    """The time to the window; what the page had received by then; for a
    repeat visit the requests that reached the host before it showed and
    within 3 s after."""
    served = os.path.join(scratch, "served")
    shutil.rmtree(served, ignore_errors=True)
    shutil.copytree(site, served)
    server = siteserver.start(served, tls=setup.tls and setup.tls[:2])
    arguments = [f"--ignore-certificate-errors-spki-list={setup.tls[2]}"] if setup.tls else []
    browser = Browser(arguments=arguments)
    outcome = {"time": None, "arrived": [], "marks": {}, "sent": None}
    try:
        browser.send("Network.enable")
        browser.send("Network.setCacheDisabled", cacheDisabled=False)
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=WATCH)
        emulate(browser, setup)
        throttle(browser, setup.speed)
        if setup.profile:
            browser.send("Profiler.enable")
            browser.send("Profiler.setSamplingInterval", interval=200)
            browser.send("Profiler.start")
        first = visit(browser, server.url)
        if setup.profile:
            with open(setup.profile, "w") as file:
                json.dump(browser.send("Profiler.stop")["profile"], file)
        outcome.update(time=first, arrived=visit.arrived, marks=visit.marks)
        if kind == "first" or first is None:
            return outcome
        outcome["time"] = None
        # A moment for a service worker to finish keeping the site after
        # the first visit, as between two visits of a person.
        time.sleep(5)
        if kind == "offline":
            server.stop()
            throttle(browser, setup.speed, offline=True)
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
        outcome.update(time=shown, arrived=visit.arrived, marks=visit.marks)
        if shown is None:
            return outcome
        window_at = visit.began + shown / 1000
        # What comes after the window (the worker's check, a new release's
        # files) is given too, once the page has had a moment for it.
        time.sleep(3)
        outcome["sent"] = [dict(r, before=r["time"] <= window_at) for r in server.requests[marker:]]
        return outcome
    finally:
        browser.close()
        server.stop()


def received(outcome):
    """Bytes the page had received, headers included, when the window
    showed."""
    return sum(e["bytes"] for e in outcome["arrived"] if e["done"])


def print_waterfall(number, outcome):
    print(f"{'':29} run {number} waterfall (ms from navigation: asked, first byte, last byte; bytes):")
    for e in sorted(outcome["arrived"], key=lambda e: e["start"]):
        late = "" if e["done"] else " (after the window)"
        print(f"{'':33} {e['start']:7.0f} {e['first']:7.0f} {e['end']:7.0f}  {e['bytes']:>9} B"
              f"  {e['name']}{late}")
    for name, at in sorted(outcome["marks"].items(), key=lambda item: item[1]):
        print(f"{'':33} {at:7.0f}  {name}")
    print(f"{'':33} {outcome['time']:7.0f}  main window shown", flush=True)


def main():
    parser = argparse.ArgumentParser(description="Time to the first window of the browser page.")
    parser.add_argument("site")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--speeds", default="fast,slow")
    parser.add_argument("--cpu", default="4,1",
                        help="processor slowdowns to measure at, comma-separated (1: as it is)")
    parser.add_argument("--kinds", default="first,repeat,offline",
                        help="of first, repeat, update, offline")
    parser.add_argument("--phone", action=argparse.BooleanOptionalAction, default=True,
                        help="Chromium's phone emulation, 390 x 844 with touch (default)")
    parser.add_argument("--https", action=argparse.BooleanOptionalAction, default=True,
                        help="serve over https with a certificate made for the run (default)")
    parser.add_argument("--waterfall", action="store_true",
                        help="print what arrived when in every first visit")
    parser.add_argument("--profile", metavar="FOLDER",
                        help="keep a CPU profile of every first visit in FOLDER")
    options = parser.parse_args()
    scratch = tempfile.mkdtemp(prefix="vizmora-load-")
    next_release = make_release(options.site, os.path.join(scratch, "next"), "99.0.0.0-bench")
    tls = siteserver.make_certificate(scratch) if options.https else None
    sizes = {}
    for name in program_files(options.site):
        path = os.path.join(options.site, name)
        sizes[name] = [os.path.getsize(p) if os.path.exists(p) else None
                       for p in (path, path + ".br", path + ".gz")]
    print(f"site: {os.path.abspath(options.site)}; sizes (raw, br, gz): {sizes}")
    print(f"page: {'phone 390 x 844, touch' if options.phone else 'desktop'};"
          f" served over {'https' if options.https else 'http'}; {options.runs} runs each in fresh browsers",
          flush=True)
    for speed_name in options.speeds.split(","):
        speed = SPEEDS[speed_name]
        for cpu in (float(c) for c in options.cpu.split(",")):
            for kind in options.kinds.split(","):
                outcomes = []
                for number in range(1, options.runs + 1):
                    profile = None
                    if options.profile and kind == "first":
                        os.makedirs(options.profile, exist_ok=True)
                        profile = os.path.join(options.profile,
                                               f"{speed_name}-cpu{cpu:g}-{number}.cpuprofile")
                    setup = Setup(speed, cpu, options.phone, tls, profile)
                    outcomes.append(run_kind(options.site, setup, kind, scratch, next_release))
                times = [o["time"] for o in outcomes]
                shown = [t for t in times if t is not None]
                runs = ", ".join("never" if t is None else f"{t / 1000:.2f}" for t in times)
                median = f"{statistics.median(shown) / 1000:.2f} s" if len(shown) == len(times) else "no window"
                print(f"{setup.label():32} {kind:8} median {median:10} runs: {runs}", flush=True)
                counts = [received(o) for o in outcomes if o["time"] is not None]
                if counts:
                    floor = statistics.median(counts) / speed["down"]
                    print(f"{'':29} received before the window: median {statistics.median(counts)} B"
                          f" (runs: {', '.join(str(c) for c in counts)}),"
                          f" {floor:.2f} s at {speed['label'].split(',')[0]}", flush=True)
                for number, outcome in enumerate(outcomes, 1):
                    sent = outcome["sent"]
                    if sent is not None:
                        before = [r for r in sent if r["before"]]
                        listed = ", ".join(f"{r['path']} {r['status']} {r['bytes']} B" for r in before) or "none"
                        after = [r for r in sent if not r["before"]]
                        print(f"{'':29} run {number}: before the window {sum(r['bytes'] for r in before)} bytes"
                              f" of content ({listed}); within 3 s after it {len(after)} requests,"
                              f" {sum(r['bytes'] for r in after)} bytes"
                              f" ({', '.join(sorted({r['path'] for r in after})[:4])}...)", flush=True)
                    if options.waterfall and kind == "first" and outcome["time"] is not None:
                        print_waterfall(number, outcome)
    shutil.rmtree(scratch, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
