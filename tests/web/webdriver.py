"""A small client of classic W3C WebDriver over HTTP, for WebKitGTK: starts
WebKitWebDriver, which starts WebKit's MiniBrowser in automation mode on the
X display of $DISPLAY (WebKitGTK has no headless mode), and drives its one
window."""

import base64
import io
import json
import os
import socket
import subprocess
import time
import urllib.error
import urllib.request

from PIL import Image

import actions

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"

# WebKit has no console API for a driver: a page that wants its console
# messages read puts this script first. It keeps the texts, which
# messages() then reads back.
CONSOLE_SCRIPT = """<script>
(() => {
  const kept = window.__consoleMessages = [];
  const text = value => {
    if (typeof value === 'string') return value;
    try { return value instanceof Error ? String(value) : JSON.stringify(value) ?? String(value); }
    catch (error) { return String(value); }
  };
  for (const level of ['log', 'info', 'warn', 'error', 'debug']) {
    const original = console[level].bind(console);
    console[level] = (...args) => { kept.push(args.map(text).join(' ')); original(...args); };
  }
  addEventListener('error', event => kept.push('exception: ' + event.message));
  addEventListener('unhandledrejection', event => kept.push('exception: ' + text(event.reason)));
})();
</script>"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser:
    engine = "webkit"
    console_script = CONSOLE_SCRIPT

    def __init__(self, width=1280, height=1024, executable="WebKitWebDriver", binary=MINIBROWSER):
        if not os.environ.get("DISPLAY"):
            raise RuntimeError("WebKitGTK needs an X display (run under scripts/with-display)")
        self.session = None
        port = free_port()
        self.base = f"http://127.0.0.1:{port}"
        self.process = subprocess.Popen([executable, f"--port={port}"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 30
        while True:
            try:
                self._request("GET", "/status")
                break
            except (OSError, urllib.error.URLError):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.close()
                    raise RuntimeError("WebKitWebDriver did not start")
                time.sleep(0.1)
        capabilities = {"webkitgtk:browserOptions": {"binary": binary, "args": ["--automation"]},
                        # Navigation returns at once: the test itself waits
                        # for what it needs.
                        "pageLoadStrategy": "none"}
        answer = self._request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.session = "/session/" + answer["sessionId"]
        self._fit_viewport(width, height)

    def _fit_viewport(self, width, height):
        # The window's size includes what the browser draws around the page,
        # and a busy X server applies a new size some time after the command
        # has returned. Once the sizes hold still, the window grows by the
        # difference, until the page has its size: the program must start
        # in the final one.
        self.command("POST", "/window/rect", {"x": 0, "y": 0, "width": width, "height": height})
        deadline = time.monotonic() + 20
        previous = None
        while True:
            inner_w, inner_h = self.evaluate("[window.innerWidth, window.innerHeight]")
            if (inner_w, inner_h) == (width, height):
                return
            if time.monotonic() > deadline:
                raise RuntimeError(f"WebKit's page stays {inner_w} x {inner_h}, not {width} x {height}")
            rect = self.command("GET", "/window/rect")
            now = (inner_w, inner_h, rect["width"], rect["height"])
            if now == previous:
                self.command("POST", "/window/rect", {"width": rect["width"] + width - inner_w,
                                                      "height": rect["height"] + height - inner_h})
                previous = None
            else:
                previous = now
            time.sleep(0.2)

    def _request(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as answer:
                return json.load(answer)["value"]
        except urllib.error.HTTPError as error:
            try:
                value = json.load(error)["value"]
                detail = f"{value.get('error')}: {value.get('message')}"
            except (ValueError, KeyError, AttributeError):
                detail = str(error)
            raise RuntimeError(f"{method} {path}: {detail}") from None

    def command(self, method, path, body=None):
        return self._request(method, self.session + path, body)

    def close(self):
        if self.session:
            try:
                self.command("DELETE", "")
            except (OSError, RuntimeError):
                pass
            self.session = None
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()

    def navigate(self, url):
        self.command("POST", "/url", {"url": url})

    def evaluate(self, expression):
        # An expression is run as it is, which a page's Content-Security-
        # Policy allows; statements go through the page's eval().
        try:
            value = self.command("POST", "/execute/sync", {
                "script": f"return JSON.stringify(({expression}\n)) ?? 'null';", "args": []})
        except RuntimeError as error:
            if "SyntaxError" not in str(error) and "syntax" not in str(error).lower():
                raise
            value = self.command("POST", "/execute/sync", {
                "script": "return JSON.stringify((0, eval)(arguments[0])) ?? 'null';",
                "args": [expression]})
        return json.loads(value)

    def screenshot(self, x=0, y=0, width=None, height=None):
        # WebDriver has no clip: the whole viewport, cut here.
        data = self.command("GET", "/screenshot")
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        if width is None:
            return image
        return image.crop((round(x), round(y), round(x + width), round(y + height)))

    def _perform(self, source):
        self.command("POST", "/actions", {"actions": [source]})

    def move(self, x, y):
        self._perform(actions.pointer_move(x, y))

    def click(self, x, y):
        self._perform(actions.pointer_click(x, y))

    def press(self, key, shift=False):
        self._perform(actions.key_press(key, shift))

    def type_text(self, text):
        self._perform(actions.key_text(text))

    def messages(self):
        return self.evaluate("window.__consoleMessages || []")
