#!/usr/bin/env python3
"""A small dictionary server for trying dictionary sync by hand and for its tests.

Serves one snapshot file (a JSON object with "format" and "entries") at
/api/zarvik/dictionaries, either whole (the single form) or as a manifest and
pages, with the entity tags the engine checks: the quoted SHA-256 of the exact
body for a whole snapshot and for each page, the quoted revision for the
manifest. The revision of a paged snapshot is the SHA-256 of its canonical text
(keys sorted, no white space), computed here with Python's own json and hashlib.
The file is read again for every request, so editing it publishes a new
snapshot.

  serve.py --snapshot approved.json [--form paged --page-entries 500] [--port 8080]

then write {"site": "http://127.0.0.1:8080"} into dictionary-sync-pilot.json in
the data folder before the engine starts. The --fault options make the answers
wrong on purpose, one way each, for the tests.
"""

import argparse
import gzip
import hashlib
import http.server
import json
import os
import ssl
import sys
import threading
import time
import urllib.parse

PATH = "/api/zarvik/dictionaries"


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def compact(value):
    return json.dumps(value, sort_keys=True, separators=(",", ":"), ensure_ascii=False).encode("utf-8")


def parse_faults(items):
    faults = {}
    for item in items or []:
        name, _, value = item.partition("=")
        faults[name] = value
    return faults


def hostile_snapshot(faults):
    """A snapshot made to hurt the engine, in place of the file: one English
    word with N spellings (english-spellings=N), or N English words
    (english-words=N), each within the server's limits."""
    entries = []
    if "english-spellings" in faults:
        count = int(faults["english-spellings"])
        entries.append({"source": "english", "key": "hostile",
                        "value": {"en": "hostile", "bn": ["শব্দ%d" % i for i in range(count)]}})
    if "english-words" in faults:
        for i in range(int(faults["english-words"])):
            key = "hostile" + "".join(chr(ord("a") + int(d)) for d in str(i))
            entries.append({"source": "english", "key": key, "value": {"en": key, "bn": ["শব্দ"]}})
    return compact({"format": 1, "entries": entries})


class Snapshot:
    def __init__(self, args, faults):
        raw = open(args.snapshot, "rb").read()
        if "english-spellings" in faults or "english-words" in faults:
            raw = hostile_snapshot(faults)
        self.raw = raw
        self.paged = args.form == "paged"
        if not self.paged:
            self.digest = sha256(raw)
            return
        entries = json.loads(raw)["entries"]
        size = max(1, args.page_entries)
        chunks = [entries[i:i + size] for i in range(0, len(entries), size)] or [[]]
        self.count = len(entries)
        self.revision = sha256(compact({"entries": entries, "format": 1}))
        self.digest = self.revision
        self.pages = [
            compact({"format": 1, "revision": self.revision, "page": n, "pages": len(chunks), "entries": chunk})
            for n, chunk in enumerate(chunks)
        ]


def make_handler(args, faults, log_lock):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *_):
            pass

        def record(self, url):
            if not args.log:
                return
            line = json.dumps({"path": self.path, "if_none_match": self.headers.get("If-None-Match"),
                               "page": urllib.parse.parse_qs(url.query).get("page", [None])[0]})
            with log_lock, open(args.log, "a") as f:
                f.write(line + "\n")

        def answer(self, status, body=b"", etag=None, headers=()):
            if body and args.gzip and "gzip" in (self.headers.get("Accept-Encoding") or ""):
                body = gzip.compress(body)
                headers = list(headers) + [("Content-Encoding", "gzip")]
            self.send_response(status)
            if etag is not None:
                self.send_header("ETag", etag)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Content-Type", "application/json")
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            url = urllib.parse.urlsplit(self.path)
            self.record(url)
            if url.path != PATH:
                return self.answer(404)
            snap = Snapshot(args, faults)
            query = urllib.parse.parse_qs(url.query)
            if "page" in query:
                return self.page(snap, query)
            return self.manifest(snap)

        def manifest(self, snap):
            if "delay" in faults:
                time.sleep(float(faults["delay"]))
            if "redirect" in faults:
                return self.answer(302, headers=[("Location", PATH)])
            if "status" in faults:
                return self.answer(int(faults["status"]))
            tag = '"%s"' % snap.digest
            if self.headers.get("If-None-Match") == tag and "ignore-if-none-match" not in faults:
                return self.answer(304, etag=tag)
            if snap.paged:
                revision = snap.revision.upper() if faults.get("revision") == "upper" else snap.revision
                body = compact({"revision": revision,
                                "pages": int(faults.get("pages", len(snap.pages))),
                                "format": 1,
                                "count": int(faults.get("count", snap.count))})
                etag_of = revision
            else:
                body = snap.raw
                etag_of = sha256(body)
            return self.answer(200, body, self.manifest_etag(etag_of))

        def manifest_etag(self, digest):
            mode = faults.get("etag")
            if mode == "weak":
                return 'W/"%s"' % digest
            if mode == "upper":
                return '"%s"' % digest.upper()
            if mode == "unquoted":
                return digest
            if mode == "none":
                return None
            if mode == "wrong":
                return '"%s"' % sha256(b"another snapshot")
            return '"%s"' % digest

        def page(self, snap, query):
            n = int(query["page"][0])
            if not snap.paged or query.get("revision", [""])[0].lower() != snap.revision or not 0 <= n < len(snap.pages):
                return self.answer(404)
            code, _, which = faults.get("page-status", "").partition("@")
            if code and int(which) == n:
                return self.answer(int(code), headers=[("Location", PATH)] if 300 <= int(code) < 400 else [])
            body = snap.pages[n]
            if faults.get("page-revision") == str(n):
                page = json.loads(body)
                page["revision"] = sha256(b"a newer snapshot")
                body = compact(page)
            if "page-pad" in faults:
                body = body + b" " * max(0, int(faults["page-pad"]) - len(body))
            etag = '"%s"' % sha256(body)
            if faults.get("page-etag") == str(n):
                etag = '"%s"' % sha256(body + b" ")
            return self.answer(200, body, etag)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--snapshot", required=True, help="the snapshot file to serve")
    parser.add_argument("--form", choices=["single", "paged"], default="single")
    parser.add_argument("--page-entries", type=int, default=500, help="entries per page in the paged form")
    parser.add_argument("--port", type=int, default=0, help="0 picks a free port")
    parser.add_argument("--port-file", help="write the port here once listening")
    parser.add_argument("--gzip", action="store_true", help="gzip the answers when the client accepts it")
    parser.add_argument("--log", help="append one JSON line per request")
    parser.add_argument("--tls-cert", help="serve HTTPS with this certificate chain (PEM)")
    parser.add_argument("--tls-key", help="and this key (PEM)")
    parser.add_argument("--fault", action="append", help="NAME[=VALUE]: answer wrongly on purpose")
    args = parser.parse_args()

    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(args, parse_faults(args.fault), threading.Lock()))
    server.daemon_threads = True
    if args.tls_cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls_cert, args.tls_key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    port = server.server_address[1]
    if args.port_file:
        tmp = args.port_file + ".tmp"
        with open(tmp, "w") as f:
            f.write(str(port))
        os.replace(tmp, args.port_file)
    print("serving %s on http%s://127.0.0.1:%d%s" % (args.snapshot, "s" if args.tls_cert else "", port, PATH), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
