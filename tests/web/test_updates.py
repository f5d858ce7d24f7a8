#!/usr/bin/python3
"""New releases of the site reaching a browser that has it, in Chromium and
Firefox: a deploy caught half-way and one that answers the old .wasm under
the new name leave the page on its whole old version, reloaded or not; once
the deploy is whole, the open page says so in one line and changes
nothing, and the next reload brings the new version; the line's Update
button brings the next one at once; a version that comes while the page is
left for another site takes over when the page is opened again, and one
that comes before a return with Back (the back-forward cache) at that
return; an open page brought to the front, as an installed app is, hears of
a new version, and while a simulation runs only says so; in Chromium, the
site's storage cleared while the page is open and the host on a new
version: a reload brings the new version. Each time the page
runs one version whole (its .wasm checked against its page, the worker of
the same version) and no older version's cache is left once the new one
runs.

Usage: test_updates.py SITE_FOLDER [--engines chromium,firefox]
"""

import itertools
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webtest  # noqa: E402,F401  (first: it finds siteserver)
import engines  # noqa: E402
import siteserver  # noqa: E402
from releases import make_release, page_setting, program_files  # noqa: E402
from webtest import Failure, each_engine, engine_arguments, finish, wait_for  # noqa: E402

# A promise's outcome, read back by polling: the engines' evaluate() does not
# wait for promises.
SETTLE = """(() => {{ window.__settled = undefined;
    Promise.resolve().then(() => {expression}).then(value => {{ window.__settled = {{ value }}; }},
        error => {{ window.__settled = {{ error: String(error) }}; }}); return 0; }})()"""

WORKER_VERSION = """new Promise(resolve => {
    const controller = navigator.serviceWorker.controller;
    if (!controller) { resolve(null); return; }
    const channel = new MessageChannel();
    channel.port1.onmessage = event => resolve(event.data.version);
    controller.postMessage({ type: 'VERSION' }, [channel.port2]);
})"""

STATE = """({ state: document.documentElement.dataset.state || null,
    version: document.querySelector('script[src="loader.js"]')?.dataset.version || null,
    update: document.documentElement.dataset.update || null,
    notice: (n => n && !n.hidden && n.offsetWidth > 0 ? n.textContent.trim().replace(/\\s+/g, ' ') : null)(
        document.getElementById('update')),
    status: document.getElementById('status')?.textContent || '' })"""

LEFT = itertools.count(1)

BUTTON = """(b => { const r = b.getBoundingClientRect();
    return [r.x + r.width / 2, r.y + r.height / 2, r.width, r.height]; })(
    document.getElementById('take-update'))"""


def settle(browser, expression, seconds=30):
    browser.evaluate(SETTLE.format(expression=expression))
    # An outcome of no value is {}: it counts once it is there at all.
    outcome, = wait_for(f"{expression}: an answer", lambda: (lambda outcome: outcome is not None and [outcome])(
        browser.evaluate("window.__settled ?? null")), seconds)
    if "error" in outcome:
        raise Failure(f"{expression}: {outcome['error']}")
    return outcome.get("value")


def state(browser):
    try:
        return browser.evaluate(STATE)
    except RuntimeError:
        return {}  # between two documents


def wait_running(browser, version, seconds=90):
    """The page of that version with its program running, and its worker
    of the same version."""
    last = [{}]

    def running():
        seen = last[0] = state(browser)
        if seen.get("state") == "failed":
            raise Failure(f"the page failed: {seen['status']}")
        return seen.get("state") == "running" and seen
    seen = wait_for(f"version {version} running", running, seconds, detail=lambda: str(last[0]), every=0.2)
    if seen["version"] != version:
        raise Failure(f"the page runs version {seen['version']}, expected {version}")
    worker = settle(browser, WORKER_VERSION)
    if worker not in (None, version):
        raise Failure(f"the page runs {version}, its worker is {worker}")
    return seen


def leave(browser, go):
    """go() takes the browser to another document (a reload, a link);
    returns once the document it left no longer answers."""
    token = next(LEFT)
    browser.evaluate(f"window.__left = {token}, 0")
    go()

    def gone():
        try:
            return browser.evaluate("window.__left ?? null") != token
        except RuntimeError:
            return False  # between two documents
    wait_for("the document left", gone, 30)


def runs_alone(browser, version):
    """The new version running whole, and no older version's cache left."""
    wait_running(browser, version)
    check_caches(browser, version)


def cache_names(browser):
    return sorted(settle(browser, "caches.keys()"))


def check_caches(browser, version):
    names = cache_names(browser)
    if names != ["vizmora-simulator-" + version]:
        raise Failure(f"caches {names} while version {version} runs")


def wait_notice(browser, seconds=60, recheck=None):
    """The page's notice of a new version. With `recheck`, the worker's
    script is asked again every `recheck` seconds, as the page asks when
    shown and every hour: an install that failed on a file fetched while the
    host was not yet whole is tried again then, and must then succeed."""
    next_check = [time.monotonic() + (recheck or seconds)]

    def notice():
        seen = state(browser)
        if seen.get("notice"):
            return seen
        if recheck and time.monotonic() >= next_check[0]:
            check_update(browser)
            next_check[0] = time.monotonic() + recheck
        return None

    def workers():
        installs = settle(browser, "navigator.serviceWorker.getRegistration().then(r => "
                                   "({ installing: !!r.installing, waiting: !!r.waiting }))")
        return f"{state(browser)}, {installs}"
    return wait_for("a notice of the new version", notice, seconds, detail=workers, every=0.2)


