#!/usr/bin/env python3
"""Serves the browser build (build/web) over HTTP: ./dev serve [--host ADDR] [--port N].

127.0.0.1 by default, which browsers treat as a secure origin (the service worker and the
storage need one). --host 0.0.0.0 (or the machine's address) lets a phone on the same
network open it; a phone on plain http:// gets no service worker, so it plays but does not
install or play offline.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        # The service worker decides what is cached; the server always gives the newest.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--dir", default="build/web")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        print(f"serve: no {args.dir}/index.html: build it with ./dev web", file=sys.stderr)
        return 2
    handler = functools.partial(Handler, directory=args.dir)
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as server:
        print(f"serve: http://{args.host}:{args.port}/ (Ctrl-C stops)", file=sys.stderr)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
