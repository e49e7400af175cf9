#!/usr/bin/env python3
"""Serves the browser build as a real site does, on 127.0.0.1 only.

    scripts/web-serve.py DIR PORT

- a file's .br or .gz twin (written beside it at build time) when the
  request's Accept-Encoding takes it, with Content-Encoding and Vary;
- the types a browser needs (application/wasm streams and compiles the
  module while it downloads);
- cache headers: the page, its worker and manifest are asked for again each
  time (the worker decides what is kept offline); the rest may be kept but
  is checked (ETag, 304) since its name does not change between builds;
- GET and HEAD only, files inside DIR only; nothing is listed.
"""
import email.utils
import http.server
import os
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm',
    '.data': 'application/octet-stream',
    '.png': 'image/png',
    '.webmanifest': 'application/manifest+json',
    '.json': 'application/json',
}
# Kept an hour without asking; everything else is checked every time.
LONG_LIVED = {'.png'}
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))


def accepted(header):
    """The content codings a client takes, by name (q=0 excluded)."""
    out = set()
    for part in (header or '').split(','):
        name, _, params = part.strip().partition(';')
        q = 1.0
        for p in params.split(';'):
            k, _, v = p.strip().partition('=')
            if k == 'q':
                try:
                    q = float(v)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            out.add(name.strip().lower())
    return out


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = 'shapefall-serve'
    protocol_version = 'HTTP/1.1'  # keep-alive: the page's files come over one connection
    root = '.'

    def log_message(self, fmt, *args):
        sys.stderr.write('web: %s %s\n' % (self.address_string(), fmt % args))

    def do_HEAD(self):
        self.answer(body=False)

    def do_GET(self):
        self.answer(body=True)

    def resolve(self):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith('/'):
            path += 'index.html'
        full = os.path.realpath(os.path.join(self.root, path.lstrip('/')))
        if not full.startswith(self.root + os.sep) or not os.path.isfile(full):
            return None
        return full

    def answer(self, body):
        full = self.resolve()
        if full is None:
            self.send_error(404)
            return
        ext = os.path.splitext(full)[1]
        send, coding = full, None
        takes = accepted(self.headers.get('Accept-Encoding'))
        for name, suffix in ENCODINGS:
            if name in takes and os.path.isfile(full + suffix) and \
                    os.path.getmtime(full + suffix) >= os.path.getmtime(full):
                send, coding = full + suffix, name
                break
        st = os.stat(send)
        etag = '"%x-%x%s"' % (st.st_mtime_ns, st.st_size, '-' + coding if coding else '')
        self.send_response(304 if self.headers.get('If-None-Match') == etag else 200)
        self.send_header('Content-Type', TYPES.get(ext, 'application/octet-stream'))
        self.send_header('Cache-Control', 'public, max-age=3600' if ext in LONG_LIVED else 'no-cache')
        self.send_header('ETag', etag)
        self.send_header('Last-Modified', email.utils.formatdate(st.st_mtime, usegmt=True))
        self.send_header('Vary', 'Accept-Encoding')
        self.send_header('X-Content-Type-Options', 'nosniff')
        if coding:
            self.send_header('Content-Encoding', coding)
        if self.headers.get('If-None-Match') == etag:
            self.end_headers()
            return
        self.send_header('Content-Length', str(st.st_size))
        self.end_headers()
        if body:
            with open(send, 'rb') as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    Handler.root = os.path.realpath(sys.argv[1])
    server = http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[2])), Handler)
    print('web: serving %s on http://127.0.0.1:%d/' % (Handler.root, server.server_address[1]), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == '__main__':
    sys.exit(main())
