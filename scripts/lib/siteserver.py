#!/usr/bin/python3
"""Serves the browser build's site folder on 127.0.0.1 as a compressing
static host does: the precompressed FILE.br or FILE.gz beside a file when the
browser accepts that encoding, WebAssembly as application/wasm so that the
browser compiles it while it arrives, and a Content-Length on every answer;
with the headers docs/web-hosting.md asks a host for: the strict
Content-Security-Policy, nosniff, and Cache-Control (no-cache for the page
and every file named as it always is, immutable for a file whose name
carries its content's hash).

For the browser tests it can also misbehave on purpose, per path:
    {"/path": "missing"}      404, as if the file were not there
    {"/path": "truncate:N"}   the full Content-Length, then only N bytes and
                              the connection closed
    {"/path": "stall:N"}      N bytes, then nothing, the connection held open
    {"/path": "type:MIME"}    that Content-Type instead of the right one

Use from Python (sys.path holding this folder):
    server = siteserver.start(folder)          # port 0: any free port
    server.url                                 # "http://127.0.0.1:PORT/"
    server.set_faults({"/qtloader.js": "missing"})
    server.policy = None   # no Content-Security-Policy header
    server.requests     # what was asked for: path, status, encoding, bytes sent,
                        # time (time.monotonic())
    server.stop()       # closes every connection: later requests fail
    siteserver.start(folder, tls=(certificate, key))   # https://127.0.0.1:PORT/
    certificate, key, spki = siteserver.make_certificate(folder)
                        # a certificate of its own for 127.0.0.1 (openssl),
                        # and its SPKI hash for Chromium's
                        # --ignore-certificate-errors-spki-list

From the shell: siteserver.py FOLDER [PORT]
"""

import base64
import email.utils
import hashlib
import http.server
import mimetypes
import os
import re
import select
import socket
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

# Types a host must get right; mimetypes knows the rest, or not all of these
# on every system.
TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".mjs": "text/javascript",
    ".html": "text/html; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".ico": "image/x-icon",
    ".ttf": "font/ttf",
    ".txt": "text/plain; charset=utf-8",
}

# In the order the server prefers them: brotli's copies are the smaller.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))

CHUNK = 64 * 1024

# What the page needs and no more; frame-ancestors and base-uri are the parts
# a page's own <meta> cannot set.
POLICY = ("default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
          "img-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; "
          "frame-ancestors 'none'; base-uri 'none'; form-action 'none'")

# vizmora-simulator.0123456789abcdef.wasm: a name that changes with the content.
HASHED_NAME = re.compile(r"\.[0-9a-f]{16}\.[a-z]+$")


def cache_control(path):
    if HASHED_NAME.search(path):
        return "public, max-age=31536000, immutable"
    return "no-cache"


