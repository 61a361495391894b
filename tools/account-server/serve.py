#!/usr/bin/env python3
"""A stand-in for the maker's account service, for trying sign-in by hand and for the tests.

Plays every request the application sends to the site: the browser start page
(answers with a redirect to zarvik://signed-in carrying a one-time code and the
state), the token exchange (checks the verifier against the challenge, S256),
the profile, the avatar page (a disc in the colour its "c" fragment names), the
usage report and the learning upload, and serves pictures.

  serve.py [--port 8080]

prints "port N" once it listens, then write "http://127.0.0.1:N" into the
"tovarinURL" user default. POST /control with a JSON object changes how it
answers (token_status, token_body, token_delay, me_status, me_body,
learn_status, avatar_status, avatar_redirect, avatar_page "restless" for a page
that tries to leave, open windows and frames); GET /log lists every request
seen (path, headers, body).
"""

import argparse
import base64
import hashlib
import http.server
import json
import secrets
import struct
import sys
import threading
import time
import urllib.parse
import zlib

LOCK = threading.Lock()
CODES = {}        # code -> challenge
TOKENS = set()
LOG = []
CONTROL = {}
PROFILE = {"name": "Mitali Sen", "email": "mitali@example.com"}


def b64url(data):
    return base64.urlsafe_b64encode(data).decode().rstrip("=")


# The avatar page: transparent, with a disc filling its square in the colour
# that the fragment's "c" (base64url of JSON with "color") names.
AVATAR_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><style>
html, body { margin: 0; width: 100%; height: 100%; background: transparent; overflow: hidden }
#disc { position: absolute; inset: 0; border-radius: 50% }
</style></head><body><div id="disc"></div><script>
var colour = "#7b3fe4";
var c = (location.hash.match(/[#&]c=([^&]*)/) || [])[1];
try { var d = JSON.parse(atob(c.replace(/-/g, "+").replace(/_/g, "/"))); if (d.color) colour = d.color; } catch (e) {}
document.getElementById("disc").style.background = colour;
</script>{extra}</body></html>"""

# A page that tries every way out: a window, a frame, a move elsewhere.
RESTLESS = """<iframe src="/framed"></iframe><script>
window.open("/popup");
setTimeout(function () { location.href = "/elsewhere"; }, 10);
</script>"""


def png(width, height, rgb):
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", kind="application/json", headers=()):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        elif isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def record(self, body):
        with LOCK:
            LOG.append({"method": self.command, "path": self.path,
                        "headers": {k.lower(): v for k, v in self.headers.items()},
                        "body": body.decode("utf-8", "replace")})

    def body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        self.record(b"")
        if url.path == "/api/zarvik/start":
            code = secrets.token_urlsafe(12)
            with LOCK:
                CODES[code] = query.get("challenge", [""])[0]
            state = urllib.parse.quote(query.get("state", [""])[0], safe="")
            return self.answer(302, "", "text/plain", [("Location", "zarvik://signed-in?code=%s&state=%s" % (code, state))])
        if url.path == "/api/zarvik/me":
            if "me_status" in CONTROL:
                return self.answer(CONTROL["me_status"], CONTROL.get("me_body", {}))
            auth = self.headers.get("Authorization", "")
            token = auth[7:] if auth.startswith("Bearer ") else None
            if token not in TOKENS and token != CONTROL.get("accept_token"):
                return self.answer(401, {})
            return self.answer(200, CONTROL.get("me_body", {"profile": PROFILE}))
        if url.path == "/log":
            with LOCK:
                return self.answer(200, LOG)
        if url.path == "/zarvik-avatar":
            if CONTROL.get("avatar_redirect") and "moved" not in query:
                return self.answer(302, "", "text/plain", [("Location", CONTROL["avatar_redirect"])])
            status = CONTROL.get("avatar_status", 200)
            extra = RESTLESS if CONTROL.get("avatar_page") == "restless" else ""
            return self.answer(status, "" if status == 204 else AVATAR_PAGE.replace("{extra}", extra), "text/html")
        if url.path == "/moved/zarvik-avatar":
            return self.answer(200, AVATAR_PAGE.replace("{extra}", ""), "text/html")
        if url.path == "/picture.png":
            return self.answer(200, png(32, 20, (230, 120, 40)), "image/png")
        if url.path == "/huge.png":
            return self.answer(200, b"\x89PNG" + b"\0" * (6 << 20), "image/png")
        if url.path == "/giant.png":
            return self.answer(200, png(9000, 1, (0, 0, 0)), "image/png")
        return self.answer(404, {})

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        data = self.body()
        self.record(data)
        if url.path == "/control":
            with LOCK:
                CONTROL.clear()
                CONTROL.update(json.loads(data or b"{}") or {})
                LOG.clear()
            return self.answer(200, {})
        if url.path == "/api/zarvik/token":
            delay = CONTROL.get("token_delay", 0)
            if delay:
                time.sleep(delay)
            try:
                request = json.loads(data)
                code, verifier = request["code"], request["verifier"]
            except (ValueError, KeyError, TypeError):
                return self.answer(400, {})
            with LOCK:
                challenge = CODES.pop(code, None)
            if challenge is None or b64url(hashlib.sha256(verifier.encode()).digest()) != challenge:
                return self.answer(400, {"error": "code and verifier do not match"})
            status = CONTROL.get("token_status", 200)
            if "token_body" in CONTROL:
                return self.answer(status, CONTROL["token_body"])
            token = secrets.token_urlsafe(24)
            with LOCK:
                TOKENS.add(token)
            return self.answer(status, {"token": token, "profile": CONTROL.get("profile", PROFILE)})
        if url.path == "/api/zarvik/ping":
            return self.answer(200, {})
        if url.path == "/api/zarvik/learn":
            return self.answer(CONTROL.get("learn_status", 200), {})
        return self.answer(404, {})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that give up (a time-out, a body over their limit) are
        # part of what the tests play.
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    server = Server(("127.0.0.1", args.port), Handler)
    print("port", server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
