# SPDX-License-Identifier: GPL-3.0-or-later
"""Serves a built site on this machine as a real static server would: each file with its own
type (WebAssembly as application/wasm, so browsers compile it while it arrives) and packed with
gzip for a browser that accepts it.

    python3 scripts/serve_web.py PORT FOLDER
"""
import gzip
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".txt": "text/plain; charset=utf-8",
    ".sna": "application/octet-stream",
    ".gz": "application/gzip",
}
# Pictures and the source archive are packed already.
PACKED = {".png", ".gz"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def guess_type(self, path):
        return TYPES.get(os.path.splitext(path)[1].lower(), "application/octet-stream")

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        ending = os.path.splitext(path)[1].lower()
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not os.path.isfile(path) or not accepts or ending in PACKED:
            return super().send_head()
        with open(path, "rb") as file:
            body = gzip.compress(file.read(), mtime=0)
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return _Body(body)


class _Body:
    """What send_head returns for copyfile to read."""

    def __init__(self, body):
        self._body = body

    def read(self, *_):
        body, self._body = self._body, b""
        return body

    def close(self):
        pass


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = lambda *args: Handler(*args, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
