"""A small client of classic W3C WebDriver over HTTP, for WebKitGTK: starts
WebKitWebDriver, which starts WebKit's MiniBrowser in automation mode on the
X display of $DISPLAY (WebKitGTK has no headless mode), and drives its one
window."""

import json
import os
import socket
import subprocess
import time
import urllib.error
import urllib.request

from protocol import ActionsClient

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


def last_statement(source):
    """The script split before its last statement: after the last semicolon
    or closing brace outside brackets, strings and comments."""
    depth, cut, i, quote = 0, 0, 0, None
    while i < len(source):
        c = source[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == quote:
                quote = None
        elif source.startswith("//", i):
            i = source.find("\n", i)
            if i < 0:
                break
        elif source.startswith("/*", i):
            i = source.find("*/", i) + 1
            if i <= 0:
                break
        elif c in "'\"`":
            quote = c
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0 and c == "}" and source[i + 1:].strip():
                cut = i + 1
        elif c == ";" and depth == 0 and source[i + 1:].strip():
            cut = i + 1
        i += 1
    return source[:cut], source[cut:]


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser(ActionsClient):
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
        self.wait_started("WebKitWebDriver", lambda: self._request("GET", "/status") or True)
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

    def end_session(self):
        if self.session:
            try:
                self.command("DELETE", "")
            except (OSError, RuntimeError):
                pass
            self.session = None

    def navigate(self, url):
        self.command("POST", "/url", {"url": url})

    def evaluate(self, expression):
        # The script is run as the body of the driver's own function, which
        # a page's Content-Security-Policy allows (the page's eval() it may
        # not): the value of its last statement is returned.
        head, tail = last_statement(expression)
        for script in (f"{head}\nreturn JSON.stringify(({tail}\n)) ?? 'null';",
                       f"{expression}\nreturn 'null';"):
            try:
                return json.loads(self.command("POST", "/execute/sync", {"script": script, "args": []}))
            except RuntimeError as error:
                if "syntax" not in str(error).lower():
                    raise
        raise RuntimeError(f"cannot run: {expression}")

    def capture(self, x, y, width, height):
        # WebDriver has no clip: the whole viewport, cut by screenshot().
        return self.command("GET", "/screenshot"), False

    def perform(self, source):
        self.command("POST", "/actions", {"actions": [source]})

    def messages(self):
        return self.evaluate("window.__consoleMessages || []")
