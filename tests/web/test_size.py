#!/usr/bin/python3
"""The weight of the browser page: what a compressing host sends for
everything the page loads stays under its limit, and every file worth
compressing carries its brotli and gzip copies, which unpack to the file.

The page is loaded in headless Chromium from scripts/lib/siteserver.py; the
files counted are the ones the server was asked for until the main window
has shown and no further request has come for a while (the page's and its
service worker's alike). Each counts once, at the smaller of its .br and .gz
copies, or as it is when it has none. Nothing here is timed.

Usage: test_size.py SITE_FOLDER
"""

import gzip
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402,F401  (first: it finds siteserver)
import siteserver  # noqa: E402
from devtools import Browser  # noqa: E402
from webtest import Failure, wait_for  # noqa: E402

# Bytes, in decimal megabytes: a page that a phone's connection brings in a
# few seconds sends at most 4.5 MB, and aims for 4. The count includes what
# the service worker keeps beside the page (icons, licence texts).
LIMIT = 4_500_000
AIM = 4_000_000
# What the site's build compresses (packaging/web/Precompress.cmake).
COMPRESSED_TYPES = {".wasm", ".js", ".mjs", ".html", ".css", ".json", ".webmanifest", ".svg",
                    ".txt", ".xml", ".ico", ".map", ".ttf", ".otf"}
SMALLEST = 1024

WINDOW_SHOWN = """
    (() => {
        const host = document.querySelector('#qt-shadow-container');
        const root = host && host.shadowRoot ? host.shadowRoot : document;
        return [...root.querySelectorAll('.qt-window')].some(w =>
            w.offsetWidth > 0 && (w.querySelector('.window-name') || {}).textContent === 'Vizmora Simulator');
    })()"""


def unbrotli(path):
    brotli = shutil.which("brotli")
    if brotli is None:
        raise Failure("the brotli program is needed to check the .br copies")
    return subprocess.run([brotli, "-d", "-c", path], check=True, capture_output=True).stdout


def check_copies(site):
    """Every file worth compressing has both copies, and they hold it."""
    checked = 0
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            if os.path.splitext(name)[1].lower() not in COMPRESSED_TYPES or os.path.getsize(path) < SMALLEST:
                continue
            with open(path, "rb") as original:
                content = original.read()
            for suffix, unpack in ((".gz", lambda p: gzip.open(p).read()), (".br", unbrotli)):
                if not os.path.isfile(path + suffix):
                    raise Failure(f"{os.path.relpath(path, site)} has no {suffix} copy")
                if unpack(path + suffix) != content:
                    raise Failure(f"{os.path.relpath(path, site)}{suffix} does not unpack to the file")
            checked += 1
    if checked == 0:
        raise Failure("no file of the site was found to compress")
    print(f"-- {checked} files carry .br and .gz copies that unpack to them")


def loaded_files(site):
    """The paths the page asked the server for, with what it answered."""
    server = siteserver.start(site)
    browser = Browser()
    try:
        browser.send("Page.navigate", url=server.url)
        deadline = time.monotonic() + 180
        wait_for("the main window", lambda: browser.evaluate(WINDOW_SHOWN), 180,
                 detail=lambda: "console: " + " | ".join(browser.console[-5:]), every=0.25)
        # Whatever comes after the window (a service worker keeping the site)
        # counts too: wait until the requests stop coming.
        count, quiet_since = len(server.requests), time.monotonic()
        while time.monotonic() - quiet_since < 3 and time.monotonic() < deadline:
            time.sleep(0.25)
            if len(server.requests) != count:
                count, quiet_since = len(server.requests), time.monotonic()
        return list(server.requests)
    finally:
        browser.close()
        server.stop()


def counted_size(site, path):
    file = os.path.join(site, path.lstrip("/"))
    if os.path.isdir(file):
        file = os.path.join(file, "index.html")
    sizes = [os.path.getsize(file + s) for s in (".br", ".gz") if os.path.isfile(file + s)]
    return min(sizes) if sizes else os.path.getsize(file), os.path.getsize(file)


def main(argv):
    if len(argv) != 2:
        print(__doc__.split("Usage: ")[1], file=sys.stderr)
        return 2
    site = argv[1]
    try:
        check_copies(site)
        requests = loaded_files(site)
        missing = sorted({r["path"] for r in requests if r["status"] == 404} - {"/favicon.ico"})
        if missing:
            raise Failure("the page asked for files the site lacks: " + ", ".join(missing))
        paths = sorted({r["path"] for r in requests if r["status"] != 404})
        total = 0
        print(f"-- {'file':40} {'as it is':>12} {'compressed':>12}")
        for path in paths:
            compressed, raw = counted_size(site, path)
            total += compressed
            print(f"   {path:40} {raw:>12,} {compressed:>12,}")
        print(f"-- the page loads {total:,} bytes compressed ({total / 1e6:.2f} MB); the limit is "
              f"{LIMIT:,}, the aim {AIM:,} ({(total - AIM) / 1e6:+.2f} MB from it)")
        if total > LIMIT:
            raise Failure(f"the page weighs {total:,} bytes, above {LIMIT:,}")
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