def content_type(path):
    extension = os.path.splitext(path)[1].lower()
    if extension in TYPES:
        return TYPES[extension]
    guessed, _ = mimetypes.guess_type(path)
    return guessed or "application/octet-stream"


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (q above zero)."""
    allowed = {}
    for item in (header or "").split(","):
        parts = [p.strip() for p in item.split(";")]
        name = parts[0].lower()
        if not name:
            continue
        quality = 1.0
        for parameter in parts[1:]:
            if parameter.lower().startswith("q="):
                try:
                    quality = float(parameter[2:])
                except ValueError:
                    quality = 0.0
        allowed[name] = quality > 0
    wildcard = allowed.get("*", False)
    return {name for name, _ in ENCODINGS if allowed.get(name, wildcard)}


def parse_fault(text):
    kind, _, argument = (text or "").partition(":")
    if kind in ("truncate", "stall"):
        return kind, int(argument)
    if kind == "type":
        return kind, argument
    if kind == "missing":
        return kind, None
    raise ValueError(f"unknown fault: {text!r}")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def version_string(self):
        return "siteserver"

    def log_message(self, *args):
        pass

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def answer(self, body):
        site = self.server.site
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        file = os.path.realpath(os.path.join(site, path.lstrip("/")))
        if file != site and not file.startswith(site + os.sep):
            return self.not_found(body)
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        # A fault names the path asked for or the file it leads to ("/" or
        # "/index.html").
        fault = self.server.fault(path) or self.server.fault("/" + os.path.relpath(file, site))
        if fault and fault[0] == "missing" or not os.path.isfile(file):
            self.server.record(path, 404, None, 0)
            return self.not_found(body)

        sent, encoding = file, None
        accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
        has_copies = False
        for name, suffix in ENCODINGS:
            if os.path.isfile(file + suffix):
                has_copies = True
                if encoding is None and name in accepted:
                    sent, encoding = file + suffix, name

        status = os.stat(sent)
        # One tag per variant, as a host's differ between its encodings.
        tag = '"%x-%x%s"' % (int(status.st_mtime), status.st_size, "-" + encoding if encoding else "")
        modified = email.utils.formatdate(status.st_mtime, usegmt=True)
        mime = fault[1] if fault and fault[0] == "type" else content_type(file)

        if self.not_modified(tag, status.st_mtime):
            self.server.record(path, 304, encoding, 0)
            self.send_response(304)
            self.send_header("ETag", tag)
            self.common_headers(file)
            if has_copies:
                self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return

        self.send_response(200)
        self.send_header("Content-Type", mime)
        self.send_header("Content-Length", str(status.st_size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if has_copies:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Last-Modified", modified)
        self.send_header("ETag", tag)
        self.common_headers(file)
        if fault and fault[0] in ("truncate", "stall"):
            self.send_header("Connection", "close")
        self.end_headers()
        if not body:
            return

        limit = fault[1] if fault and fault[0] in ("truncate", "stall") else None
        sent_bytes = status.st_size if limit is None else min(limit, status.st_size)
        self.server.record(path, 200, encoding, sent_bytes if body else 0)
        try:
            with open(sent, "rb") as source:
                left = status.st_size if limit is None else min(limit, status.st_size)
                while left > 0:
                    chunk = source.read(min(CHUNK, left))
                    if not chunk:
                        break
                    self.wfile.write(chunk)
                    left -= len(chunk)
            self.wfile.flush()
            if fault and fault[0] == "stall":
                self.hold_open()
            if limit is not None:
                self.close_connection = True
        except (BrokenPipeError, ConnectionResetError, OSError):
            self.close_connection = True

    def hold_open(self):
        """Sends nothing more until the browser hangs up or the server
        stops."""
        while not self.server.stopping.wait(0.25):
            readable, _, _ = select.select([self.connection], [], [], 0)
            if readable and not self.connection.recv(1, socket.MSG_PEEK):
                return

    def not_modified(self, tag, mtime):
        tags = self.headers.get("If-None-Match")
        if tags is not None:
            return tag in [t.strip() for t in tags.split(",")] or tags.strip() == "*"
        since = self.headers.get("If-Modified-Since")
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError):
                return False
        return False

    def common_headers(self, file):
        self.send_header("X-Content-Type-Options", "nosniff")
        self.send_header("Cache-Control", cache_control(file))
        if self.server.policy:
            self.send_header("Content-Security-Policy", self.server.policy)

    def not_found(self, body):
        text = b"Not found\n"
        self.send_response(404)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(text)))
        self.end_headers()
        if body:
            self.wfile.write(text)


class SiteServer(http.server.ThreadingHTTPServer):
    daemon_threads = True
    block_on_close = False
    request_queue_size = 64

    def __init__(self, folder, port, faults, tls=None):
        self.tls = None
        if tls:
            self.tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            self.tls.load_cert_chain(*tls)
        self.site = os.path.realpath(folder)
        self.stopping = threading.Event()
        self.lock = threading.Lock()
        self.connections = set()
        self.faults = {}
        self.requests = []
        self.policy = POLICY
        self.set_faults(faults)
        super().__init__(("127.0.0.1", port), Handler)
        self.url = f"{'https' if tls else 'http'}://127.0.0.1:{self.server_address[1]}/"
        self.thread = None

    def set_faults(self, faults):
        table = {}
        for path, text in (faults or {}).items():
            table["/" + path.lstrip("/")] = parse_fault(text)
        self.faults = table

    def record(self, path, status, encoding, size):
        self.requests.append({"path": path, "status": status, "encoding": encoding, "bytes": size,
                              "time": time.monotonic()})

    def fault(self, path):
        return self.faults.get(path)

    def process_request(self, request, client_address):
        with self.lock:
            self.connections.add(request)
        super().process_request(request, client_address)

    def finish_request(self, request, client_address):
        if not self.tls:
            return super().finish_request(request, client_address)
        # The handshake in the connection's own thread, so that a slow one
        # holds up no other.
        try:
            request.settimeout(30)
            secure = self.tls.wrap_socket(request, server_side=True)
            secure.settimeout(None)
        except (ssl.SSLError, OSError):
            return None
        with self.lock:
            self.connections.discard(request)
            self.connections.add(secure)
        try:
            super().finish_request(secure, client_address)
        finally:
            with self.lock:
                self.connections.discard(secure)
            try:
                secure.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            secure.close()
        return None

    def shutdown_request(self, request):
        with self.lock:
            self.connections.discard(request)
        super().shutdown_request(request)

    def handle_error(self, request, client_address):
        pass  # a browser that hangs up mid-answer is not an error here

    def stop(self):
        """Stops listening and drops every open connection, kept-alive ones
        included, so that nothing more reaches the browser."""
        self.stopping.set()
        self.shutdown()
        self.server_close()
        with self.lock:
            open_connections = list(self.connections)
            self.connections.clear()
        for connection in open_connections:
            try:
                connection.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            connection.close()
        if self.thread:
            self.thread.join(5)


def make_certificate(folder):
    """A self-signed certificate for 127.0.0.1 and its key, made with
    openssl into folder; returns their paths and the base64 SHA-256 of the
    certificate's public key (what --ignore-certificate-errors-spki-list
    takes)."""
    certificate = os.path.join(folder, "certificate.pem")
    key = os.path.join(folder, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                    "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    public = subprocess.run(["openssl", "x509", "-in", certificate, "-noout", "-pubkey"],
                            check=True, capture_output=True).stdout
    der = subprocess.run(["openssl", "pkey", "-pubin", "-outform", "der"], input=public,
                         check=True, capture_output=True).stdout
    return certificate, key, base64.b64encode(hashlib.sha256(der).digest()).decode()


def start(folder, port=0, faults=None, tls=None):
    """Serves folder in a daemon thread; returns the server (url, stop(),
    set_faults()). With tls, (certificate file, key file): over https."""
    server = SiteServer(folder, port, faults, tls)
    server.thread = threading.Thread(target=server.serve_forever, daemon=True)
    server.thread.start()
    return server


def main(argv):
    if len(argv) not in (2, 3):
        print("usage: siteserver.py FOLDER [PORT]", file=sys.stderr)
        return 2
    folder = argv[1]
    port = int(argv[2]) if len(argv) == 3 else 8080
    server = SiteServer(folder, port, None)
    print(server.url, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
