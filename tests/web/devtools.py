"""A small client of Chromium's DevTools protocol: starts a headless Chromium
of its own, opens one page and sends it commands, mouse and key events."""

import base64
import io
import itertools
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

import websocket
from PIL import Image


# Windows virtual key codes, which Chromium's key events carry.
VIRTUAL_KEYS = {"Enter": 13, "Escape": 27, "Tab": 9, "End": 35, "Home": 36, "ArrowLeft": 37,
                "ArrowUp": 38, "ArrowRight": 39, "ArrowDown": 40, "Backspace": 8, "Delete": 46}
SHIFT = 8


class Browser:
    engine = "chromium"
    # Its console reaches the driver through the protocol.
    console_script = None

    def __init__(self, width=1280, height=1024, arguments=()):
        self.profile = tempfile.mkdtemp(prefix="vizmora-chromium-")
        # The machine's network is closed: no background connections, no
        # updates, no first-run pages.
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--hide-scrollbars", "--mute-audio",
             f"--window-size={width},{height}", f"--user-data-dir={self.profile}",
             "--remote-debugging-port=0", *arguments, "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or os.path.getsize(port_file) == 0:
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("Chromium did not start")
            time.sleep(0.1)
        port = open(port_file).read().split()[0]
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as answer:
            pages = [t for t in json.load(answer) if t["type"] == "page"]
        self.socket = websocket.create_connection(pages[0]["webSocketDebuggerUrl"], timeout=60)
        self.ids = itertools.count(1)
        self.console = []
        self.snapshot_chunks = []
        # Events a test asks to keep (method names), as they arrive.
        self.watched = set()
        self.events = []
        self.send("Runtime.enable")
        self.send("Page.enable")

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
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
            if message.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", a.get("description", "")))
                                             for a in message["params"]["args"]))
            elif message.get("method") == "HeapProfiler.addHeapSnapshotChunk":
                self.snapshot_chunks.append(message["params"]["chunk"])
            elif message.get("method") in self.watched:
                self.events.append(message)
            elif message.get("method") == "Runtime.exceptionThrown":
                self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:500])
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message["result"]

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def heap_snapshot(self):
        """The page's JavaScript heap, what can still be reached of it, in
        the heap snapshot format of Chromium's DevTools (JSON)."""
        self.snapshot_chunks = []
        self.send("HeapProfiler.enable")
        self.send("HeapProfiler.takeHeapSnapshot", reportProgress=False)
        snapshot = json.loads("".join(self.snapshot_chunks))
        self.snapshot_chunks = []
        return snapshot

    def screenshot(self, x=0, y=0, width=None, height=None):
        params = {"format": "png"}
        if width is not None:
            params["clip"] = {"x": x, "y": y, "width": width, "height": height, "scale": 1}
        data = self.send("Page.captureScreenshot", **params)["data"]
        return Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")

    def mouse(self, kind, x, y, buttons=0, button="none", count=0):
        self.send("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                  buttons=buttons, clickCount=count)

    def click(self, x, y):
        self.mouse("mouseMoved", x, y)
        self.mouse("mousePressed", x, y, buttons=1, button="left", count=1)
        self.mouse("mouseReleased", x, y, button="left", count=1)

    def key(self, key, code, text="", virtual=0, modifiers=0):
        down = {"type": "keyDown", "key": key, "code": code, "modifiers": modifiers,
                "windowsVirtualKeyCode": virtual, "nativeVirtualKeyCode": virtual}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key, code=code,
                  modifiers=modifiers, windowsVirtualKeyCode=virtual, nativeVirtualKeyCode=virtual)

    def type_text(self, text):
        for character in text:
            if character.isdigit():
                self.key(character, "Digit" + character, character, ord(character))
            else:
                self.key(character, "Key" + character.upper(), character, ord(character.upper()))

    def navigate(self, url):
        self.send("Page.navigate", url=url)

    def move(self, x, y):
        self.mouse("mouseMoved", x, y)

    def press(self, key, shift=False):
        self.key(key, key, "\r" if key == "Enter" else "", VIRTUAL_KEYS[key],
                 modifiers=SHIFT if shift else 0)

    def messages(self):
        # Console events arrive between answers: one round trip collects
        # those sent so far.
        self.send("Runtime.evaluate", expression="0")
        return list(self.console)
