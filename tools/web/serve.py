#!/usr/bin/env python3
"""Serves a folder of static files (the browser build's site) over HTTP.

Usage: serve.py [--address A] [--port P] SITE_DIR
Nothing but plain files: any static web host serves the same folder the same way.
"""
import argparse
import functools
import http.server
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
        ".jsonl": "text/plain",
    }

    def log_message(self, fmt, *args):  # quiet unless asked
        if self.server.verbose:
            super().log_message(fmt, *args)


def main():
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--address", default="127.0.0.1")
    p.add_argument("--port", type=int, default=8080)
    p.add_argument("--verbose", action="store_true")
    p.add_argument("site")
    a = p.parse_args()
    handler = functools.partial(Handler, directory=a.site)
    server = http.server.ThreadingHTTPServer((a.address, a.port), handler)
    server.verbose = a.verbose
    host = f"[{a.address}]" if ":" in a.address else a.address
    print(f"serving {a.site} on http://{host}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
