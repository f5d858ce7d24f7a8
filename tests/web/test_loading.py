#!/usr/bin/python3
"""How the page loads, in headless Chromium, with a host that misbehaves on
purpose (scripts/lib/siteserver.py): a file missing, the .wasm cut short,
garbled, stalled, or another version's. Each gives its own message in the
page's words, and the page offers to try again; a stalled load, and one that
found another version's .wasm, tried again once the host is right, starts
the program. A page whose .wasm has gone from a host that moved on to a new
version says so, and trying again brings the new version. A .wasm served as
text/plain still loads, and is fetched once.

Usage: test_loading.py SITE_FOLDER [SCREENSHOT_FOLDER]
"""

import json
import os
import re
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402,F401  (first: it finds siteserver)
import siteserver  # noqa: E402
from devtools import Browser  # noqa: E402
from releases import make_release, page_setting, program_files, wasm_variant  # noqa: E402
from webtest import Failure, main, wait_for  # noqa: E402

# Each case: its name, the host's faults, how the .wasm is changed (garbled,
# or another version's), what the page must say in #status and in #details,
# whether the case also shows the download's progress (while it hangs), and
# whether a retry succeeds once the host answers right again.


def failures_of(program, wasm):
    return [
        ("qtloader.js missing", {"/qtloader.js": "missing"}, None,
         "could not load: its file qtloader.js is missing from this web site", "HTTP 404", False, False),
        ("program script missing", {"/" + program: "missing"}, None,
         f"could not load: its file {program} is missing from this web site", "HTTP 404", False, False),
        (".wasm missing", {"/" + wasm: "missing"}, None,
         f"could not load: its file {wasm} is missing from this web site", "HTTP 404", False, False),
        # The page's head starts the .wasm's download before loader.js counts
        # it: a break that comes first is said without how much had come.
        (".wasm cut short", {"/" + wasm: "truncate:300000"}, None,
         "The download of Vizmora Simulator broke off", wasm, False, False),
        (".wasm garbled", {}, "garbled",
         "Vizmora Simulator arrived damaged and cannot run. Reload the page", "CompileError", False, False),
        (".wasm of another version", {}, "other",
         "this web site holds parts of two different versions of it", "SHA-256", False, True),
        (".wasm stalled", {"/" + wasm: "stall:300000"}, None,
         "has stopped: nothing has arrived for 20 seconds. Check the connection and try again", wasm, True, True),
    ]


PROGRESS = re.compile(r"Loading\u2026 (\d+\.\d) MB of (\d+\.\d) MB")


class RecordingBrowser(Browser):
    """Keeps the address of every request the page makes."""

    def __init__(self):
        super().__init__()
        self.requests = {}
        receive = self.socket.recv

        def recording_receive():
            message = receive()
            if '"Network.requestWillBeSent"' in message:
                params = json.loads(message)["params"]
                self.requests[params["requestId"]] = params["request"]["url"]
            return message

        self.socket.recv = recording_receive
        self.send("Network.enable")


def page_state(browser):
    """The page's state and its status line (none before the page is there)."""
    return browser.evaluate(
        "[document.documentElement?.dataset.state, document.getElementById('status')?.textContent || '']")


def wait_for_state(browser, states, seconds):
    """The page's state once it is one of `states`, and the status line."""
    seen = [None, ""]

    def reached():
        seen[:] = page_state(browser)
        return seen[0] in states and tuple(seen)
    return wait_for(f"one of the states {sorted(states)}", reached, seconds, every=0.2, detail=lambda:
                    f"page still '{seen[0]}', saying '{seen[1]}'; console: " + " | ".join(browser.console[-5:]))


def visible(browser, element_id):
    return browser.evaluate(f"(e => !!e && !e.hidden && e.getClientRects().length > 0)"
                            f"(document.getElementById('{element_id}'))")


