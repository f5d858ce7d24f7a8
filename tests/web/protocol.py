"""What the three protocol clients (devtools.py, bidi.py, webdriver.py)
share: the browser process each starts and ends, the wait for it to answer,
the screenshot as a Pillow image; for the two over a WebSocket, a command
and its answer among the events; for the two that speak WebDriver, input as
actions.py describes it."""

import base64
import io
import itertools
import json
import shutil
import subprocess
import time

from PIL import Image

import actions


class Client:
    engine = None
    # None, or HTML that a page must carry first for messages() to see its
    # console.
    console_script = None
    # The browser's (or its driver's) process, and a folder of its own that
    # goes with it.
    process = None
    profile = None

    def wait_started(self, what, ready, seconds=30):
        """ready()'s value once it has one; a process that ends first, or no
        answer within the time, is closed and raised as RuntimeError. An
        OSError from ready() counts as no answer yet."""
        deadline = time.monotonic() + seconds
        while True:
            try:
                value = ready()
            except OSError:
                value = None
            if value:
                return value
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError(f"{what} did not start")
            time.sleep(0.1)

    def end_session(self):
        """The protocol's own goodbye, before the process is ended."""

    def close(self):
        try:
            self.end_session()
        finally:
            if self.process is not None:
                self.process.terminate()
                try:
                    self.process.wait(10)
                except subprocess.TimeoutExpired:
                    self.process.kill()
            if self.profile:
                shutil.rmtree(self.profile, ignore_errors=True)

    def capture(self, x, y, width, height):
        """The protocol's screenshot, base64 PNG data, and whether it is
        clipped to the box already (width None: the whole viewport)."""
        raise NotImplementedError

    def screenshot(self, x=0, y=0, width=None, height=None):
        data, clipped = self.capture(x, y, width, height)
        image = Image.open(io.BytesIO(base64.b64decode(data))).convert("RGB")
        if width is None or clipped:
            return image
        return image.crop((round(x), round(y), round(x + width), round(y + height)))


class ActionsClient(Client):
    """A client whose input goes as WebDriver's actions, one input source
    at a time, through perform(source)."""

    def perform(self, source):
        raise NotImplementedError

    def move(self, x, y):
        self.perform(actions.pointer_move(x, y))

    def click(self, x, y):
        self.perform(actions.pointer_click(x, y))

    def press(self, key, shift=False):
        self.perform(actions.key_press(key, shift))

    def type_text(self, text):
        self.perform(actions.key_text(text))


class OverSocket:
    """Commands as JSON over self.socket, each answered by a message of its
    id; the events that come between go to event(message)."""

    socket = None

    def connect(self, socket):
        self.socket = socket
        self.ids = itertools.count(1)

    def event(self, message):
        pass

    def error(self, message):
        """What an answer says went wrong, or None."""
        raise NotImplementedError

    def send(self, method, **params):
        ident = next(self.ids)
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                error = self.error(message)
                if error:
                    raise RuntimeError(f"{method}: {error}")
                return message["result"]
            self.event(message)
