"""A small client of WebDriver BiDi as Firefox has it built in: starts a
headless Firefox of its own, opens a session over a WebSocket and drives its
one tab. No driver program in between."""

import base64
import io
import itertools
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading

import websocket
from PIL import Image

import actions


class Browser:
    engine = "firefox"
    # Its console reaches the driver through the protocol.
    console_script = None

    def __init__(self, width=1280, height=1024, executable="firefox-esr", preferences=None):
        self.profile = tempfile.mkdtemp(prefix="vizmora-firefox-")
        self.console = []
        self.socket = None
        # Firefox sets its recommended automation preferences itself once
        # remote control is on; these keep it off the closed network as well.
        with open(os.path.join(self.profile, "user.js"), "w") as prefs:
            for name, value in (("app.update.disabledForTesting", True),
                                ("browser.shell.checkDefaultBrowser", False),
                                ("datareporting.policy.dataSubmissionEnabled", False),
                                ("toolkit.telemetry.reportingpolicy.firstRun", False),
                                ("network.captive-portal-service.enabled", False),
                                ("network.connectivity-service.enabled", False),
                                *(preferences or {}).items()):
                prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        environment = dict(os.environ, MOZ_CRASHREPORTER_DISABLE="1")
        self.process = subprocess.Popen(
            [executable, "--headless", "--no-remote", "--profile", self.profile,
             f"--width={width}", f"--height={height}", "--remote-debugging-port=0", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=environment)
        address = self._listening_address()
        # Firefox refuses a connection that names an origin, as a web page's would.
        self.socket = websocket.create_connection(address + "/session", timeout=60,
                                                  suppress_origin=True)
        self.ids = itertools.count(1)
        self.send("session.new", capabilities={"alwaysMatch": {"acceptInsecureCerts": True}})
        self.context = self.send("browsingContext.getTree", maxDepth=0)["contexts"][0]["context"]
        self.send("session.subscribe", events=["log.entryAdded"])
        # Headless Firefox still counts its toolbars in the window size: the
        # page's own size is set directly, at one device pixel per CSS pixel.
        self.send("browsingContext.setViewport", context=self.context,
                  viewport={"width": width, "height": height}, devicePixelRatio=1)

    def _listening_address(self):
        found = {}

        def read():
            for line in self.process.stderr:
                match = re.search(r"WebDriver BiDi listening on (ws://\S+)", line)
                if match and "address" not in found:
                    found["address"] = match.group(1)
                    ready.set()
            ready.set()

        ready = threading.Event()
        # The reader keeps draining Firefox's messages so that it never
        # blocks on a full pipe.
        threading.Thread(target=read, daemon=True).start()
        if not ready.wait(60) or "address" not in found:
            self.close()
            raise RuntimeError("Firefox did not start its WebDriver BiDi server")
        return found["address"]

    def close(self):
        if self.socket:
            try:
                self.send("session.end")
            except Exception:
                pass
            self.socket.close()
            self.socket = None
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        shutil.rmtree(self.profile, ignore_errors=True)

    def send(self, method, **params):
        ident = next(self.ids)
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("method") == "log.entryAdded":
                entry = message["params"]
                text = entry.get("text") or ""
                self.console.append(text if entry.get("type") == "console" else "exception: " + text)
            if message.get("id") == ident:
                if message.get("type") == "error":
                    raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
                return message["result"]

    def navigate(self, url):
        self.send("browsingContext.navigate", context=self.context, url=url, wait="none")

    def evaluate(self, expression):
        # The value comes back through JSON, as plain data whatever its type.
        # An expression is run as it is, which a page's Content-Security-
        # Policy allows; statements go through the page's eval().
        for source in (f"JSON.stringify(({expression}\n)) ?? 'null'",
                       f"JSON.stringify((0, eval)({json.dumps(expression)})) ?? 'null'"):
            answer = self.send("script.evaluate", expression=source, awaitPromise=False,
                               target={"context": self.context})
            if answer["type"] != "exception" or "SyntaxError" not in str(answer["exceptionDetails"]):
                break
        if answer["type"] == "exception":
            raise RuntimeError(f"{expression}: {answer['exceptionDetails'].get('text')}")
        return json.loads(answer["result"]["value"])

    def screenshot(self, x=0, y=0, width=None, height=None):
        params = {"context": self.context, "origin": "viewport"}
        if width is not None:
            params["clip"] = {"type": "box", "x": x, "y": y, "width": width, "height": height}
        data = self.send("browsingContext.captureScreenshot", **params)["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def _perform(self, source):
        self.send("input.performActions", context=self.context, actions=[source])

    def move(self, x, y):
        self._perform(actions.pointer_move(x, y, origin="viewport"))

    def click(self, x, y):
        self._perform(actions.pointer_click(x, y, origin="viewport"))

    def press(self, key, shift=False):
        self._perform(actions.key_press(key, shift))

    def type_text(self, text):
        self._perform(actions.key_text(text))

    def messages(self):
        return list(self.console)