def check_update(browser, seconds=60):
    """Asks the worker's script again, as the page does when shown, once an
    install begun before has ended: asked while the same script installs,
    the browser only hands back that install, which may still fail on the
    files it fetched before the host was whole."""
    wait_for("the install of a new version ended", lambda: not settle(
        browser, "navigator.serviceWorker.getRegistration().then(r => !!r.installing)"), seconds, every=0.2)
    settle(browser, "navigator.serviceWorker.getRegistration().then(r => r.update()).then(() => 0, () => 0)")


def deploy(release, served, only=None, skip=()):
    """Copies the release's files over the served folder (the old ones stay,
    as on most hosts): all, or those named, less those skipped."""
    for folder, _, files in os.walk(release):
        for name in files:
            path = os.path.relpath(os.path.join(folder, name), release)
            if (only is not None and path not in only) or path in skip:
                continue
            os.makedirs(os.path.dirname(os.path.join(served, path)), exist_ok=True)
            shutil.copyfile(os.path.join(release, path), os.path.join(served, path))


def run(name, site):
    print(f"== {name}", flush=True)
    scratch = tempfile.mkdtemp(prefix="vizmora-updates-")
    releases = [make_release(site, os.path.join(scratch, f"release-{n}"), f"{n}.0.0.0-test")
                for n in range(1, 7)]
    versions = [page_setting(release, "version") for release in releases]
    served = os.path.join(scratch, "served")
    shutil.copytree(releases[0], served)
    server = siteserver.start(served)
    browser = engines.start(name, 1280, 1024)
    try:
        print("-- first visit, then a second: the worker serves the page", flush=True)
        browser.navigate(server.url)
        wait_running(browser, versions[0])
        settle(browser, "navigator.serviceWorker.ready")
        leave(browser, lambda: browser.evaluate("location.reload(), 0"))
        wait_running(browser, versions[0])
        if settle(browser, WORKER_VERSION) != versions[0]:
            raise Failure("the reloaded page is not served by its worker")

        print("-- a deploy half-done: the new page and scripts, no new .wasm", flush=True)
        new_program, new_wasm = program_files(releases[1])
        deploy(releases[1], served, skip={new_wasm})
        check_update(browser)
        leave(browser, lambda: browser.evaluate("location.reload(), 0"))
        wait_running(browser, versions[0])
        print("-- the old .wasm's bytes under the new name: still the old version", flush=True)
        shutil.copyfile(os.path.join(releases[0], program_files(releases[0])[1]), os.path.join(served, new_wasm))
        check_update(browser)
        leave(browser, lambda: browser.evaluate("location.reload(), 0"))
        seen = wait_running(browser, versions[0])
        if seen["notice"]:
            raise Failure(f"a version that is not whole is offered: {seen['notice']}")

        print("-- the deploy finished, the page open: a notice, nothing replaced", flush=True)
        deploy(releases[1], served, only={new_wasm})
        check_update(browser)
        seen = wait_notice(browser, recheck=10)
        if seen["version"] != versions[0] or seen["state"] != "running":
            raise Failure(f"the open page changed by itself: {seen}")
        if "new version" not in seen["notice"]:
            raise Failure(f"the notice says: {seen['notice']}")
        print("-- reloaded: the new version, whole, and the old cache gone", flush=True)
        leave(browser, lambda: browser.evaluate("location.reload(), 0"))
        runs_alone(browser, versions[1])

        print("-- the next release taken with the Update button", flush=True)
        deploy(releases[2], served)
        check_update(browser)
        wait_notice(browser)
        x, y, width, height = browser.evaluate(BUTTON)
        if width < 44 or height < 44:
            raise Failure(f"the Update button is {width} x {height} CSS px")
        leave(browser, lambda: browser.click(x, y))
        runs_alone(browser, versions[2])

        print("-- a release while a simulation runs: only the notice, even brought to the front", flush=True)
        browser.evaluate("document.dispatchEvent(new CustomEvent('vizmora-simulation', "
                         "{ detail: { running: true } })), 0")
        deploy(releases[3], served)
        browser.evaluate("document.dispatchEvent(new Event('visibilitychange')), 0")
        seen = wait_notice(browser)
        time.sleep(1)
        if state(browser).get("version") != versions[2]:
            raise Failure("a running simulation was replaced by itself")

        print("-- the page left for another site and opened again: the new version", flush=True)
        leave(browser, lambda: browser.navigate("about:blank"))
        browser.navigate(server.url)
        runs_alone(browser, versions[3])

        print("-- a release, then the page left and come back to with Back", flush=True)
        deploy(releases[4], served)
        check_update(browser)
        wait_notice(browser)
        leave(browser, lambda: browser.navigate("about:blank"))
        browser.evaluate("history.back(), 0")
        # The page Back brings again from the back-forward cache is the old
        # version, running: it has this long to see the new one and make
        # way for it, before the old one counts as still running.
        time.sleep(0.5)
        runs_alone(browser, versions[4])

        if name == "chromium":
            print("-- the site's storage cleared while it is open, the host on a new version", flush=True)
            browser.send("Storage.clearDataForOrigin", origin=server.url.rstrip("/"),
                         storageTypes="cache_storage")
            deploy(releases[5], served)
            leave(browser, lambda: browser.evaluate("location.reload(), 0"))
            # The new page may run a moment under the old worker, which
            # lets its files through, until the new worker takes over.
            deadline = time.monotonic() + 60
            while True:
                try:
                    wait_running(browser, versions[5])
                    break
                except Failure:
                    if time.monotonic() > deadline:
                        raise
                    time.sleep(0.5)
            check_caches(browser, versions[5])
    finally:
        browser.close()
        server.stop()
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"{name} PASS", flush=True)


def main():
    arguments = engine_arguments(__doc__, ("chromium", "firefox"), shots=False)
    _, failures = each_engine([(name, lambda name=name: run(name, arguments.site))
                               for name in arguments.engines.split(",")])
    finish(failures)


if __name__ == "__main__":
    main()