def changed_copy(site, into, change):
    """The site with its .wasm changed, and without the compressed copies
    that would be served in its place: 64 KiB of its code overwritten
    ("garbled"), or another build's module that compiles ("other")."""
    copy = os.path.join(into, change)
    shutil.copytree(site, copy)
    wasm = os.path.join(copy, program_files(site)[1])
    for suffix in (".br", ".gz"):
        if os.path.exists(wasm + suffix):
            os.remove(wasm + suffix)
    if change == "other":
        with open(wasm, "rb") as file:
            data = file.read()
        with open(wasm, "wb") as file:
            file.write(wasm_variant(data, "another version"))
        return copy
    size = os.path.getsize(wasm)
    with open(wasm, "r+b") as file:
        file.seek(size // 3)
        file.write(b"\xff" * 65536)
    return copy


def check_failure(site, changed_sites, shots, name, faults, change, says, details, hangs, retried):
    print("--", name, flush=True)
    served = changed_sites[change] if change else site
    server = siteserver.start(served, faults=faults)
    browser = Browser()
    try:
        browser.send("Page.navigate", url=server.url)
        progress = None
        if hangs:
            # While bytes arrive the page says how many, of the file's whole
            # size whatever the host's compression.
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                progress = PROGRESS.search(page_state(browser)[1])
                if progress and float(progress.group(1)) > 0:
                    break
                time.sleep(0.1)
            if shots:
                browser.screenshot().save(os.path.join(shots, "loading-progress.png"))
            whole = os.path.getsize(os.path.join(site, program_files(site)[1])) / 1e6
            if progress is None or progress.group(2) != f"{whole:.1f}" or float(progress.group(1)) <= 0:
                raise Failure(f"{name}: no progress of {whole:.1f} MB shown ({progress and progress.group(0)})")
        state, status = wait_for_state(browser, {"failed", "running"}, 60)
        shown_details = browser.evaluate("document.getElementById('details').textContent")
        if shots:
            browser.screenshot().save(os.path.join(shots, "loading-" + re.sub(r"\W+", "-", name).strip("-") + ".png"))
        if state != "failed" or says not in status:
            raise Failure(f"{name}: page '{state}' saying '{status}', expected '{says}'")
        if details not in shown_details:
            raise Failure(f"{name}: details '{shown_details}' lack '{details}'")
        if not visible(browser, "retry"):
            raise Failure(f"{name}: no way to try again is offered")
        if retried:
            server.set_faults({})
            if change:
                shutil.copyfile(os.path.join(site, program_files(site)[1]),
                                os.path.join(served, program_files(site)[1]))
            browser.evaluate("document.getElementById('retry').click()")
            state, status = wait_for_state(browser, {"failed", "running"}, 60)
            if state != "running":
                raise Failure(f"{name}: trying again once the host answers gives '{state}': '{status}'")
    finally:
        browser.close()
        server.stop()


def check_host_moved_on(site, scratch):
    print("-- the host moved on to a new version: said, and trying again brings it", flush=True)
    served = os.path.join(scratch, "moved-on")
    shutil.copytree(site, served)
    new = make_release(site, os.path.join(scratch, "new"), "2.0.0.0-test")
    wasm = program_files(site)[1]
    server = siteserver.start(served, faults={"/" + wasm: "missing"})
    browser = Browser()
    try:
        browser.send("Page.navigate", url=server.url)
        state, status = wait_for_state(browser, {"failed", "running"}, 60)
        if "is missing from this web site" not in status:
            raise Failure(f"a missing .wasm on a host of the same version is said as '{status}'")
        # The new version put up, the old one's compressed copies taken
        # down (they would be sent for the new files).
        for folder, _, names in os.walk(served):
            for name in names:
                if name.endswith((".br", ".gz")):
                    os.remove(os.path.join(folder, name))
        for folder, _, names in os.walk(new):
            for name in names:
                path = os.path.relpath(os.path.join(folder, name), new)
                shutil.copyfile(os.path.join(new, path), os.path.join(served, path))
        browser.evaluate("document.getElementById('retry').click()")
        state, status = wait_for_state(browser, {"failed"}, 60)
        if "A new version of Vizmora Simulator has been put on this web site" not in status:
            raise Failure(f"a host that moved on is said as '{status}'")
        browser.evaluate("document.getElementById('retry').click()")
        time.sleep(1)
        state, status = wait_for_state(browser, {"failed", "running"}, 60)
        version = browser.evaluate("document.querySelector('script[src=\"loader.js\"]').dataset.version")
        if state != "running" or version != page_setting(new, "version"):
            raise Failure(f"trying again gives version {version}, '{state}': '{status}'")
    finally:
        browser.close()
        server.stop()


def check_wasm_as_text(site):
    print("-- .wasm served as text/plain loads, fetched once", flush=True)
    server = siteserver.start(site, faults={"/" + program_files(site)[1]: "type:text/plain"})
    browser = RecordingBrowser()
    try:
        browser.send("Page.navigate", url=server.url)
        state, status = wait_for_state(browser, {"failed", "running"}, 90)
        if state != "running":
            raise Failure(f".wasm as text/plain: page '{state}' saying '{status}'")
        fetched = [url for url in browser.requests.values() if url.endswith(".wasm")]
        if len(fetched) != 1:
            raise Failure(f".wasm as text/plain fetched {len(fetched)} times: {fetched}")
    finally:
        browser.close()
        server.stop()


def run(site, shots=None):
    with tempfile.TemporaryDirectory(prefix="vizmora-changed-") as scratch:
        changed_sites = {change: changed_copy(site, scratch, change) for change in ("garbled", "other")}
        for case in failures_of(*program_files(site)):
            check_failure(site, changed_sites, shots, *case)
        check_host_moved_on(site, scratch)
    check_wasm_as_text(site)


if __name__ == "__main__":
    main(run, __doc__)
