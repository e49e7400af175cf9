#!/usr/bin/env python3
"""scripts/web-serve.py as a browser meets it: a folder with a file and its
compressed twins, the server on a free loopback port, a few requests."""
import gzip
import http.client
import os
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        d = cls.dir.name
        cls.wasm = b'\0asm' + bytes(range(256)) * 64
        for name, data in (('game.wasm', cls.wasm), ('index.html', b'<!doctype html>' * 100)):
            with open(os.path.join(d, name), 'wb') as f:
                f.write(data)
        with open(os.path.join(d, 'game.wasm.gz'), 'wb') as f:
            f.write(gzip.compress(cls.wasm))
        with open(os.path.join(d, 'game.wasm.br'), 'wb') as f:
            f.write(b'brotli twin')  # the server sends it as it is
        cls.server = subprocess.Popen([sys.executable, os.path.join(ROOT, 'scripts/web-serve.py'), d, '0'],
                                      stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.rsplit(':', 1)[1].strip('/\n'))

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait(timeout=10)
        cls.dir.cleanup()

    def get(self, path, headers=None, method='GET'):
        c = http.client.HTTPConnection('127.0.0.1', self.port, timeout=10)
        c.request(method, path, headers=headers or {})
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_the_twin_the_client_takes(self):
        cases = [('br, gzip', 'br', b'brotli twin'),
                 ('gzip;q=1, br;q=0', 'gzip', None),
                 ('identity', None, None),
                 ('', None, None)]
        for accept, coding, body in cases:
            with self.subTest(accept=accept):
                r, got = self.get('/game.wasm', {'Accept-Encoding': accept})
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader('Content-Type'), 'application/wasm')
                self.assertEqual(r.getheader('Content-Encoding'), coding)
                self.assertEqual(r.getheader('Vary'), 'Accept-Encoding')
                if coding == 'gzip':
                    got = gzip.decompress(got)
                self.assertEqual(got, body if body is not None else self.wasm)

    def test_cache_headers_and_revalidation(self):
        r, _ = self.get('/', {'Accept-Encoding': 'gzip'})
        self.assertEqual(r.getheader('Cache-Control'), 'no-cache')
        self.assertEqual(r.getheader('Content-Type'), 'text/html; charset=utf-8')
        etag = r.getheader('ETag')
        again, body = self.get('/', {'Accept-Encoding': 'gzip', 'If-None-Match': etag})
        self.assertEqual(again.status, 304)
        self.assertEqual(body, b'')
        head, body = self.get('/game.wasm', method='HEAD')
        self.assertEqual(head.status, 200)
        self.assertEqual(int(head.getheader('Content-Length')), len(self.wasm))
        self.assertEqual(body, b'')

    def test_only_files_of_the_folder(self):
        for path in ('/../serve_test.py', '/%2e%2e/%2e%2e/etc/passwd', '/missing.js', '/api/boards'):
            with self.subTest(path=path):
                r, _ = self.get(path)
                self.assertEqual(r.status, 404)
        r, _ = self.get('/game.wasm', method='POST')
        self.assertEqual(r.status, 501)


if __name__ == '__main__':
    unittest.main()
